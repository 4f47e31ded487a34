// tolvanhex: Intel HEX files without a window, for scripts and production lines. It reads the
// whole format as a stream and patches bytes keeping every line it does not touch as it was;
// with --editor it reads and writes exactly as the tolvan editor does (editor_commands.cpp).
#include "platform/core/safe_save.h"
#include "tools/commands.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace tolvanhex {

namespace {

constexpr const char* kUsage =
    "usage: tolvanhex info FILE\n"
    "       tolvanhex dump FILE\n"
    "       tolvanhex verify FILE\n"
    "       tolvanhex rewrite IN OUT\n"
    "       tolvanhex patch IN OUT PATCH...\n"
    "       tolvanhex --help | --version\n"
    "\n"
    "Reads every Intel HEX record type: 00 data, 01 end of file, 02 extended segment address,\n"
    "03 start segment address, 04 extended linear address, 05 start linear address (any other\n"
    "type is kept as it stands and reported). Digits in either case, LF or CR LF line\n"
    "endings, blank lines and a missing final newline are accepted and kept; whatever follows\n"
    "the end record is kept and not read. Files of any size are read as a stream.\n"
    "FILE and IN may be \"-\" for standard input, OUT \"-\" for standard output; inputs are\n"
    "only read, never written.\n"
    "\n"
    "  info      prints records=N length=L bad_checksums=K (N data records holding L bytes,\n"
    "            K wrong checksums), then the records of each type, the address ranges\n"
    "            held, the start address, the line endings, the lines after the end record\n"
    "            and whether the tolvan editor can open the file\n"
    "  dump      prints one line per record: its byte count, address field and type as\n"
    "            %02X%04X%02X, for a data record \" @0x\" and the absolute address of its\n"
    "            first byte, then ':' and the data bytes as %02X separated by single spaces\n"
    "  verify    prints FILE:LINE: address=0xADDR stored=SS computed=CC for each record\n"
    "            whose checksum is wrong, a warning for each address held twice and each\n"
    "            record of an unknown type, then records=N bad_checksums=K\n"
    "  rewrite   writes IN to OUT as the editor saves: every record with a fresh checksum,\n"
    "            in upper case, with CR LF; blank lines and what follows the end record go\n"
    "  patch     writes IN to OUT with each PATCH applied in order. Every line no patch\n"
    "            touches is copied byte for byte; a touched line keeps its byte count,\n"
    "            address, type, letter case and line ending and gets a fresh checksum.\n"
    "            With no PATCH, OUT is a copy of IN.\n"
    "\n"
    "PATCH is @ADDRESS=HEX (the 32-bit address the records give a byte, after their 02 and 04\n"
    "records: the bytes go to consecutive addresses, in whichever records hold them) or\n"
    "OFFSET=HEX (counting the data bytes of all data records in file order). A patch is\n"
    "refused, and nothing is written, when an address it covers is held by no data record\n"
    "or by two, or when it runs past 0xFFFFFFFF or past the last data byte. OFFSET and\n"
    "ADDRESS are decimal, or hexadecimal after 0x; HEX is two hexadecimal digits for each\n"
    "byte, nothing else.\n"
    "Example: tolvanhex patch in.hex out.hex @0x08001F00=DEADBEEF 16=00FF\n"
    "\n"
    "Options (anywhere before \"--\", which ends them):\n"
    "  --editor            read and write exactly as the tolvan editor does: data records\n"
    "                      only, up to the first \":00000001\", at most 65536 data bytes, the\n"
    "                      editor's messages (then a line that gives the place and the cause)\n"
    "  --ignore-checksums  patch, rewrite: accept an input with wrong checksums; untouched\n"
    "                      lines keep theirs, touched and rewritten lines get right ones\n"
    "\n"
    "A malformed input is refused with tolvanhex: FILE:LINE:COLUMN: reason.\n"
    "\n"
    "Exit status:\n"
    "  0   done (verify: every checksum is right)\n"
    "  1   the file is malformed (--editor: the editor's reader rejected it)\n"
    "  2   --editor: the file holds no data bytes\n"
    "  3   the input cannot be opened or read\n"
    "  4   the output cannot be written\n"
    "  5   a patch cannot be applied (nothing is written)\n"
    "  6   verify: some checksums are wrong; patch, rewrite: the input has wrong checksums\n"
    "      (nothing is written)\n"
    "  64  wrong usage\n";

int Run(const std::vector<std::string>& args) {
    bool editor = false, help = false, version = false, ended = false;
    Options options;
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        // A single '-' leads no option but -h: "-" is standard input, "-1=00" a patch.
        if (ended || (a.rfind("--", 0) != 0 && a != "-h")) {
            operands.push_back(a);
        } else if (a == "--") {
            ended = true;
        } else if (a == "--editor") {
            editor = true;
        } else if (a == "--ignore-checksums") {
            options.ignoreChecksums = true;
        } else if (a == "--layout") {
            options.layout = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else {
            return Usage();
        }
    }
    if (help || version) {
        if (!operands.empty() || (help && version)) return Usage();
        return WriteStdout(help ? kUsage : "tolvanhex (tolvan) " TOLVAN_VERSION "\n");
    }
    if (editor) {
        if (options.ignoreChecksums || options.layout) return Usage();
        return RunEditor(operands);
    }
    return RunWhole(operands, options);
}

} // namespace

int WriteStdout(std::string_view text) {
    if (const int err = WriteFully(1, text.data(), text.size())) {
        std::fprintf(stderr, "tolvanhex: cannot write standard output: %s\n", std::strerror(err));
        return kCannotWrite;
    }
    return kDone;
}

int Usage() {
    std::fputs(kUsage, stderr);
    return kBadUsage;
}

} // namespace tolvanhex

int main(int argc, char** argv) {
    // A write beyond the file-size limit must fail with EFBIG and be reported like any other
    // failed write, with the temporary file removed; left at its default the signal kills the
    // process part-way through the save.
    std::signal(SIGXFSZ, SIG_IGN);

    try {
        return tolvanhex::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvanhex: %s\n", e.what());
        return tolvanhex::kCannotOpen;
    }
}
