// tolvanhex --editor: the editor's reader and writer without a window. It reads a file exactly
// as the editor's Open does and writes one exactly as its Save does (the same writer, the same
// safe save), so a patched file differs from the editor's rewrite of it only in the patched
// records.
#include "doc/hex_digits.h"
#include "doc/hex_parse.h"
#include "doc/hex_write.h"
#include "platform/core/safe_save.h"
#include "tools/commands.h"
#include "tools/input.h"
#include "tools/patch.h"
#include "tools/rejection.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tolvanhex {

namespace {

// The input as the editor has it after Open: the image and the records' headers, and, when
// asked for, where each record stands in the text with its stored and its right checksum
// (parse.sources).
struct Session {
    std::string name; // the input as messages name it
    std::string text; // the input as read, to read again for where its records stand
    HexParse parse;

    int records() const { return static_cast<int>(parse.records); }
    std::uint32_t length() const { return static_cast<std::uint32_t>(parse.image.size()); }
    const RecordHeader& header(std::size_t i) const { return parse.headers[i]; }
};

// The reader's message, as the editor would show it.
void Say(const char* message) {
    if (message) std::fprintf(stderr, "%s\n", message);
}

// Loads the input as the editor's Open does. With sources, each record's line and checksums
// are noted too (info and verify report on them; the rest need them only to name a
// line in a message, and read the text again then).
int Load(Session& s, const std::string& path, bool sources) {
    s.name = DisplayName(path);
    tolvanhex::Input input;
    bool opened = false;
    if (const int err = tolvanhex::ReadInput(path, input, opened)) {
        std::fprintf(stderr, "tolvanhex: cannot %s %s: %s\n", opened ? "read" : "open",
                     s.name.c_str(), std::strerror(err));
        return kCannotOpen;
    }
    if (input.truncated && !input.hasEnd) {
        // What the editor says of a file this long with no end record in its first 16 MiB.
        Say(HexFaultMessage(HexFault::kTooLarge));
        std::fprintf(stderr, "tolvanhex: %s: no end record in the first 16 MiB\n", s.name.c_str());
        return kRejected;
    }
    s.text = std::move(input.text);
    ParseHexText(s.text.c_str(), s.parse, {sources, HexDecoder::kFast});
    if (!s.parse.Accepted()) {
        // The editor's message unchanged, then where and why in words of the command line.
        Say(HexFaultMessage(s.parse.rejection.fault));
        std::fprintf(stderr, "tolvanhex: %s\n",
                     tolvanhex::DescribeRejection(s.name, s.parse.rejection).c_str());
        return kRejected;
    }
    if (s.parse.image.empty()) return kEmpty;
    return kDone;
}

int BadChecksums(const Session& s) {
    int bad = 0;
    for (const HexRecordSource& f : s.parse.sources)
        bad += f.checksum != f.computed;
    return bad;
}

int Info(const Session& s) {
    char line[96];
    std::snprintf(line, sizeof line, "records=%d length=%u bad_checksums=%d\n", s.records(),
                  s.length(), BadChecksums(s));
    return WriteStdout(line);
}

int Dump(const Session& s) {
    // Each record's line is at most 9 + 3 x 255 characters; the whole text is built first and
    // written at once.
    std::string out(static_cast<std::size_t>(s.records()) * 10 + s.length() * 3, '\0');
    char* p = out.data();
    const unsigned char* data = s.parse.image.data();
    for (int i = 0; i < s.records(); ++i) {
        const RecordHeader& h = s.header(static_cast<std::size_t>(i));
        for (unsigned char b : {h.count, h.addrHigh, h.addrLow, h.type})
            p = hex_digits::PutPair(p, b);
        *p++ = ':';
        for (int j = 0; j < h.count; ++j) {
            if (j) *p++ = ' ';
            p = hex_digits::PutPair(p, *data++);
        }
        *p++ = '\n';
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return WriteStdout(out);
}

int Verify(const Session& s) {
    std::string out;
    char buf[96];
    int bad = 0;
    for (std::size_t i = 0; i < s.parse.sources.size(); ++i) {
        const HexRecordSource& f = s.parse.sources[i];
        if (f.checksum == f.computed) continue;
        ++bad;
        const RecordHeader& h = s.header(i);
        char stored[16];
        if (!f.checksum)
            std::snprintf(stored, sizeof stored, "none");
        else
            std::snprintf(stored, sizeof stored, "%02X", *f.checksum);
        std::snprintf(buf, sizeof buf, ":%ld: address=0x%02X%02X stored=%s computed=%02X\n",
                      static_cast<long>(f.line), h.addrHigh, h.addrLow, stored, f.computed);
        out += s.name;
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "records=%d bad_checksums=%d\n", s.records(), bad);
    out += buf;
    const int written = WriteStdout(out);
    if (written != kDone) return written;
    return bad ? kBadChecksums : kDone;
}

// Writes the image as the editor's Save does; "-" writes standard output instead.
int Save(Session& s, const std::string& out) {
    if (out == "-") {
        // Standard output cannot be replaced as a whole, only written; the text is the one
        // the writer builds for a file.
        std::string text(HexTextLength(s.parse.headers.data(), s.parse.headers.size()), '\0');
        WriteHexRecords(s.parse.headers.data(), s.parse.headers.size(), s.parse.image.data(),
                        text.data());
        return WriteStdout(text);
    }
    // The writer leaves the reason of a failure in errno.
    errno = 0;
    std::vector<std::string> givenUp;
    if (!SaveHexRecords(out.c_str(), s.parse.headers.data(), s.parse.headers.size(),
                        s.parse.image.data(), &givenUp)) {
        const int err = errno;
        std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", out.c_str(),
                     err ? std::strerror(err) : "write failed");
        return kCannotWrite;
    }
    // Saved all the same, as the editor saves: the attributes are named so nobody is misled.
    for (const std::string& name : givenUp)
        std::fprintf(stderr, "tolvanhex: %s: extended attribute %s not carried over\n", out.c_str(),
                     name.c_str());
    return kDone;
}

std::vector<tolvanhex::RecordPlace> Places(const Session& s) {
    std::vector<tolvanhex::RecordPlace> places;
    places.reserve(static_cast<std::size_t>(s.records()));
    std::size_t offset = 0;
    for (int i = 0; i < s.records(); ++i) {
        const RecordHeader& h = s.header(static_cast<std::size_t>(i));
        const std::size_t k = static_cast<std::size_t>(i);
        places.push_back(
            {static_cast<std::uint32_t>(h.addrHigh << 8 | h.addrLow), h.count, offset,
             k < s.parse.sources.size() ? static_cast<long>(s.parse.sources[k].line) : 0});
        offset += h.count;
    }
    return places;
}

int ApplyPatches(Session& s, const std::vector<tolvanhex::Patch>& patches) {
    std::vector<tolvanhex::RecordPlace> places = Places(s);
    // Every patch is placed before any is applied: a refused one leaves nothing half done.
    std::vector<std::size_t> at(patches.size());
    for (std::size_t i = 0; i < patches.size(); ++i) {
        std::string why = tolvanhex::PlacePatch(patches[i], places, s.length(), at[i]);
        if (!why.empty() && s.parse.sources.empty()) {
            // The message names lines: read the text again, noting where the records stand.
            ParseHexText(s.text.c_str(), s.parse, {true, HexDecoder::kFast});
            places = Places(s);
            why = tolvanhex::PlacePatch(patches[i], places, s.length(), at[i]);
        }
        if (!why.empty()) {
            std::fprintf(stderr, "tolvanhex: %s: patch %s: %s\n", s.name.c_str(),
                         patches[i].text.c_str(), why.c_str());
            return kPatchRefused;
        }
    }
    for (std::size_t i = 0; i < patches.size(); ++i)
        std::memcpy(s.parse.image.data() + at[i], patches[i].bytes.data(), patches[i].bytes.size());
    return kDone;
}

} // namespace

