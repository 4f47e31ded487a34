// The commands on the whole format, read as a stream (hex_stream.h): info, dump and verify in
// one pass; patch and rewrite in two, the first of which refuses before anything is written.
#include "doc/hex_parse.h"
#include "platform/core/safe_save.h"
#include "tools/address_ranges.h"
#include "tools/commands.h"
#include "tools/computed.h"
#include "tools/diff.h"
#include "tools/editor_verdict.h"
#include "tools/hex_walk.h"
#include "tools/hex_stream.h"
#include "tools/input.h"
#include "tools/line_writer.h"
#include "tools/merge.h"
#include "tools/output.h"
#include "tools/patch.h"
#include "tools/patch_plan.h"
#include "tools/rejection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvanhex {

namespace {

// The status of a reading that stopped short (it has been said why).
int TroubleStatus(WalkEnd end) {
    // Meant for endings that are neither kDone nor a stop asked for by the callback. Dump and
    // Verify handle kStopped themselves, because there the output failed and not the input.
    return end == WalkEnd::kMalformed ? kRejected : kCannotOpen;
}

int SayReadError(const std::string& name, int err) {
    std::fprintf(stderr, "tolvanhex: cannot read %s: %s\n", name.c_str(), std::strerror(err));
    return kCannotOpen;
}

int SayOutputError(int err) {
    std::fprintf(stderr, "tolvanhex: cannot write standard output: %s\n", std::strerror(err));
    return kCannotWrite;
}

// Takes hi as one past the last address and prints the last one: 0x10 and 0x20 give
// 0x00000010-0x0000001F, 0x10 and 0x11 just 0x00000010. The arguments have 64 bits because a range
// that ends at 0xFFFFFFFF has hi = 0x100000000. An empty range must not be passed, as hi - 1 would
// fall below lo.
std::string HexRange(std::uint64_t lo, std::uint64_t hi) {
    char buf[48];
    if (hi - lo == 1)
        std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(lo));
    else
        std::snprintf(buf, sizeof buf, "0x%08llX-0x%08llX", static_cast<unsigned long long>(lo),
                      static_cast<unsigned long long>(hi - 1));
    return buf;
}

std::string SayVerdict(const EditorVerdict::Result& v, const std::string& name) {
    // Has to come first: when the verdict is not known, the remaining members are not consulted.
    if (!v.known) return "not known: the editor would read more than 1 MiB after the end record";
    if (v.tooLarge) return std::string("cannot open: ") + HexFaultMessage(HexFault::kTooLarge);
    if (v.rejection.fault == HexFault::kNone) return v.empty ? "opens, no data bytes" : "opens";
    const char* message = HexFaultMessage(v.rejection.fault);
    return std::string("cannot open: ") + (message ? message : "") + (message ? " (" : "(") +
           DescribeRejection(name, v.rejection) + ")";
}

// Note takes the lines in file order and Finish comes once after the last; until then none is
// still 0.
struct Tally {
    std::uint64_t records = 0; // data records
    std::uint64_t length = 0;  // their bytes
    std::uint64_t bad = 0;     // wrong checksums, every type
    std::array<std::uint64_t, 256> types{};
    std::uint64_t crlf = 0, lf = 0, none = 0;
    std::uint64_t blank = 0, trailer = 0;
    std::uint64_t size = 0; // bytes read
    std::string start;

    void Note(const Line& line) {
        // A trailer line longer than the reading buffer comes in parts: counted once.
        if (line.kind == LineKind::kTrailer && line.number != m_lastTrailer) ++trailer;
        if (line.kind == LineKind::kTrailer) m_lastTrailer = line.number;
        if (line.kind == LineKind::kBlank) ++blank;
        if (line.ending == "\r\n") ++crlf;
        if (line.ending == "\n") ++lf;
        // Overwritten by each line, so after the last it tells whether the file stops without a
        // line ending. Earlier parts of a long trailer line have no ending either, but do not
        // count.
        m_lastOpen = line.ending.empty();
        // Set and not added up: the end of the latest line is the number of bytes read so far.
        size = line.position + line.text.size();
        if (line.kind != LineKind::kRecord) return;
        const Record& r = line.record;
        ++types[r.type];
        bad += !r.ChecksumRight();
        if (r.type == record_type::kData) {
            ++records;
            length += r.count;
        } else if (start.empty() &&
                   (r.type == record_type::kStartSegment || r.type == record_type::kStartLinear)) {
            // The first start address found, of either type, is the one shown; later ones still
            // count under types. The bytes stand most significant first, so 08 00 01 2D gives
            // EIP=0x0800012D.
            char buf[48];
            const std::uint8_t* d = r.data;
            if (r.type == record_type::kStartSegment)
                std::snprintf(buf, sizeof buf, "CS:IP=0x%02X%02X:0x%02X%02X", d[0], d[1], d[2],
                              d[3]);
            else
                std::snprintf(buf, sizeof buf, "EIP=0x%02X%02X%02X%02X", d[0], d[1], d[2], d[3]);
            start = buf;
        }
    }

