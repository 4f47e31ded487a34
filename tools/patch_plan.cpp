/*
 * Works out which bytes of which records the patches change, without holding the file. The
 * constructor sorts the patches into two indexes, by address and by offset; Touching asks them
 * which patches overlap a record and serves both passes. Note stores the overlaps as runs, Refusal
 * checks the runs for gaps and double holders, and Apply finds the overlaps afresh and copies the
 * bytes in. Both passes count data bytes in m_offset, so Rewind must come between them.
 */
#include "tools/patch_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tolvanhex {

namespace {

constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;

std::string Hex(std::uint64_t v) {
    char buf[24];
    // Four digits for a 16-bit address, eight for any other.
    std::snprintf(buf, sizeof buf, v > 0xFFFF ? "0x%08llX" : "0x%04llX",
                  static_cast<unsigned long long>(v));
    return buf;
}

struct Touch {
    std::size_t patch;
    std::uint64_t lo, hi;
    std::uint32_t index; // the data byte of the record at lo
};

} // namespace

// Goes backwards from the last patch starting below hi and stops once no earlier one reaches past
// lo. For patches [0,100), [10,12) and [50,60), maxEnd is 100 throughout; a query for [20,30)
// skips the third but passes on the second as well as the first. So f may get a patch that does
// not overlap, and callers test for that.
template <typename F>
void PatchPlan::Index::ForEach(std::uint64_t lo, std::uint64_t hi, F&& f) const {
    std::size_t k =
        static_cast<std::size_t>(std::lower_bound(start.begin(), start.end(), hi) - start.begin());
    while (k > 0) {
        --k;
        if (maxEnd[k] <= lo) break;
        f(order[k]);
    }
}

PatchPlan::PatchPlan(std::vector<Patch> patches) : m_patches(std::move(patches)) {
    for (Index* index : {&m_byAddress, &m_byOffset}) {
        const bool byAddress = index == &m_byAddress;
        for (std::size_t i = 0; i < m_patches.size(); ++i)
            if (m_patches[i].byAddress == byAddress && !m_patches[i].bytes.empty())
                index->order.push_back(i);
        std::stable_sort(
            index->order.begin(), index->order.end(),
            [&](std::size_t a, std::size_t b) { return m_patches[a].where < m_patches[b].where; });
        std::uint64_t reach = 0;
        for (std::size_t i : index->order) {
            index->start.push_back(m_patches[i].where);
            // The running maximum, not the patch's own end: a long early patch may reach past
            // shorter ones that start after it.
            reach = std::max(reach, End(i));
            index->maxEnd.push_back(reach);
        }
    }
}

// Calls f with the patch's index, the overlap [a, b) in addresses or offsets, and where a lies in
// the record's data. The offset is that of the record's first data byte, so callers pass it from
// before the record is counted.
template <typename F> void PatchPlan::Touching(const Record& r, std::uint64_t offset, F&& f) const {
    if (!m_byAddress.order.empty()) {
        AddressPiece pieces[2];
        const int n = r.Pieces(pieces);
        for (int k = 0; k < n; ++k) {
            const std::uint64_t lo = pieces[k].address, hi = lo + pieces[k].length;
            m_byAddress.ForEach(lo, hi, [&](std::size_t i) {
                const std::uint64_t a = std::max(lo, m_patches[i].where);
                const std::uint64_t b = std::min(hi, End(i));
                // A piece need not start at the record's first byte, so pieces[k].first is added
                // to the distance into the piece.
                if (a < b) f(i, a, b, static_cast<std::uint32_t>(pieces[k].first + (a - lo)));
            });
        }
    }
    // Only data records count towards offsets; other types can be met by address patches alone.
    if (r.type == record_type::kData && !m_byOffset.order.empty()) {
        const std::uint64_t lo = offset, hi = offset + r.count;
        m_byOffset.ForEach(lo, hi, [&](std::size_t i) {
            const std::uint64_t a = std::max(lo, m_patches[i].where);
            const std::uint64_t b = std::min(hi, End(i));
            if (a < b) f(i, a, b, static_cast<std::uint32_t>(a - lo));
        });
    }
}

void PatchPlan::Note(const Line& line) {
    const Record& r = line.record;
    const bool data = r.type == record_type::kData;
    // Records of the types that give addresses or a start have no bytes a patch could take; one
    // of an unknown type is noted only to say so when a patch would fall into it.
    if (!data && r.type <= record_type::kStartLinear) return;
    if (!m_patches.empty()) {
        Touching(r, m_offset,
                 [&](std::size_t i, std::uint64_t lo, std::uint64_t hi, std::uint32_t) {
                     if (!data && !m_patches[i].byAddress) return;
                     m_runs.push_back(
                         {lo, hi, line.number, static_cast<std::uint32_t>(i), data, r.type});
                 });
    }
    if (data) {
        // Counted after Touching, which needs the record's starting offset. m_dataBytes runs
        // alongside because Refusal needs the total, which Rewind leaves alone.
        m_offset += r.count;
        m_dataBytes += r.count;
    }
}

