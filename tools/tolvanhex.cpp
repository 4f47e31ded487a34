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

// Run writes this text to standard output when asked for help and Usage writes it to standard
// error after a wrong command line, so both show the same wording. It also fixes the output
// formats and exit statuses that scripts rely on: a change in what a command prints or returns has
// to be made here too.
constexpr const char* kUsage =
    "usage: tolvanhex info FILE\n"
    "       tolvanhex dump FILE\n"
    "       tolvanhex verify FILE\n"
    "       tolvanhex rewrite IN OUT\n"
    "       tolvanhex patch IN OUT PATCH...\n"
    "       tolvanhex merge OUT IN...\n"
    "       tolvanhex diff [--layout] A B\n"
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
    "  merge     writes OUT with the lines of each IN in order, byte for byte, and one end\n"
    "            record (the last input's). Where an input would be read at other addresses\n"
    "            after the ones before it, an extended address record of value 0 goes in\n"
    "            before it, so every byte keeps the address its own file gives it. Refused,\n"
    "            nothing written, when two inputs hold the same address or give different\n"
    "            start addresses (status 5); the same start address is kept once\n"
    "  diff      compares A and B by address: each range whose bytes differ, with both\n"
    "            sides' bytes (the first 16, then ...), and each range only one of them\n"
    "            holds; a byte a file does not hold is never shown. With --layout, also\n"
    "            each record whose line differs while its bytes are the same. Status 0: the\n"
    "            same, 1: they differ, 2: an input is malformed, 3: it cannot be read\n"
    "\n"
    "PATCH is @ADDRESS=VALUE (the 32-bit address the records give a byte, after their 02 and\n"
    "04 records: the bytes go to consecutive addresses, in whichever records hold them) or\n"
    "OFFSET=VALUE (counting the data bytes of all data records in file order). A patch is\n"
    "refused, and nothing is written, when an address it covers is held by no data record\n"
    "or by two, or when it runs past 0xFFFFFFFF or past the last data byte. OFFSET, ADDRESS\n"
    "and N are decimal, or hexadecimal after 0x. VALUE is one of:\n"
    "  HEX                two hexadecimal digits for each byte, nothing else: DEADBEEF\n"
    "  u8:N u16le:N u16be:N u32le:N u32be:N u64le:N u64be:N\n"
    "                     an unsigned integer, least (le) or most (be) significant byte\n"
    "                     first; one that does not fit is wrong usage\n"
    "  ascii:TEXT         the bytes of TEXT (ASCII), no terminator\n"
    "  file:PATH          the bytes of a regular file or a pipe, at most 256 MiB\n"
    "  SUM:START-END[,fill=XX]\n"
    "                     @ADDRESS only: SUM of the bytes at addresses START to END, both\n"
    "                     included, once every other patch is in; such values go in one\n"
    "                     after the other in the order given, so a later one can cover an\n"
    "                     earlier one. Written least significant byte first, or most with\n"
    "                     \"be\" after the name (crc32be:). Refused (status 5) when the range\n"
    "                     has addresses no data record holds, unless fill=XX gives the byte\n"
    "                     they count as (it is never written), when the value's own bytes\n"
    "                     lie inside the range, or when the range holds bytes of a checksum\n"
    "                     given after it (give that one first)\n"
    "SUM is crc32 (zlib's CRC-32), crc32c (CRC-32C), crc16ccitt (CRC-16/CCITT-FALSE),\n"
    "crc16xmodem (CRC-16/XMODEM), crc16modbus (CRC-16/MODBUS), sum8, sum16, sum32 (the sum of\n"
    "the bytes, modulo 2^8, 2^16, 2^32) or sum8neg, sum16neg, sum32neg (its two's complement).\n"
    "Examples:\n"
    "  tolvanhex patch in.hex out.hex @0x08001F00=DEADBEEF 16=00FF\n"
    "  tolvanhex patch app.hex board.hex @0x0800FFF8=u32le:1042 \\\n"
    "      @0x0800FFFC=crc32:0x08000000-0x0800FFFB\n"
    "  tolvanhex merge full.hex bootloader.hex application.hex\n"
    "\n"
    "Options (anywhere before \"--\", which ends them):\n"
    "  --editor            read and write exactly as the tolvan editor does: data records\n"
    "                      only, up to the first \":00000001\", at most 65536 data bytes, the\n"
    "                      editor's messages (then a line that gives the place and the cause)\n"
    "  --ignore-checksums  patch, rewrite, merge: accept an input with wrong checksums;\n"
    "                      untouched lines keep theirs, touched and rewritten lines get right\n"
    "                      ones\n"
    "  --layout            diff: compare the records' lines too\n"
    "\n"
    "A malformed input is refused with tolvanhex: FILE:LINE:COLUMN: reason.\n"
    "\n"
    "Exit status:\n"
    "  0   done (verify: every checksum is right)\n"
    "  1   the file is malformed (--editor: the editor's reader rejected it)\n"
    "  2   --editor: the file holds no data bytes\n"
    "  3   the input cannot be opened or read\n"
    "  4   the output cannot be written\n"
    "  5   a patch cannot be applied, or a merge's inputs clash (nothing is written)\n"
    "  6   verify: some checksums are wrong; patch, rewrite, merge: an input has wrong\n"
    "      checksums (nothing is written)\n"
    "  64  wrong usage\n"
    "diff gives 0 when the images are the same, 1 when they differ, 2 when an input is\n"
    "malformed, and 3, 4 and 64 as above.\n";

