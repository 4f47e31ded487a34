#include "tools/merge.h"

#include "platform/core/safe_save.h"
#include "tools/address_ranges.h"
#include "tools/commands.h"
#include "tools/hex_walk.h"
#include "tools/input.h"
#include "tools/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <unistd.h>

namespace tolvanhex {

namespace {

struct AddressState {
    std::uint32_t base = 0;
    bool linear = false; // before any 02 or 04 record: a segment of base 0
    bool operator==(const AddressState&) const = default;
};

// Whether a record's bytes lie at the same addresses under both states.
bool SameAddresses(const Record& r, const AddressState& state) {
    Record moved = r;
    moved.base = state.base;
    moved.linear = state.linear;
    AddressPiece own[2], there[2];
    const int n = r.Pieces(own);
    if (moved.Pieces(there) != n) return false;
    for (int i = 0; i < n; ++i)
        if (own[i].address != there[i].address || own[i].length != there[i].length) return false;
    return true;
}

std::string Hex8(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

struct StartAddress {
    std::uint8_t type = 0;
    std::uint32_t value = 0;
    std::string file;
    std::uint64_t line = 0;

    std::string Describe() const {
        char buf[64];
        if (type == record_type::kStartSegment)
            std::snprintf(buf, sizeof buf, "CS:IP %04X:%04X", value >> 16, value & 0xFFFF);
        else
            std::snprintf(buf, sizeof buf, "EIP 0x%08X", value);
        return buf;
    }
};

// The first address both sets of merged ranges hold, and how far on both hold them.
bool FirstShared(const std::map<std::uint64_t, std::uint64_t>& a,
                 const std::map<std::uint64_t, std::uint64_t>& b, AddressRanges::Range& shared) {
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        const std::uint64_t lo = std::max(i->first, j->first);
        const std::uint64_t hi = std::min(i->second, j->second);
        if (lo < hi) {
            shared = {lo, hi};
            return true;
        }
        if (i->second < j->second)
            ++i;
        else
            ++j;
    }
    return false;
}

// Where the merged text goes until it is known to be whole: the target's safe save, or, for
// standard output, an unnamed temporary file copied out at the end.
class Sink {
  public:
    explicit Sink(const std::string& path) : m_path(path) {}
    ~Sink() {
        if (m_spool >= 0) ::close(m_spool);
    }

    bool Open() {
        if (m_path == "-") {
            m_spool = UnnamedTempFile();
            if (m_spool < 0) return Fail(errno);
            m_output = std::make_unique<Output>(m_spool);
        } else {
            if (!m_save.Open(m_path.c_str())) return Fail(m_save.Error());
            m_output = std::make_unique<Output>(m_save);
        }
        return true;
    }

    Output& out() { return *m_output; }

    bool Commit() {
        if (!m_output->Flush()) return Fail(m_output->Error());
        if (m_spool < 0) return m_save.Commit() || Fail(m_save.Error());
        const int fd = m_spool;
        if (::lseek(fd, 0, SEEK_SET) != 0) return Fail(errno);
        char buf[64 << 10];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail(errno);
            if (n == 0) return true;
            if (const int err = WriteFully(1, buf, static_cast<std::size_t>(n))) return Fail(err);
        }
    }

    int Error() const { return m_error; }

  private:
    bool Fail(int err) {
        m_error = err ? err : EIO;
        return false;
    }

    std::string m_path;
    CSafeSaveFile m_save;
    int m_spool = -1;
    std::unique_ptr<Output> m_output;
    int m_error = 0;
};

} // namespace

