// tolvanhex: the editor's reader and writer without a window.
//
//   tolvanhex info FILE        records=N length=L
//   tolvanhex dump FILE        one line per record, as the grid shows its row
//   tolvanhex rewrite IN OUT   load IN and save it as OUT
//
// Exit status: 0 loaded, 1 rejected by the reader, 2 no data bytes, 3 the file cannot be
// opened, 4 the output cannot be written, 64 wrong usage.
#include "doc/tolvan_doc.h"
#include "platform/core/exceptions.h"
#include "platform/core/services.h"
#include "view/tolvan_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: tolvanhex info FILE\n"
    "       tolvanhex dump FILE\n"
    "       tolvanhex rewrite IN OUT\n"
    "\n"
    "Reads an Intel HEX file the way the tolvan editor does: data records only (type 00),\n"
    "up to the first \":00000001\", at most 65536 data bytes.\n"
    "\n"
    "  info      prints records=N length=L\n"
    "  dump      prints one line per record: the header as %02X%02X%02X%02X: and the data\n"
    "            bytes as %02X separated by single spaces\n"
    "  rewrite   loads IN and writes it to OUT with fresh checksums, records unchanged\n"
    "\n"
    "The reader's messages are printed on standard error.\n"
    "Exit status: 0 loaded, 1 rejected by the reader, 2 no data bytes, 3 the file cannot\n"
    "be opened, 4 the output cannot be written, 64 wrong usage.\n";

class StderrMessageBoxes : public IMessageBoxes {
  public:
    int Show(const std::string& text, UINT, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    }
};

enum Exit {
    kLoaded = 0,
    kRejected = 1,
    kEmpty = 2,
    kCannotOpen = 3,
    kCannotWrite = 4,
    kBadUsage = 64
};

int Load(CtolvanDoc& doc, const char* path) {
    try {
        if (doc.LoadHexFile(path)) return kLoaded;
    } catch (const CFileException& e) {
        std::fprintf(stderr, "tolvanhex: cannot open %s: %s\n", e.FileName().c_str(),
                     std::strerror(e.OsError()));
        return kCannotOpen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvanhex: cannot read %s: %s\n", path, e.what());
        return kCannotOpen;
    }
    return doc.m_nDataLen == 0 ? kEmpty : kRejected;
}

void Dump(const CtolvanDoc& doc, const CtolvanView& view) {
    std::string line;
    std::size_t offset = 0;
    for (int i = 0; i < view.m_nRecCount; ++i) {
        const RecordHeader& h = doc.Header(i);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X:", h.count, h.addrHigh, h.addrLow, h.type);
        line = buf;
        for (int j = 0; j < h.count; ++j, ++offset) {
            std::snprintf(buf, sizeof buf, j ? " %02X" : "%02X", view.m_pData[offset]);
            line += buf;
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    const bool single = (command == "info" || command == "dump") && argc == 3;
    const bool rewrite = command == "rewrite" && argc == 4;
    if (!single && !rewrite) {
        std::fputs(kUsage, stderr);
        return kBadUsage;
    }

    StderrMessageBoxes boxes;
    AfxServices().messageBoxes = &boxes;
    CtolvanDoc doc;
    CtolvanView view;
    view.SetDocument(&doc);

    const int loaded = Load(doc, argv[2]);
    if (loaded != kLoaded) return loaded;

    if (command == "info") {
        std::printf("records=%d length=%u\n", view.m_nRecCount, view.m_nDataLen);
    } else if (command == "dump") {
        Dump(doc, view);
    } else {
        // The writer leaves the reason of a failure in errno.
        errno = 0;
        if (!doc.WriteHexFile(argv[3])) {
            const int err = errno;
            std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", argv[3],
                         err ? std::strerror(err) : "write failed");
            return kCannotWrite;
        }
    }
    return kLoaded;
}
