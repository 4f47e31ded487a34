#include "tools/diff.h"

#include "doc/hex_digits.h"
#include "tools/commands.h"
#include "tools/hex_walk.h"
#include "tools/input.h"
#include "tools/output.h"
#include "tools/sparse_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tolvanhex {

namespace {

// A record as --layout compares it. Its line is kept in its image's texts, and its bytes are
// read from the line's digits when they are compared: a record costs its line and little more.
struct Kept {
    std::uint64_t line = 0;
    std::uint64_t textAt = 0;     // in Image::texts
    std::uint16_t textLength = 0; // the line, ending included
    std::uint8_t type = 0;
    std::uint8_t count = 0; // data bytes
    std::uint8_t pieceCount = 0;
    bool matched = false;
    // data: the addresses its bytes lie at (two stretches when they wrap in their segment or
    // past 0xFFFFFFFF)
    AddressPiece pieces[2]{};
};

struct Image {
    std::string name;
    SparseImage bytes;
    std::vector<Kept> records; // with layout only
    std::string texts;         // their lines, one after the other

    const std::uint8_t* At(std::uint64_t address) const { return bytes.At(address); }
    std::string_view Text(const Kept& r) const {
        return std::string_view(texts).substr(r.textAt, r.textLength);
    }
    // Data byte i of a record, from its line's digits (the reader has found them all digits).
    std::uint8_t Byte(const Kept& r, unsigned i) const {
        const char* p = texts.data() + r.textAt + 9 + 2 * i;
        return static_cast<std::uint8_t>(hex_digits::kValue[static_cast<unsigned char>(p[0])] << 4 |
                                         hex_digits::kValue[static_cast<unsigned char>(p[1])]);
    }
};

int Read(const std::string& path, bool layout, Image& image) {
    image.name = DisplayName(path);
    // Where each record's bytes lie among the file's data bytes: records that follow on in
    // address and in the file are held as one stretch, not one piece each.
    std::uint64_t offset = 0;
    const WalkEnd end = WalkInput(path, [&](const Line& line) {
        if (line.kind != LineKind::kRecord) return true;
        const Record& r = line.record;
        if (r.type == record_type::kData) {
            AddressPiece p[2];
            for (int i = 0, n = r.Pieces(p); i < n; ++i)
                image.bytes.Add(p[i].address, r.data + p[i].first, p[i].length, line.number,
                                offset + p[i].first);
            offset += r.count;
        }
        if (layout) {
            Kept& kept = image.records.emplace_back();
            kept.line = line.number;
            kept.textAt = image.texts.size();
            kept.textLength = static_cast<std::uint16_t>(line.text.size());
            image.texts += line.text;
            kept.type = r.type;
            kept.count = r.count;
            if (r.type == record_type::kData)
                kept.pieceCount = static_cast<std::uint8_t>(r.Pieces(kept.pieces));
        }
        return true;
    });
    if (end == WalkEnd::kMalformed) return kDiffTrouble;
    if (end == WalkEnd::kCannotRead) return kCannotOpen;

    image.bytes.Finish();
    if (image.bytes.HeldTwice()) {
        std::uint64_t second = 0;
        const std::uint64_t first = image.bytes.TwiceLines(second);
        const std::string lines =
            first ? "lines " + std::to_string(first) + " and " + std::to_string(second)
                  : "the second at line " + std::to_string(second);
        std::fprintf(stderr,
                     "tolvanhex: diff: %s holds address 0x%08llX twice (%s); the record later "
                     "in the file counts\n",
                     image.name.c_str(),
                     static_cast<unsigned long long>(image.bytes.TwiceAddress()), lines.c_str());
    }
    return kDone;
}

std::string Count(std::uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// What diff prints, handed on to standard output as it comes: a report of millions of ranges
// is never held whole.
class Report {
  public:
    Report(const Image& a, const Image& b) : m_a(a), m_b(b), m_out(1) {
        m_width = std::max(a.name.size(), b.name.size());
    }

    void Changed(std::uint64_t start, std::uint64_t end) {
        Head("changed", start, end);
        Side(m_a.name, m_a.At(start), end - start);
        Side(m_b.name, m_b.At(start), end - start);
        ++m_changed;
        m_changedBytes += end - start;
        Spill();
    }

    void Only(const Image& in, std::uint64_t start, std::uint64_t end) {
        Head(("only in " + in.name).c_str(), start, end);
        Side(in.name, in.At(start), end - start);
        const Image& other = &in == &m_a ? m_b : m_a;
        m_text += "  " + other.name + std::string(m_width - other.name.size(), ' ') +
                  "  (holds none of these addresses)\n";
        (&in == &m_a ? m_onlyA : m_onlyB) += end - start;
        Spill();
    }

    void Layout(const std::string& text) {
        m_text += "layout " + text + "\n";
        ++m_layout;
        Spill();
    }

    // The summary after the last entry; everything written out. Whether the files differ, or
    // false with the errno of a write that failed.
    bool Finish(bool& differ, int& error) {
        differ = m_changed || m_onlyA || m_onlyB || m_layout;
        if (differ) {
            m_text += "differ: " + Count(m_changedBytes, "byte") + " changed in " +
                      Count(m_changed, "range") + ", " + Count(m_onlyA, "byte") + " only in " +
                      m_a.name + ", " + Count(m_onlyB, "byte") + " only in " + m_b.name;
            if (m_layout) m_text += ", " + Count(m_layout, "record") + " laid out differently";
            m_text += "\n";
        }
        const bool written = m_out.Put(m_text) && m_out.Flush();
        error = m_out.Error();
        return written;
    }

  private:
    void Spill() {
        if (m_text.size() < Output::kSize) return;
        m_out.Put(m_text); // a failure is kept, and told at the end
        m_text.clear();
    }

    void Head(const char* what, std::uint64_t start, std::uint64_t end) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " 0x%08llX-0x%08llX (%llu byte%s)\n",
                      static_cast<unsigned long long>(start),
                      static_cast<unsigned long long>(end - 1),
                      static_cast<unsigned long long>(end - start), end - start == 1 ? "" : "s");
        m_text += what;
        m_text += buf;
    }

