// The addresses a file's data records hold, merged into disjoint ranges: memory grows with the
// number of ranges, not with the file. Adding a range says which part of it was held already.
#pragma once

#include <cstdint>
#include <map>

namespace tolvanhex {

class AddressRanges {
  public:
    // A range of addresses, end excluded (so 0xFFFFFFFF can be the last one held).
    struct Range {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
    };

    // Adds [start, start + length). Returns the first part of it that was held already as a
    // range of length 0 when none was. (Only the first such part: a record overlapping
    // several earlier ranges is named once.)
    Range Add(std::uint64_t start, std::uint64_t length);

    // The merged ranges, by address: start -> end.
    const std::map<std::uint64_t, std::uint64_t>& Merged() const { return m_ranges; }
    bool Empty() const { return m_ranges.empty(); }

  private:
    std::map<std::uint64_t, std::uint64_t> m_ranges;
    // The range the last one was added to: records come mostly in address order, each one
    // taking up where the one before it ended.
    std::map<std::uint64_t, std::uint64_t>::iterator m_last = m_ranges.end();
};

} // namespace tolvanhex
