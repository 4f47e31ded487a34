/*
 * Fills in the patches whose value is a checksum over a range of addresses. The constructor picks
 * them out and stores their indexes, so the later calls need the same patches in the same order.
 * Check can refuse them before a record is read, Note gathers the part of each data record that
 * falls in a range, and Compute lays the plain patches over those bytes and works out the values
 * in order. Each range has its own SparseImage, so ranges may overlap.
 */
#include "tools/computed.h"

#include "tools/checksums.h"

#include <algorithm>
#include <cstdio>

namespace tolvanhex {

namespace {

std::string Hex8(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

} // namespace

ComputedPatches::ComputedPatches(const std::vector<Patch>& patches) {
    for (std::size_t i = 0; i < patches.size(); ++i)
        if (patches[i].computed)
            m_ranges.push_back({i, patches[i].computed->first, patches[i].computed->last, {}});
}

std::string ComputedPatches::Check(const std::vector<Patch>& patches, std::size_t& which) const {
    const auto end = [&](const Range& r) { // one past its value's last byte
        return patches[r.patch].where + patches[r.patch].computed->checksum->width;
    };
    for (std::size_t k = 0; k < m_ranges.size(); ++k) {
        const Range& r = m_ranges[k];
        const Patch& p = patches[r.patch];
        which = r.patch;
        // With a range 0x100-0x1FF, a 4-byte value at 0x1FE ends at 0x202 and is refused, while
        // one at 0x200 passes.
        if (p.where <= r.last && end(r) > r.first)
            return "its own bytes " + Hex8(p.where) + "-" + Hex8(end(r) - 1) +
                   " lie inside the range " + Hex8(r.first) + "-" + Hex8(r.last) +
                   " it is computed over";
        // A value written after this one is computed would leave it stale.
        for (std::size_t j = k + 1; j < m_ranges.size(); ++j) {
            const Patch& later = patches[m_ranges[j].patch];
            const std::uint64_t lo = std::max<std::uint64_t>(later.where, r.first);
            const std::uint64_t hi = std::min<std::uint64_t>(end(m_ranges[j]), r.last + 1);
            if (lo < hi)
                return "its range " + Hex8(r.first) + "-" + Hex8(r.last) + " holds the bytes " +
                       Hex8(lo) + "-" + Hex8(hi - 1) + " of " + later.text +
                       ", a checksum given after it: give that one first";
        }
    }
    return {};
}

void ComputedPatches::Note(const Record& record, std::uint64_t line, std::uint64_t offset) {
    AddressPiece pieces[2];
    const int n = record.Pieces(pieces);
    for (Range& r : m_ranges)
        for (int i = 0; i < n; ++i) {
            const AddressPiece& p = pieces[i];
            // Clips the piece to the range. A piece of 16 bytes at 0xF8 against a range from 0x100
            // gives lo 0x100 and skip 8, and the data pointer and the offset both move on by that
            // 8. The end is added in 64 bits, so a piece ending at 0xFFFFFFFF does not wrap to 0.
            const std::uint64_t lo = std::max<std::uint64_t>(p.address, r.first);
            const std::uint64_t hi =
                std::min<std::uint64_t>(std::uint64_t{p.address} + p.length, r.last + 1);
            if (lo >= hi) continue;
            const std::uint32_t skip = static_cast<std::uint32_t>(lo - p.address);
            r.bytes.Add(lo, record.data + p.first + skip, static_cast<std::uint32_t>(hi - lo), line,
                        offset + p.first + skip);
        }
}

// On a refusal, the computed patches before patches[which] already have their bytes filled in.
std::string ComputedPatches::Compute(std::vector<Patch>& patches, std::size_t& which) {
    for (Range& r : m_ranges) {
        for (const Patch& p : patches)
            if (!p.computed) r.bytes.Overlay(!p.byAddress, p.where, p.bytes);
        r.bytes.Finish();
    }
    for (std::size_t k = 0; k < m_ranges.size(); ++k) {
        Range& r = m_ranges[k];
        Patch& patch = patches[r.patch];
        const ComputedValue& value = *patch.computed;
        which = r.patch;
        if (r.bytes.HeldTwice()) {
            std::uint64_t second = 0;
            const std::uint64_t first = r.bytes.TwiceLines(second);
            return "address " + Hex8(r.bytes.TwiceAddress()) +
                   " in its range is held by two records (" +
                   (first ? "lines " + std::to_string(first) + " and "
                          : std::string("the second at line ")) +
                   std::to_string(second) + ")";
        }
        // The values computed before this one are in by now.
        for (std::size_t j = 0; j < k; ++j) {
            const Patch& done = patches[m_ranges[j].patch];
            // The earlier value may lie partly or wholly outside this range; bytes for which At
            // returns null are skipped.
            for (std::size_t b = 0; b < done.bytes.size(); ++b)
                if (std::uint8_t* at = r.bytes.At(done.where + b)) *at = done.bytes[b];
        }
        Checksum sum(value.checksum->kind);
        // next is the first address not yet counted. For a range 0x100-0x10F with one run
        // 0x104-0x107, 4 fill bytes go in, then the 4 held, and the last call of gap covers
        // 0x108-0x10F. This needs the runs in ascending order.
        std::uint64_t next = r.first;
        auto gap = [&](std::uint64_t upTo) -> std::string {
            if (upTo <= next) return {};
            if (!value.fill)
                return "no data record holds " + Hex8(next) + "-" + Hex8(upTo - 1) +
                       ", a gap in its range " + Hex8(r.first) + "-" + Hex8(r.last) +
                       " (,fill=XX counts a gap as that byte)";
            sum.Fill(*value.fill, upTo - next);
            return {};
        };
        for (const SparseImage::Run& run : r.bytes.Runs()) {
            if (std::string why = gap(run.start); !why.empty()) return why;
            sum.Update(run.bytes.data(), run.bytes.size());
            next = run.end();
        }
        if (std::string why = gap(r.last + 1); !why.empty()) return why;
        const auto bytes = sum.Bytes(value.bigEndian);
        // Bytes returns four bytes whatever the width; a 2-byte CRC keeps the first two.
        patch.bytes.assign(bytes.begin(), bytes.begin() + sum.Width());
    }
    return {};
}

} // namespace tolvanhex
