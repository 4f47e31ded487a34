// The bytes a checksum's range and diff's images hold, gathered from records in any order:
// against a plain map of address to byte, for records in order, out of order, following on,
// leaving gaps and overlapping, with plain patches laid over them by address and by offset.
#include "tools/sparse_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using tolvanhex::SparseImage;

struct Piece {
    std::uint64_t address;
    std::vector<std::uint8_t> bytes;
    std::uint64_t line;
    std::uint64_t offset;
};

// Pieces applied in file order, each over the ones before it.
std::map<std::uint64_t, std::uint8_t> Reference(const std::vector<Piece>& pieces, bool& twice) {
    std::map<std::uint64_t, std::uint8_t> bytes;
    twice = false;
    for (const Piece& p : pieces)
        for (std::size_t i = 0; i < p.bytes.size(); ++i) {
            twice |= bytes.count(p.address + i) != 0;
            bytes[p.address + i] = p.bytes[i];
        }
    return bytes;
}

TEST(SparseImage, HoldsWhatAPlainMapHoldsForRecordsInAnyOrder) {
    std::mt19937 random(26);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Records of 1 to 32 bytes that mostly follow on, sometimes leave a gap, sometimes go
        // back over earlier addresses; shuffled in some rounds.
        std::vector<Piece> pieces;
        std::uint64_t address = 0xFFFFFF00u + (random() % 512), offset = 0;
        for (int i = 0, n = 1 + static_cast<int>(random() % 12); i < n; ++i) {
            Piece p{address, std::vector<std::uint8_t>(1 + random() % 32), std::uint64_t(i + 1),
                    offset};
            for (auto& b : p.bytes)
                b = static_cast<std::uint8_t>(random());
            const unsigned kind = random() % 8;
            if (kind == 0) p.address += 1 + random() % 40;                                 // a gap
            if (kind == 1) p.address -= std::min<std::uint64_t>(p.address, random() % 40); // back
            address = p.address + p.bytes.size();
            offset += p.bytes.size();
            pieces.push_back(p);
        }
        if (round % 3 == 0) std::shuffle(pieces.begin(), pieces.end(), random);

        // Two patches over it, by address and by offset, applied as the pieces are.
        std::vector<std::uint8_t> byAddress(1 + random() % 20), byOffset(1 + random() % 20);
        for (auto& b : byAddress)
            b = static_cast<std::uint8_t>(random());
        for (auto& b : byOffset)
            b = static_cast<std::uint8_t>(random());
        const std::uint64_t at = pieces[random() % pieces.size()].address + random() % 8;
        const std::uint64_t from = random() % (offset + 4);
        std::vector<Piece> patched = pieces;
        for (Piece& p : patched)
            for (std::size_t i = 0; i < p.bytes.size(); ++i) {
                if (p.address + i >= at && p.address + i < at + byAddress.size())
                    p.bytes[i] = byAddress[p.address + i - at];
                if (p.offset + i >= from && p.offset + i < from + byOffset.size())
                    p.bytes[i] = byOffset[p.offset + i - from];
            }
        bool twice = false;
        const auto expected = Reference(patched, twice);

        SparseImage image;
        for (const Piece& p : pieces)
            image.Add(p.address, p.bytes.data(), static_cast<std::uint32_t>(p.bytes.size()), p.line,
                      p.offset);
        image.Overlay(false, at, byAddress);
        image.Overlay(true, from, byOffset);
        image.Finish();

        EXPECT_EQ(image.HeldTwice(), twice);
        std::map<std::uint64_t, std::uint8_t> held;
        std::uint64_t lastEnd = 0;
        for (const SparseImage::Run& run : image.Runs()) {
            // Runs are by address, disjoint and never adjacent: a gap lies between any two.
            EXPECT_GT(run.start, lastEnd == 0 ? 0 : lastEnd) << "runs touch or overlap";
            EXPECT_FALSE(run.bytes.empty());
            for (std::size_t i = 0; i < run.bytes.size(); ++i)
                held[run.start + i] = run.bytes[i];
            lastEnd = run.end();
        }
        ASSERT_EQ(held, expected);
        for (const auto& [a, b] : expected) {
            ASSERT_NE(image.At(a), nullptr) << a;
            EXPECT_EQ(*image.At(a), b) << a;
        }
        EXPECT_EQ(image.At(expected.begin()->first - 1), nullptr);
        EXPECT_EQ(image.At(expected.rbegin()->first + 1), nullptr);
    }
}

} // namespace