    // After the last line: whether it had no ending.
    void Finish() { none = m_lastOpen ? 1 : 0; }

  private:
    std::uint64_t m_lastTrailer = 0;
    bool m_lastOpen = false;
};

// Three collectors share a single pass, and the report is built whole and written at the end. A
// file that turns out malformed on its last line therefore leaves nothing on standard output that
// could be taken for a result.
int Info(RecordReader& reader, const std::string& name) {
    Tally tally;
    AddressRanges ranges;
    EditorVerdict editor;
    const WalkEnd end = WalkLines(reader, name, [&](const Line& line) {
        tally.Note(line);
        editor.Note(line);
        if (line.kind == LineKind::kRecord && line.record.type == record_type::kData) {
            // A record whose addresses wrap part-way covers two separate runs, so each is added by
            // itself; one run from the first address to the last would claim addresses the file
            // does not hold.
            AddressPiece pieces[2];
            for (int k = 0, n = line.record.Pieces(pieces); k < n; ++k)
                ranges.Add(pieces[k].address, pieces[k].length);
        }
        return true;
    });
    if (end != WalkEnd::kDone) return TroubleStatus(end);
    tally.Finish();
    std::string out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "records=%llu length=%llu bad_checksums=%llu\n",
                  static_cast<unsigned long long>(tally.records),
                  static_cast<unsigned long long>(tally.length),
                  static_cast<unsigned long long>(tally.bad));
    out += buf;
    out += "types:";
    for (unsigned t = 0; t < 256; ++t) {
        if (!tally.types[t]) continue;
        std::snprintf(buf, sizeof buf, " %02X=%llu", t,
                      static_cast<unsigned long long>(tally.types[t]));
        out += buf;
    }
    out += "\nranges:";
    if (ranges.Empty()) out += " none";
    for (const auto& [lo, hi] : ranges.Merged())
        out += " " + HexRange(lo, hi);
    out += "\nstart: " + (tally.start.empty() ? std::string("none") : tally.start);
    std::snprintf(buf, sizeof buf, "\nline endings: CRLF=%llu LF=%llu none=%llu\n",
                  static_cast<unsigned long long>(tally.crlf),
                  static_cast<unsigned long long>(tally.lf),
                  static_cast<unsigned long long>(tally.none));
    out += buf;
    std::snprintf(buf, sizeof buf, "blank lines: %llu\nafter end: %llu lines\n",
                  static_cast<unsigned long long>(tally.blank),
                  static_cast<unsigned long long>(tally.trailer));
    out += buf;
    out += "editor: " + SayVerdict(editor.Verdict(tally.size), name) + "\n";
    return WriteStdout(out);
}

int Dump(RecordReader& reader, const std::string& name) {
    Output out(1);
    // A count is one byte, so a record has at most 255 data bytes: 764 characters with the spaces
    // between them, plus 22 for the fields, address, colon and newline, which is 786 of the 800
    // here.
    char buf[32 + 3 * 256];
    const auto dumpLine = [&](const Line& line) {
        if (line.kind != LineKind::kRecord) return true;
        const Record& r = line.record;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // Fills the digits from right to left, four bits at a time, and returns the place after
        // them, so calls can be chained: 0x1F in 4 digits is 001F.
        const auto put = [&](char* at, std::uint32_t v, int digits) {
            for (int i = digits - 1; i >= 0; --i, v >>= 4)
                at[i] = kDigits[v & 15];
            return at + digits;
        };
        char* p = put(buf, r.count, 2);
        p = put(p, r.offset, 4);
        p = put(p, r.type, 2);
        if (r.type == record_type::kData) {
            std::memcpy(p, " @0x", 4);
            p = put(p + 4, r.Address(), 8);
        }
        *p++ = ':';
        for (unsigned i = 0; i < r.count; ++i) {
            // The space goes before each byte but the first, so a record without data ends right
            // after its colon.
            if (i) *p++ = ' ';
            *p++ = kDigits[r.data[i] >> 4];
            *p++ = kDigits[r.data[i] & 15];
        }
        *p++ = '\n';
        // A failed write gives false, which stops the walk; the cause is then taken from
        // out.Error().
        return out.Put(buf, static_cast<std::size_t>(p - buf));
    };
    // After malformed or unreadable input the function returns before its own Flush, so the
    // callback given here is what gets the lines already dumped out of the buffer.
    const WalkEnd end = WalkLines(reader, name, dumpLine, [&] { out.Flush(); });
    if (end == WalkEnd::kMalformed || end == WalkEnd::kCannotRead) return TroubleStatus(end);
    if (end == WalkEnd::kStopped || !out.Flush()) return SayOutputError(out.Error());
    return kDone;
}

