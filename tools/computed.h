// The checksums patches write (@ADDRESS=crc32:START-END and the like), computed over the bytes
// the file holds once every plain patch of the command is in, one after the other in the order
// given, so that a later one can cover an earlier one's value.
//
//     ComputedPatches computed(patches);    // every patch; only the computed ones count here
//     computed.Check(patches, which)                 // refused before reading: a value inside its
//     range pass 1: computed.Note(record, line, offset) for every data record, in file order
//     computed.Compute(patches, which)      // fills in each computed patch's bytes
#pragma once

#include "tools/hex_stream.h"
#include "tools/patch.h"
#include "tools/sparse_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvanhex {

class ComputedPatches {
  public:
    explicit ComputedPatches(const std::vector<Patch>& patches);

    bool Empty() const { return m_ranges.empty(); }

    // Empty, or why patches[which] can never be applied: its own bytes lie inside its range, or
    // its range holds bytes of a computed patch after it (its value would be stale).
    std::string Check(const std::vector<Patch>& patches, std::size_t& which) const;

    // Each data record in file order; offset counts its first byte among all data bytes.
    void Note(const Record& record, std::uint64_t line, std::uint64_t offset);

    // After the last Note: applies the plain patches over the bytes noted, then computes each
    // computed patch's value into its bytes, in order. Empty, or why patches[which] cannot be
    // computed (a gap in its range without fill=, an address held twice).
    std::string Compute(std::vector<Patch>& patches, std::size_t& which);

  private:
    struct Range {
        std::size_t patch; // its index among the patches
        std::uint64_t first, last;
        SparseImage bytes;
    };
    std::vector<Range> m_ranges;
};

} // namespace tolvanhex