    // A side's bytes, the first 16 of them, then "..." when there are more.
    void Side(const std::string& name, const std::uint8_t* p, std::uint64_t n) {
        m_text += "  " + name + std::string(m_width - name.size(), ' ') + " ";
        char buf[4];
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 16); ++i) {
            std::snprintf(buf, sizeof buf, " %02X", p[i]);
            m_text += buf;
        }
        if (n > 16) m_text += " ...";
        m_text += "\n";
    }

    const Image& m_a;
    const Image& m_b;
    Output m_out;
    std::size_t m_width = 0;
    std::string m_text; // not yet handed on
    std::uint64_t m_changed = 0, m_changedBytes = 0, m_onlyA = 0, m_onlyB = 0, m_layout = 0;
};

void CompareBytes(const Image& a, const Image& b, Report& report) {
    std::size_t i = 0, j = 0;
    std::uint64_t p = 0;
    const auto& A = a.bytes.Runs();
    const auto& B = b.bytes.Runs();
    for (;;) {
        while (i < A.size() && A[i].end() <= p)
            ++i;
        while (j < B.size() && B[j].end() <= p)
            ++j;
        if (i == A.size() && j == B.size()) return;
        const bool inA = i < A.size() && A[i].start <= p;
        const bool inB = j < B.size() && B[j].start <= p;
        if (!inA && !inB) {
            p = std::min(i < A.size() ? A[i].start : UINT64_MAX,
                         j < B.size() ? B[j].start : UINT64_MAX);
            continue;
        }
        if (inA && inB) {
            const std::uint64_t limit = std::min(A[i].end(), B[j].end());
            const std::uint8_t* x = &A[i].bytes[p - A[i].start];
            const std::uint8_t* y = &B[j].bytes[p - B[j].start];
            std::uint64_t n = 0;
            const bool same = *x == *y;
            while (p + n < limit && (x[n] == y[n]) == same)
                ++n;
            if (!same) report.Changed(p, p + n);
            p += n;
            continue;
        }
        const Image& in = inA ? a : b;
        const std::uint64_t end =
            inA ? std::min(A[i].end(), j < B.size() ? B[j].start : UINT64_MAX)
                : std::min(B[j].end(), i < A.size() ? A[i].start : UINT64_MAX);
        report.Only(in, p, end);
        p = end;
    }
}

// Whether both files hold every address of a data record with the same bytes.
bool SameBytes(const Image& a, const Image& b, const Kept& r) {
    for (int i = 0; i < r.pieceCount; ++i)
        for (std::uint64_t k = 0; k < r.pieces[i].length; ++k) {
            const std::uint8_t* x = a.At(r.pieces[i].address + k);
            const std::uint8_t* y = b.At(r.pieces[i].address + k);
            if (!x || !y || *x != *y) return false;
        }
    return true;
}

std::string HowLinesDiffer(const std::string_view x, const std::string_view y) {
    auto body = [](const std::string_view s) {
        std::size_t n = s.size();
        while (n && (s[n - 1] == '\n' || s[n - 1] == '\r'))
            --n;
        return s.substr(0, n);
    };
    auto ending = [&](const std::string_view s) {
        const std::string_view e = s.substr(body(s).size());
        return e == "\r\n" ? std::string("CR LF")
               : e == "\n" ? std::string("LF")
               : e.empty() ? std::string("none")
                           : std::string("other");
    };
    std::vector<std::string> how;
    const std::string_view bx = body(x), by = body(y);
    if (ending(x) != ending(y)) how.push_back("line ending " + ending(x) + " and " + ending(y));
    if (bx != by) {
        bool caseOnly = bx.size() == by.size();
        for (std::size_t k = 0; caseOnly && k < bx.size(); ++k)
            caseOnly = (bx[k] | 0x20) == (by[k] | 0x20);
        how.push_back(caseOnly ? "letter case" : "address field or checksum");
    }
    std::string s;
    for (const std::string& h : how)
        s += (s.empty() ? "" : ", ") + h;
    return s;
}