int RunEditor(const std::vector<std::string>& args) {
    const std::string command = args.empty() ? "" : args[0];
    const bool single =
        (command == "info" || command == "dump" || command == "verify") && args.size() == 2;
    const bool rewrite = command == "rewrite" && args.size() == 3;
    const bool patch = command == "patch" && args.size() >= 4;
    if (!single && !rewrite && !patch) return Usage();

    std::vector<tolvanhex::Patch> patches;
    if (patch) {
        for (std::size_t i = 3; i < args.size(); ++i) {
            tolvanhex::Patch p;
            int readError = 0;
            if (const std::string why = tolvanhex::ParsePatch(args[i], p, &readError);
                !why.empty()) {
                std::fprintf(stderr, "tolvanhex: patch %s: %s\n", args[i].c_str(), why.c_str());
                return readError ? kCannotOpen : kBadUsage;
            }
            if (p.computed) {
                std::fprintf(stderr,
                             "tolvanhex: patch %s: checksums are computed on the whole format "
                             "only, without --editor\n",
                             args[i].c_str());
                return kBadUsage;
            }
            patches.push_back(std::move(p));
        }
    }

    Session s;
    const bool sources = command == "info" || command == "verify";
    if (const int loaded = Load(s, args[1], sources); loaded != kDone) return loaded;
    if (command == "info") return Info(s);
    if (command == "dump") return Dump(s);
    if (command == "verify") return Verify(s);
    if (patch) {
        if (const int applied = ApplyPatches(s, patches); applied != kDone) return applied;
    }
    return Save(s, args[2]);
}

} // namespace tolvanhex