int Verify(RecordReader& reader, const std::string& name) {
    Output out(1);
    AddressRanges ranges;
    std::uint64_t records = 0, bad = 0;
    const auto verifyLine = [&](const Line& line) {
        if (line.kind != LineKind::kRecord) return true;
        const Record& r = line.record;
        // A wrong checksum does not end the check of the record: its addresses are still added and
        // can draw a warning of their own.
        if (!r.ChecksumRight()) {
            ++bad;
            if (!out.Put(ChecksumLine(name, line))) return false;
        }
        const auto lineName = [&] { return name + ":" + std::to_string(line.number); };
        if (r.type == record_type::kData) {
            ++records;
            AddressPiece pieces[2];
            for (int k = 0, n = r.Pieces(pieces); k < n; ++k) {
                // Add returns the part of the piece that was already held, empty when there is
                // none. With 0x100-0x10F held, a piece of 16 bytes at 0x108 is warned about for
                // 0x108-0x10F.
                const AddressRanges::Range held = ranges.Add(pieces[k].address, pieces[k].length);
                if (held.end == held.start) continue;
                const std::string what = held.end - held.start == 1 ? "address " : "addresses ";
                if (!out.Put(lineName() + ": warning: " + what + HexRange(held.start, held.end) +
                             (held.end - held.start == 1 ? " is" : " are") +
                             " held by an earlier record too\n"))
                    return false;
            }
        } else if (r.type > record_type::kStartLinear) {
            char buf[64];
            std::snprintf(buf, sizeof buf,
                          ": warning: record type %02X (unknown) kept as it stands\n", r.type);
            if (!out.Put(lineName() + buf)) return false;
        }
        return true;
    };
    const WalkEnd end = WalkLines(reader, name, verifyLine, [&] { out.Flush(); });
    if (end == WalkEnd::kMalformed || end == WalkEnd::kCannotRead) return TroubleStatus(end);
    if (end == WalkEnd::kStopped) return SayOutputError(out.Error());
    char buf[96];
    std::snprintf(buf, sizeof buf, "records=%llu bad_checksums=%llu\n",
                  static_cast<unsigned long long>(records), static_cast<unsigned long long>(bad));
    if (!out.Put(buf) || !out.Flush()) return SayOutputError(out.Error());
    // Only wrong checksums change the status; addresses held twice and unknown types are warnings.
    return bad ? kBadChecksums : kDone;
}

