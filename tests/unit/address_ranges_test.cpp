// The merged address ranges behind the overlap checks: ranges that touch or overlap become one,
// and adding a range names the first part of it that was held already.
#include "tools/address_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

using tolvanhex::AddressRanges;
using Ranges = std::map<std::uint64_t, std::uint64_t>;

struct RangesCase {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> adds; // start, length, in this order
    Ranges merged;
    // What the last add reports as held already: start and end, equal when none.
    std::uint64_t heldStart, heldEnd;
};

class AddressRangesTable : public ::testing::TestWithParam<RangesCase> {};

TEST_P(AddressRangesTable, MergesAndNamesTheFirstHeldPart) {
    const RangesCase& c = GetParam();
    AddressRanges ranges;
    AddressRanges::Range held{};
    for (auto [start, length] : c.adds)
        held = ranges.Add(start, length);
    EXPECT_EQ(ranges.Merged(), c.merged);
    if (c.heldStart == c.heldEnd) {
        EXPECT_EQ(held.end, held.start) << "held [" << held.start << ", " << held.end << ")";
    } else {
        EXPECT_EQ(held.start, c.heldStart);
        EXPECT_EQ(held.end, c.heldEnd);
    }
}

// The last range added decides most cases; the ones before it set up where it lands, in an
// order that makes it take up where the previous add ended (the quick path) or not.
INSTANTIATE_TEST_SUITE_P(
    Adds, AddressRangesTable,
    ::testing::Values(
        RangesCase{"InOrder", {{0, 4}, {4, 4}, {8, 4}}, {{0, 12}}, 0, 0},
        RangesCase{"EmptyAddsNothing", {{0, 4}, {9, 0}}, {{0, 4}}, 0, 0},
        RangesCase{"Apart", {{0, 4}, {5, 4}}, {{0, 4}, {5, 9}}, 0, 0},
        // Taking up where the last one ended and reaching the start of the next: all is one.
        RangesCase{"ContinuesUpToTheNext", {{8, 4}, {0, 4}, {4, 4}}, {{0, 12}}, 0, 0},
        // Taking up where the last one ended and running into the next: held from there.
        RangesCase{"ContinuesIntoTheNext", {{8, 4}, {0, 4}, {4, 6}}, {{0, 12}}, 8, 10},
        RangesCase{"ContinuesBeforeTheNext", {{10, 2}, {0, 4}, {4, 2}}, {{0, 6}, {10, 12}}, 0, 0},
        // Not after the last one added, touching one before it or after it.
        RangesCase{"TouchesTheOneBefore", {{0, 4}, {10, 2}, {4, 2}}, {{0, 6}, {10, 12}}, 0, 0},
        RangesCase{"TouchesTheOneAfter", {{10, 2}, {0, 4}, {6, 4}}, {{0, 4}, {6, 12}}, 0, 0},
        RangesCase{"FillsAGap", {{0, 4}, {8, 4}, {20, 1}, {4, 4}}, {{0, 12}, {20, 21}}, 0, 0},
        // Over several held ranges, only the first held part is named.
        RangesCase{"OverSeveral", {{2, 2}, {6, 2}, {0, 10}}, {{0, 10}}, 2, 4},
        RangesCase{"InsideOne", {{0, 16}, {20, 1}, {4, 2}}, {{0, 16}, {20, 21}}, 4, 6},
        RangesCase{"SameAgain", {{0, 4}, {0, 4}}, {{0, 4}}, 0, 4},
        RangesCase{
            "UpToTheTop", {{0xFFFFFFF0, 8}, {0xFFFFFFF8, 8}}, {{0xFFFFFFF0, 0x100000000}}, 0, 0}),
    [](const ::testing::TestParamInfo<RangesCase>& info) { return info.param.name; });

} // namespace
