#include "tools/sparse_image.h"

#include <algorithm>

namespace tolvanhex {

void SparseImage::Add(std::uint64_t address, const std::uint8_t* data, std::uint32_t n,
                      std::uint64_t line, std::uint64_t offset) {
    if (n == 0) return;
    // Records that carry on where the last one ended, in address and in file order alike (the
    // usual file), make one piece.
    if (!m_pieces.empty()) {
        Piece& last = m_pieces.back();
        if (last.address + last.length == address && last.offset + last.length == offset) {
            last.length += n;
            last.lastLine = line;
            m_bytes.insert(m_bytes.end(), data, data + n);
            return;
        }
    }
    m_pieces.push_back({address, m_bytes.size(), n, line, line, offset});
    m_bytes.insert(m_bytes.end(), data, data + n);
}

void SparseImage::Overlay(bool byOffset, std::uint64_t where,
                          const std::vector<std::uint8_t>& bytes) {
    const std::uint64_t end = where + bytes.size();
    for (const Piece& p : m_pieces) {
        const std::uint64_t from = byOffset ? p.offset : p.address;
        const std::uint64_t lo = std::max(from, where);
        const std::uint64_t hi = std::min(from + p.length, end);
        for (std::uint64_t k = lo; k < hi; ++k)
            m_bytes[p.at + (k - from)] = bytes[k - where];
    }
}

void SparseImage::Finish() {
    m_runs.clear();
    if (m_pieces.size() == 1) {
        // All of it in one stretch: its bytes become the run's as they are.
        m_runs.push_back({m_pieces[0].address, std::move(m_bytes)});
        m_pieces.clear();
        m_bytes = {};
        return;
    }
    // The runs' places first, from the pieces by address; then each piece's bytes in file
    // order, so that where two hold an address the later one's byte stays.
    std::vector<std::size_t> order(m_pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return m_pieces[a].address < m_pieces[b].address;
    });
    std::vector<std::uint64_t> ends; // of each run, while it grows
    const Piece* before = nullptr;   // the piece that came last in address order
    for (std::size_t i : order) {
        const Piece& p = m_pieces[i];
        if (!m_runs.empty() && p.address <= ends.back()) {
            if (p.address < ends.back() && !m_twice) {
                m_twice = true;
                m_twiceAddress = p.address;
                // The piece before it holds the address when it reaches that far; its line is
                // known when it is one record's.
                const bool known = before->address + before->length > p.address &&
                                   before->line == before->lastLine;
                m_twiceLines[0] = known ? std::min(before->line, p.line) : 0;
                m_twiceLines[1] = known ? std::max(before->line, p.line) : p.line;
            }
            ends.back() = std::max(ends.back(), p.address + p.length);
        } else {
            m_runs.push_back({p.address, {}});
            ends.push_back(p.address + p.length);
        }
        before = &p;
    }
    for (std::size_t r = 0; r < m_runs.size(); ++r)
        m_runs[r].bytes.resize(ends[r] - m_runs[r].start);
    for (const Piece& p : m_pieces) {
        auto run = std::upper_bound(m_runs.begin(), m_runs.end(), p.address,
                                    [](std::uint64_t a, const Run& r) { return a < r.start; });
        --run;
        std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(p.at),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(p.at + p.length),
                  run->bytes.begin() + static_cast<std::ptrdiff_t>(p.address - run->start));
    }
    m_pieces.clear();
    m_pieces.shrink_to_fit();
    m_bytes.clear();
    m_bytes.shrink_to_fit();
}

const std::uint8_t* SparseImage::At(std::uint64_t address) const {
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), address,
                               [](std::uint64_t a, const Run& r) { return a < r.start; });
    if (it == m_runs.begin()) return nullptr;
    --it;
    return address < it->end() ? &it->bytes[address - it->start] : nullptr;
}

std::uint8_t* SparseImage::At(std::uint64_t address) {
    return const_cast<std::uint8_t*>(static_cast<const SparseImage*>(this)->At(address));
}

} // namespace tolvanhex
