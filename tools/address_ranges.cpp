/*
 * Keeps the ranges in a map so that no two overlap or touch. Add extends the last range in place
 * when it can, and otherwise absorbs every range the new one reaches.
 */
#include "tools/address_ranges.h"

#include <algorithm>
#include <iterator>

namespace tolvanhex {

AddressRanges::Range AddressRanges::Add(std::uint64_t start, std::uint64_t length) {
    if (length == 0) return {};
    const std::uint64_t end = start + length;
    if (m_last != m_ranges.end() && m_last->second == start) {
        const auto next = std::next(m_last);
        if (next == m_ranges.end() || next->first > end) {
            m_last->second = end;
            return {};
        }
    }
    // The first range that ends at or after start (it may touch or overlap the new one).
    auto it = m_ranges.upper_bound(start);
    if (it != m_ranges.begin() && std::prev(it)->second >= start) --it;
    Range held{};
    std::uint64_t lo = start, hi = end;
    // With 10-20 and 30-40 held (ends excluded), adding 15-35 returns 15-20, and the merged range
    // 10-40 replaces both.
    while (it != m_ranges.end() && it->first <= end) {
        const std::uint64_t a = std::max(start, it->first), b = std::min(end, it->second);
        if (a < b && held.end == held.start) held = {a, b};
        lo = std::min(lo, it->first);
        hi = std::max(hi, it->second);
        it = m_ranges.erase(it);
    }
    m_last = m_ranges.emplace_hint(it, lo, hi);
    return held;
}

} // namespace tolvanhex
