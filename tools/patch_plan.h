// Where the bytes of `tolvanhex patch` go in a file read as a stream (hex_stream.h): placed in
// a first pass over the records, checked, then applied record by record in a second pass.
//
//     PatchPlan plan(patches);                 // tools/patch.h: ParsePatch makes each one
//     pass 1: plan.Note(line) for every kRecord line, in file order
//     if (std::string why = plan.Refusal(which); !why.empty()) ... // patches[which] refused
//     plan.Rewind();
//     pass 2: for every data record, plan.Apply(record, bytes) gives its new bytes
//
// A patch by address (@ADDRESS) writes consecutive 32-bit addresses, in whichever data records
// hold them and in whatever file order those come; every address it covers must be held by
// exactly one data record. A patch by offset counts the data bytes of all data records in file
// order. Patches apply in the order given: where two cover the same byte, the later one wins.
// Memory: the patches' bytes, and one entry per record a patch touches.
#pragma once

#include "tools/hex_stream.h"
#include "tools/patch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvanhex {

class PatchPlan {
  public:
    explicit PatchPlan(std::vector<Patch> patches);

    // Pass 1: each record line, in file order.
    void Note(const Line& line);

    // After pass 1: empty when every patch can be applied; else why the first one that cannot
    // (in the order given) cannot, with its index in which.
    std::string Refusal(std::size_t& which) const;

    // Before pass 2.
    void Rewind() { m_offset = 0; }

    // Pass 2, each data record in file order: true when a patch touches it, with its new data
    // bytes (record.count of them) in data. The record's own data bytes are read only then.
    bool Apply(const Record& record, std::uint8_t* data);
    // Whether Apply would change the record that comes next (its data need not be decoded).
    bool Touches(const Record& record) const;

    std::uint64_t DataBytes() const { return m_dataBytes; }
    bool Empty() const { return m_patches.empty(); }
    const Patch& At(std::size_t i) const { return m_patches[i]; }
    // Between the passes: patch i's bytes, as many as it had (a computed value, once known).
    void SetBytes(std::size_t i, const std::vector<unsigned char>& bytes) {
        if (bytes.size() == m_patches[i].bytes.size()) m_patches[i].bytes = bytes;
    }

  private:
    // The patches of one kind, by start, with the largest end up to each one: those that
    // overlap [lo, hi) are found without looking at the rest.
    struct Index {
        std::vector<std::size_t> order; // patch indices by start
        std::vector<std::uint64_t> start, maxEnd;
        template <typename F> void ForEach(std::uint64_t lo, std::uint64_t hi, F&& f) const;
    };
    // A stretch of a patch that one record holds.
    struct Run {
        std::uint64_t lo, hi; // addresses (or offsets), hi excluded
        std::uint64_t line;
        std::uint32_t patch;
        bool data; // held by a data record; else lying in a record of an unknown type
        std::uint8_t type;
    };

    std::uint64_t End(std::size_t i) const {
        return m_patches[i].where + m_patches[i].bytes.size();
    }
    template <typename F> void Touching(const Record& r, std::uint64_t offset, F&& f) const;

    std::vector<Patch> m_patches;
    Index m_byAddress, m_byOffset;
    std::vector<Run> m_runs;
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_offset = 0;
};

} // namespace tolvanhex