int Merge(const std::string& out, const std::vector<std::string>& inputs, bool ignoreChecksums) {
    const std::string outName = out == "-" ? "standard output" : out;
    Sink sink(out);
    if (!sink.Open()) {
        std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", outName.c_str(),
                     std::strerror(sink.Error()));
        return kCannotWrite;
    }
    Output& output = sink.out();

    AddressState written; // the state the lines written so far leave
    std::optional<StartAddress> start;
    std::vector<std::map<std::uint64_t, std::uint64_t>> held;
    int status = kDone;

    for (std::size_t k = 0; k < inputs.size() && status == kDone; ++k) {
        const std::string name = DisplayName(inputs[k]);
        const bool last = k + 1 == inputs.size();
        bool ownState = false; // this input has given a 02 or 04 record of its own
        long bad = 0;
        AddressRanges ranges;

        // An extended address record of value 0 in the type given, letter case and ending of
        // the line it goes before.
        auto insertReset = [&](std::uint8_t type, const Line& before) {
            std::string text = type == record_type::kLinear ? ":020000040000FA" : ":020000020000FC";
            if (LowerCase(before.text)) {
                text[text.size() - 2] = static_cast<char>(text[text.size() - 2] | 0x20);
                text[text.size() - 1] = static_cast<char>(text[text.size() - 1] | 0x20);
            }
            text += before.ending.empty() ? std::string_view("\r\n") : before.ending;
            output.Put(text);
            written = {0, type == record_type::kLinear};
        };

        const WalkEnd end = WalkInput(inputs[k], [&](const Line& line) {
            if (line.kind != LineKind::kRecord) {
                // Blank lines are kept; what follows an end record only after the last one.
                if (line.kind == LineKind::kBlank || last) output.Put(line.text);
                return true;
            }
            const Record& r = line.record;
            if (!r.ChecksumRight() && !ignoreChecksums) {
                std::fputs(("tolvanhex: " + ChecksumLine(name, line)).c_str(), stderr);
                ++bad;
                return true;
            }
            switch (r.type) {
            case record_type::kEnd:
                if (last) output.Put(line.text);
                return true;
            case record_type::kSegment:
            case record_type::kLinear:
                // Readers that add a 02 record's base to a 04 record's get this input's
                // first one alone: the other kind is set to 0 before it.
                if (!ownState && written.base != 0 &&
                    written.linear != (r.type == record_type::kLinear))
                    insertReset(written.linear ? record_type::kLinear : record_type::kSegment,
                                line);
                ownState = true;
                output.Put(line.text);
                written = {r.base, r.linear};
                return true;
            case record_type::kData: {
                if (!ownState) {
                    // A data record before this input's own 02 or 04: its bytes must stay at
                    // the addresses its own file gives them.
                    // The base the inputs before it left goes back to 0 in its own kind; a
                    // record that wraps in its segment needs the segment kind as well.
                    if (written.base != 0 && !SameAddresses(r, written))
                        insertReset(written.linear ? record_type::kLinear : record_type::kSegment,
                                    line);
                    if (!SameAddresses(r, written)) insertReset(record_type::kSegment, line);
                }
                AddressPiece pieces[2];
                for (int i = 0, n = r.Pieces(pieces); i < n; ++i)
                    ranges.Add(pieces[i].address, pieces[i].length);
                output.Put(line.text);
                return true;
            }
            case record_type::kStartSegment:
            case record_type::kStartLinear: {
                StartAddress here{r.type,
                                  std::uint32_t{r.data[0]} << 24 | std::uint32_t{r.data[1]} << 16 |
                                      std::uint32_t{r.data[2]} << 8 | r.data[3],
                                  name, line.number};
                if (!start) {
                    start = here;
                    output.Put(line.text);
                } else if (start->type != here.type || start->value != here.value) {
                    std::fprintf(stderr,
                                 "tolvanhex: merge: two different start addresses: %s (line "
                                 "%llu) gives %s, %s (line %llu) gives %s; nothing written\n",
                                 start->file.c_str(), static_cast<unsigned long long>(start->line),
                                 start->Describe().c_str(), here.file.c_str(),
                                 static_cast<unsigned long long>(here.line),
                                 here.Describe().c_str());
                    status = kPatchRefused;
                    return false;
                }
                // The same start address again is given once.
                return true;
            }
            default:
                output.Put(line.text);
                return true;
            }
        });
        if (end == WalkEnd::kMalformed) return kRejected;
        if (end == WalkEnd::kCannotRead) return kCannotOpen;
        if (status != kDone) return status;
        if (bad) {
            std::fprintf(stderr,
                         "tolvanhex: merge: %s has %ld wrong checksum%s (--ignore-checksums "
                         "merges it as it is); nothing written\n",
                         name.c_str(), bad, bad == 1 ? "" : "s");
            return kBadChecksums;
        }
        for (std::size_t j = 0; j < held.size(); ++j) {
            AddressRanges::Range shared;
            if (FirstShared(held[j], ranges.Merged(), shared)) {
                std::fprintf(stderr,
                             "tolvanhex: merge: %s and %s both hold addresses %s-%s; nothing "
                             "written\n",
                             DisplayName(inputs[j]).c_str(), name.c_str(),
                             Hex8(shared.start).c_str(), Hex8(shared.end - 1).c_str());
                return kPatchRefused;
            }
        }
        held.push_back(ranges.Merged());
    }
    if (!sink.Commit()) {
        std::fprintf(stderr, "tolvanhex: cannot write %s: %s\n", outName.c_str(),
                     std::strerror(sink.Error()));
        return kCannotWrite;
    }
    return kDone;
}

} // namespace tolvanhex