std::string PatchPlan::Refusal(std::size_t& which) const {
    std::vector<const Run*> runs;
    runs.reserve(m_runs.size());
    for (const Run& run : m_runs)
        runs.push_back(&run);
    // By patch, then address, then line: of several records holding an address, the first two
    // in the file are named.
    std::sort(runs.begin(), runs.end(), [](const Run* a, const Run* b) {
        if (a->patch != b->patch) return a->patch < b->patch;
        return a->lo != b->lo ? a->lo < b->lo : a->line < b->line;
    });
    auto next = runs.begin();
    for (std::size_t i = 0; i < m_patches.size(); ++i) {
        // Set before each check, so that any return with a message names the right patch; it means
        // nothing when the result is empty.
        which = i;
        const Patch& p = m_patches[i];
        // The runs are sorted by patch, so those of patch i are the stretch from first to next,
        // empty if no record touched it.
        const auto first = next;
        while (next != runs.end() && (*next)->patch == i)
            ++next;
        const std::uint64_t end = End(i);
        if (!p.byAddress) {
            // The total is enough here: data bytes are numbered without gaps, so an offset below
            // it lies in exactly one data record.
            if (end > m_dataBytes)
                return "runs past the last data byte: bytes " + std::to_string(p.where) + " to " +
                       std::to_string(end - 1) + " of " + std::to_string(m_dataBytes) +
                       " data bytes";
            continue;
        }
        // Four bytes at 0xFFFFFFFE would end at 0x100000002: refused, not wrapped round to address
        // 0.
        if (end > kAddressSpace)
            return "runs past address 0xFFFFFFFF: " + std::to_string(p.bytes.size()) +
                   " bytes from " + Hex(p.where);
        // Explains an address no data record holds, naming the record of another type that covers
        // it if one does.
        const auto gap = [&](std::uint64_t at) {
            for (auto it = first; it != next; ++it)
                if (!(*it)->data && (*it)->lo <= at && at < (*it)->hi) {
                    char type[8];
                    std::snprintf(type, sizeof type, "%02X", (*it)->type);
                    return "address " + Hex(at) + " lies in a record of type " + type + " (line " +
                           std::to_string((*it)->line) +
                           "), which is kept as it stands: no data record holds it";
                }
            return "no data record holds address " + Hex(at);
        };
        // cursor is the next address still to be held, and coverHi the end of what data records
        // hold so far. For a patch over [0x10E, 0x112), runs [0x10E, 0x110) and [0x110, 0x112)
        // bring cursor to end and pass. A second run starting at 0x111 instead leaves 0x110 in a
        // gap; one starting at 0x10F is held twice.
        std::uint64_t cursor = p.where, coverHi = p.where, coverLine = 0;
        for (auto it = first; it != next; ++it) {
            const Run& run = **it;
            if (!run.data) continue;
            if (run.lo > cursor) return gap(cursor);
            if (run.lo < coverHi)
                return "address " + Hex(run.lo) + " is held by two records (lines " +
                       std::to_string(std::min(coverLine, run.line)) + " and " +
                       std::to_string(std::max(coverLine, run.line)) + ")";
            coverHi = run.hi;
            coverLine = run.line;
            cursor = run.hi;
        }
        // Catches a patch whose tail, or whole range, no data record holds.
        if (cursor < end) return gap(cursor);
    }
    return {};
}

// Does not advance m_offset, so it must be asked before Apply counts the same record.
bool PatchPlan::Touches(const Record& r) const {
    if (m_patches.empty() || r.type != record_type::kData) return false;
    bool touched = false;
    Touching(r, m_offset,
             [&](std::size_t, std::uint64_t, std::uint64_t, std::uint32_t) { touched = true; });
    return touched;
}

bool PatchPlan::Apply(const Record& r, std::uint8_t* data) {
    const std::uint64_t offset = m_offset;
    // Counted even when no patch touches the record: leaving out a call for any data record would
    // shift every later patch by offset.
    if (r.type == record_type::kData) m_offset += r.count;
    if (m_patches.empty() || r.type != record_type::kData) return false;
    Touch touches[8];
    std::vector<Touch> more;
    std::size_t n = 0;
    Touching(r, offset, [&](std::size_t i, std::uint64_t lo, std::uint64_t hi, std::uint32_t at) {
        if (n < std::size(touches))
            touches[n++] = {i, lo, hi, at};
        else
            more.push_back({i, lo, hi, at});
    });
    if (n == 0) return false;
    more.insert(more.begin(), touches, touches + n);
    // The patches in the order given, so that a later one wins.
    std::sort(more.begin(), more.end(),
              [](const Touch& a, const Touch& b) { return a.patch < b.patch; });
    // Reached only when a patch touches the record, so on false data is left unwritten. It needs
    // room for r.count bytes.
    std::memcpy(data, r.data, r.count);
    for (const Touch& t : more) {
        const Patch& p = m_patches[t.patch];
        // A patch may begin before the record: for one at 0x10E with 4 bytes and a record at
        // 0x110, lo is 0x110, so its bytes 2 and 3 go to index 0.
        std::memcpy(data + t.index, p.bytes.data() + (t.lo - p.where),
                    static_cast<std::size_t>(t.hi - t.lo));
    }
    return true;
}

} // namespace tolvanhex