// patch and rewrite.
int Transform(int in, const std::string& name, const std::string& outPath, bool rewrite,
              std::vector<Patch> patches, const Options& options) {
    // The first pass reads the whole input, collects what the patches need and can refuse; the
    // second reads the same bytes again and writes. The output is opened between the two, so a
    // refusal leaves an existing OUT as it was.
    struct stat st {};
    if (::fstat(in, &st) != 0) return SayReadError(name, errno);
    Descriptor spool;
    off_t startAt = 0;
    if (S_ISREG(st.st_mode)) {
        // Standard input can be a file that has been read in part already, so both passes have to
        // begin where it stands now and not at 0.
        startAt = ::lseek(in, 0, SEEK_CUR);
        if (startAt < 0) startAt = 0;
    } else {
        spool.reset(UnnamedTempFile()); // what a pipe gave, for the second pass
        if (spool.get() < 0) {
            std::fprintf(stderr, "tolvanhex: cannot keep %s for a second reading: %s\n",
                         name.c_str(), std::strerror(errno));
            return kCannotOpen;
        }
    }

    // Computed values go in after every plain patch, in the order given: last in the plan, so
    // that where a plain patch covers the same byte the computed value wins.
    std::stable_partition(patches.begin(), patches.end(),
                          [](const Patch& p) { return !p.computed; });
    // Made after the reordering, because indices such as which refer to the new order. The copy in
    // plain and the plan keep that same order, so one index finds the same patch in all three.
    ComputedPatches computed(patches);
    std::size_t which = 0;
    // Needs the patches alone, so a clash among them is reported before any of the input is read.
    if (const std::string why = computed.Check(patches, which); !why.empty()) {
        std::fprintf(stderr, "tolvanhex: %s: patch %s: %s\n", name.c_str(),
                     patches[which].text.c_str(), why.c_str());
        return kPatchRefused;
    }
    std::vector<Patch> plain;
    // Copied before the patches are moved into the plan. Despite its name it holds all of them,
    // computed ones included. It stays empty when there is nothing to compute.
    if (!computed.Empty()) plain = patches;
    PatchPlan plan(std::move(patches));
    std::uint64_t lines = 0, bad = 0, offset = 0;
    {
        RecordReader reader(in, spool.get());
        const WalkEnd end = WalkLines(reader, name, [&](const Line& line) {
            // The number of the last line is kept, to be compared with what the second pass sees.
            lines = line.number;
            if (line.kind != LineKind::kRecord) return true;
            if (!line.record.ChecksumRight()) {
                ++bad;
                // Each wrong record is named and the reading goes on, so one run lists them all
                // before the refusal below.
                if (!options.ignoreChecksums) std::fputs(ChecksumLine(name, line).c_str(), stderr);
            }
            plan.Note(line);
            if (!computed.Empty() && line.record.type == record_type::kData) {
                // The offset counts data bytes across records in file order: records of 16, 16 and
                // 8 bytes are noted at 0, 16 and 32.
                computed.Note(line.record, line.number, offset);
                offset += line.record.count;
            }
            return true;
        });
        if (end != WalkEnd::kDone) return TroubleStatus(end);
        // The walk can end well although the copy of the pipe failed. Going on would make the
        // second pass read an incomplete copy.
        if (reader.SpoolFailed()) {
            std::fprintf(stderr, "tolvanhex: cannot keep %s for a second reading: %s\n",
                         name.c_str(), std::strerror(reader.Errno()));
            return kCannotOpen;
        }
    }
    if (bad && !options.ignoreChecksums) {
        std::fprintf(stderr,
                     "tolvanhex: %s: %llu wrong checksum%s; nothing written (--ignore-checksums "
                     "writes it anyway)\n",
                     name.c_str(), static_cast<unsigned long long>(bad), bad == 1 ? "" : "s");
        return kBadChecksums;
    }
    // Can be asked only now: the very last record may hold the address a patch needs, or hold it a
    // second time.
    if (const std::string why = plan.Refusal(which); !why.empty()) {
        std::fprintf(stderr, "tolvanhex: %s: patch %s: %s\n", name.c_str(),
                     plan.At(which).text.c_str(), why.c_str());
        return kPatchRefused;
    }
    // Follows the refusals, so the sums are made from patches that are known to fit. The results
    // land in plain and are handed to the plan under the same index.
    if (!computed.Empty()) {
        if (const std::string why = computed.Compute(plain, which); !why.empty()) {
            std::fprintf(stderr, "tolvanhex: %s: patch %s: %s\n", name.c_str(),
                         plain[which].text.c_str(), why.c_str());
            return kPatchRefused;
        }
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (plain[i].computed) plan.SetBytes(i, plain[i].bytes);
    }

    // Pass 2: the same bytes again, from the file or from what the pipe gave.
    const int again = spool.get() >= 0 ? spool.get() : in;
    // The first pass left the descriptor at its end. The copy is read from its beginning, the file
    // from where the first pass began.
    if (::lseek(again, spool.get() >= 0 ? 0 : startAt, SEEK_SET) < 0)
        return SayReadError(name, errno);
    // Declared before out, which writes into it, so that it is destroyed after it.
    CSafeSaveFile file;
    const bool toStdout = outPath == "-";
    if (!toStdout && !file.Open(outPath.c_str())) {
        std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", outPath.c_str(),
                     std::strerror(file.Error()));
        return kCannotWrite;
    }
    std::unique_ptr<Output> out(toStdout ? new Output(1) : new Output(file));
    plan.Rewind();
    RecordReader reader(again);
    // Read whole once already: the second reading decodes the data of touched records only.
    reader.SetHeadersOnly(!rewrite);
    Line line;
    std::uint8_t data[256];
    std::uint64_t seen = 0;
    bool changed = false, written = true;
    for (;;) {
        const Step step = reader.Next(line);
        if (step == Step::kDone) break;
        // The first pass read these bytes to the end without trouble, so an error or a malformed
        // line now means that the input is no longer the same.
        if (step != Step::kLine) {
            changed = true;
            break;
        }
        seen = line.number;
        if (rewrite) {
            // Blank lines and what follows the end record are passed over here, which is how a
            // rewrite drops them.
            if (line.kind == LineKind::kRecord) written = WriteRewritten(*out, line.record);
        } else if (line.kind == LineKind::kRecord) {
            // The data has to be decoded before Apply, which is given this record to work out the
            // patched bytes; the reader has left it undecoded. Records no patch touches skip this
            // and are copied as they stand.
            if (plan.Touches(line.record)) reader.DecodeData(line);
            written = plan.Apply(line.record, data) ? WriteTouched(*out, line, data)
                                                    : WriteKept(*out, line);
        } else {
            written = WriteKept(*out, line);
        }
        if (!written) break;
    }
    // More or fewer lines than the first time also count as a change. After a failed write the
    // count is short for another reason, so it is not compared then.
    if (written && !changed && seen != lines) changed = true;
    // Returns ahead of Commit, so the unfinished file does not take the place of OUT.
    if (changed) {
        std::fprintf(stderr, "tolvanhex: %s changed while it was being read; nothing written\n",
                     name.c_str());
        return kCannotOpen;
    }
    // The flush comes first, as Commit would otherwise put a file in place that lacks the bytes
    // still buffered.
    if (!out->Flush() || (!toStdout && !file.Commit())) {
        // The output's own error is preferred, then the file's. Where neither gives one, EIO is
        // shown, since strerror(0) would describe a success.
        const int err = out->Error() ? out->Error() : file.Error();
        if (toStdout) return SayOutputError(err);
        std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", outPath.c_str(),
                     std::strerror(err ? err : EIO));
        return kCannotWrite;
    }
    // The new file is in place by now, so a lost attribute is mentioned without changing the
    // status.
    for (const std::string& attribute : file.AttributesGivenUp())
        std::fprintf(stderr, "tolvanhex: %s: extended attribute %s not carried over\n",
                     outPath.c_str(), attribute.c_str());
    return kDone;
}

} // namespace

