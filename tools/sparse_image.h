// The bytes a file holds at each address, gathered from its data records in any order: memory
// grows with the bytes held, never with the span of addresses between them.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvanhex {

class SparseImage {
  public:
    // One stretch of consecutive addresses held, with its bytes.
    struct Run {
        std::uint64_t start = 0;
        std::vector<std::uint8_t> bytes;
        std::uint64_t end() const { return start + bytes.size(); }
    };

    // Notes n bytes at consecutive addresses from address; line names where, in messages, and
    // offset counts where the first one lies among the file's data bytes in file order (records
    // that follow on in both are held as one piece, so a caller that gives no true offset pays
    // a piece for each record).
    void Add(std::uint64_t address, const std::uint8_t* data, std::uint32_t n, std::uint64_t line,
             std::uint64_t offset);

    // Before Finish: writes bytes over what was added, at consecutive addresses from where, or
    // with byOffset at consecutive offsets; what no Add covered is left out.
    void Overlay(bool byOffset, std::uint64_t where, const std::vector<std::uint8_t>& bytes);

    // After the last Add: the runs are made, by address. Where two records hold an address, the
    // one later in the file gives its byte.
    void Finish();

    const std::vector<Run>& Runs() const { return m_runs; }
    // The byte at address, or nullptr when none is held there (after Finish).
    const std::uint8_t* At(std::uint64_t address) const;
    std::uint8_t* At(std::uint64_t address);

    // The first address two records hold, and their lines (after Finish); the first line is 0
    // when it is not known (the earlier holder lay in a stretch of several records).
    bool HeldTwice() const { return m_twice; }
    std::uint64_t TwiceAddress() const { return m_twiceAddress; }
    std::uint64_t TwiceLines(std::uint64_t& second) const {
        second = m_twiceLines[1];
        return m_twiceLines[0];
    }

  private:
    struct Piece {
        std::uint64_t address;
        std::size_t at; // in m_bytes
        std::uint64_t length;
        std::uint64_t line;     // of its first record
        std::uint64_t lastLine; // of its last record
        std::uint64_t offset;
    };
    std::vector<std::uint8_t> m_bytes;
    std::vector<Piece> m_pieces;
    std::vector<Run> m_runs;
    bool m_twice = false;
    std::uint64_t m_twiceAddress = 0;
    std::uint64_t m_twiceLines[2] = {0, 0};
};

} // namespace tolvanhex