// Works in two steps: first it sorts the arguments into flags and operands, then it picks the
// answer or the reader from the flags. The command name is simply the first operand, so
// "--ignore-checksums patch a b 0=FF" and "patch a b 0=FF --ignore-checksums" leave the same
// operands in the same order. The result is the exit status of the process.
int Run(const std::vector<std::string>& args) {
    bool editor = false, help = false, version = false, ended = false;
    Options options;
    std::vector<std::string> operands;
    for (const std::string& a : args) {
        // A single '-' leads no option but -h: "-" is standard input, "-1=00" a patch.
        if (ended || (a.rfind("--", 0) != 0 && a != "-h")) {
            operands.push_back(a);
        } else if (a == "--") {
            // The first "--" is dropped and whatever follows is an operand, even a second "--" or
            // a file that is called "--editor".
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
            // Refused on the spot, before the flags are acted on: "--help --nosuch" gives the
            // wrong usage status and prints nothing on standard output, although --help was seen
            // first.
            return Usage();
        }
    }
    // Answered ahead of the editor and whole-format branches, so --help together with --editor or
    // --layout still prints the help.
    if (help || version) {
        // Help takes no topic: "--help info" is wrong usage, and so is asking for help and version
        // together, since one answer would have to be dropped.
        if (!operands.empty() || (help && version)) return Usage();
        // The version line is put together by joining adjacent literals, so TOLVAN_VERSION has to
        // be defined as a quoted string and not as a bare number.
        return WriteStdout(help ? kUsage : "tolvanhex (tolvan) " TOLVAN_VERSION "\n");
    }
    if (editor) {
        // Both options belong to the whole-format commands. Refusing them here tells the caller
        // they would have no effect, where passing on without a word would let a script believe
        // that they had been honoured.
        if (options.ignoreChecksums || options.layout) return Usage();
        return RunEditor(operands);
    }
    // The operands are not counted here. RunWhole checks them for each command and also takes an
    // empty list, which it answers with the usage text.
    return RunWhole(operands, options);
}

} // namespace

// Writes straight to descriptor 1 and not through stdio, so that a failure such as a full disk is
// known here, while the status can still be set. With stdio the text could sit in a buffer until
// exit, after kDone had been returned. Info in whole_commands.cpp sends its report through this as
// well.
int WriteStdout(std::string_view text) {
    // A result other than zero is an errno value, used for the message; zero means that the text
    // was written.
    if (const int err = WriteFully(1, text.data(), text.size())) {
        std::fprintf(stderr, "tolvanhex: cannot write standard output: %s\n", std::strerror(err));
        return kCannotWrite;
    }
    return kDone;
}

// Returns the status as well as printing, so a caller can end with "return Usage();". The text
// goes to standard error: a script that captures standard output gets no help text mixed into its
// data.
int Usage() {
    // The result is not looked at: if standard error cannot be written there is nowhere left to
    // say so, and the status still tells.
    std::fputs(kUsage, stderr);
    return kBadUsage;
}

} // namespace tolvanhex

int main(int argc, char** argv) {
    // A write beyond the file-size limit must fail with EFBIG and be reported like any other
    // failed write, with the temporary file removed; left at its default the signal kills the
    // process part-way through the save.
    std::signal(SIGXFSZ, SIG_IGN);

    // Catching here makes sure the stack is unwound, so the destructors of open files and outputs
    // further down have run by the time the message is printed. With an exception that nobody
    // catches the language does not promise that.
    try {
        // The program's own name is left out, which makes the first operand the command.
        return tolvanhex::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvanhex: %s\n", e.what());
        // Exceptions have no status of their own. Running out of memory, for example, ends with
        // the status of an input that cannot be read, and not with one that a script could take
        // for a verdict on the file's contents.
        return tolvanhex::kCannotOpen;
    }
}