int RunWhole(const std::vector<std::string>& args, const Options& options) {
    // An empty command matches nothing below and ends in the usage text.
    const std::string command = args.empty() ? "" : args[0];
    const bool single =
        (command == "info" || command == "dump" || command == "verify") && args.size() == 2;
    const bool rewrite = command == "rewrite" && args.size() == 3;
    // Command, IN and OUT are enough: with no PATCH the list stays empty and the lines are copied.
    const bool patch = command == "patch" && args.size() >= 3;
    if (command == "merge" && args.size() >= 3)
        return Merge(args[1], std::vector<std::string>(args.begin() + 2, args.end()),
                     options.ignoreChecksums);
    if (command == "diff" && args.size() == 3) return Diff(args[1], args[2], options.layout);
    // diff has already returned, so --layout with a command that gets this far is wrong usage.
    if (options.layout) return Usage();
    if (!single && !rewrite && !patch) return Usage();

    std::vector<Patch> patches;
    // The patches are parsed before the input is opened, so a mistyped one is reported even when
    // IN does not exist. They start at index 3, after the command, IN and OUT.
    for (std::size_t i = 3; patch && i < args.size(); ++i) {
        Patch p;
        int readError = 0;
        if (const std::string why = ParsePatch(args[i], p, &readError); !why.empty()) {
            std::fprintf(stderr, "tolvanhex: patch %s: %s\n", args[i].c_str(), why.c_str());
            // A file: that cannot be read gets the status of an unreadable input; text that is no
            // patch counts as wrong usage.
            return readError ? kCannotOpen : kBadUsage;
        }
        patches.push_back(std::move(p));
    }

    const std::string name = DisplayName(args[1]);
    int fd = -1;
    if (const int err = OpenForReading(args[1], fd)) {
        std::fprintf(stderr, "tolvanhex: cannot open %s: %s\n", name.c_str(), std::strerror(err));
        return kCannotOpen;
    }
    const Descriptor owned(fd);
    if (single) {
        RecordReader reader(fd);
        if (command == "info") return Info(reader, name);
        if (command == "dump") return Dump(reader, name);
        return Verify(reader, name);
    }
    return Transform(fd, name, args[2], rewrite, std::move(patches), options);
}

} // namespace tolvanhex