// The addresses a data record's bytes lie at.
std::string Range(const Kept& r) {
    std::string s;
    for (int i = 0; i < r.pieceCount; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s0x%08llX-0x%08llX", i ? " and " : "",
                      static_cast<unsigned long long>(r.pieces[i].address),
                      static_cast<unsigned long long>(std::uint64_t{r.pieces[i].address} +
                                                      r.pieces[i].length - 1));
        s += buf;
    }
    return s;
}

std::string Where(const Image& image, const Kept& r) {
    return image.name + ":" + std::to_string(r.line);
}

std::string Describe(const Image& image, const Kept& r) {
    std::string s = "record type ";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", r.type);
    s += buf;
    s += " (" + std::string(RecordTypeName(r.type));
    if (r.count) {
        s += ",";
        for (unsigned i = 0; i < r.count; ++i) {
            std::snprintf(buf, sizeof buf, " %02X", image.Byte(r, i));
            s += buf;
        }
    }
    return s + ")";
}

// The order records are paired in: by type, the addresses they hold, then their bytes; < 0, 0
// or > 0.
int Compare(const Image& ia, const Kept& a, const Image& ib, const Kept& b) {
    if (a.type != b.type) return a.type < b.type ? -1 : 1;
    if (a.pieceCount != b.pieceCount) return a.pieceCount < b.pieceCount ? -1 : 1;
    for (int i = 0; i < a.pieceCount; ++i) {
        if (a.pieces[i].address != b.pieces[i].address)
            return a.pieces[i].address < b.pieces[i].address ? -1 : 1;
        if (a.pieces[i].length != b.pieces[i].length)
            return a.pieces[i].length < b.pieces[i].length ? -1 : 1;
    }
    if (a.count != b.count) return a.count < b.count ? -1 : 1;
    for (unsigned i = 0; i < a.count; ++i) {
        const std::uint8_t x = ia.Byte(a, i), y = ib.Byte(b, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Records alike in what they give (a data record: the same bytes at the same addresses; any
// other: the same type and data) are paired in file order; a pair whose lines differ, and a
// record with no partner whose bytes the other file holds alike, are laid out differently.
void CompareLayout(Image& a, Image& b, Report& report) {
    // b's records in pairing order, alike ones in file order; each group of alike ones hands
    // out its records first to last.
    std::vector<std::size_t> inB(b.records.size());
    for (std::size_t k = 0; k < inB.size(); ++k)
        inB[k] = k;
    std::stable_sort(inB.begin(), inB.end(), [&](std::size_t i, std::size_t j) {
        return Compare(b, b.records[i], b, b.records[j]) < 0;
    });
    std::vector<std::size_t> handedOut(inB.size(), 0); // at each group's first place
    for (Kept& x : a.records) {
        const auto group =
            std::lower_bound(inB.begin(), inB.end(), x, [&](std::size_t k, const Kept& r) {
                return Compare(b, b.records[k], a, r) < 0;
            });
        const std::size_t first = static_cast<std::size_t>(group - inB.begin());
        const std::size_t next = first + (first < inB.size() ? handedOut[first] : 0);
        if (next >= inB.size() || Compare(b, b.records[inB[next]], a, x) != 0) continue;
        ++handedOut[first];
        Kept& y = b.records[inB[next]];
        x.matched = y.matched = true;
        if (a.Text(x) != b.Text(y))
            report.Layout(Where(a, x) + " and " + Where(b, y) + ": " +
                          (x.type == record_type::kData && x.count ? Range(x) : Describe(a, x)) +
                          " alike, lines differ in " + HowLinesDiffer(a.Text(x), b.Text(y)));
    }
    for (const auto& [self, other] : {std::pair<Image*, Image*>{&a, &b}, {&b, &a}})
        for (const Kept& x : self->records) {
            if (x.matched) continue;
            if (x.type == record_type::kData) {
                if (x.count == 0 || !SameBytes(*self, *other, x)) continue;
                report.Layout(Where(*self, x) + ": " + Range(x) + " holds the same bytes as " +
                              other->name + ", which has no record of just these addresses");
            } else {
                report.Layout(Where(*self, x) + ": " + Describe(*self, x) +
                              " has none like it in " + other->name);
            }
        }
}

} // namespace

int Diff(const std::string& a, const std::string& b, bool layout) {
    Image x, y;
    if (const int r = Read(a, layout, x)) return r;
    if (const int r = Read(b, layout, y)) return r;
    Report report(x, y);
    CompareBytes(x, y, report);
    if (layout) CompareLayout(x, y, report);
    bool differ = false;
    int error = 0;
    if (!report.Finish(differ, error)) {
        std::fprintf(stderr, "tolvanhex: cannot write standard output: %s\n",
                     std::strerror(error ? error : EIO));
        return kCannotWrite;
    }
    return differ ? kDiffDiffer : kDiffSame;
}

} // namespace tolvanhex
