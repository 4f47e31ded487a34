// Carrying a saved button list over to a newer resource layout, and the layout fingerprint.
#include "workspace_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace workspace;
using workspace_test::kStandardLayout;

// The standard layout with a command left out, as an older build shipped it.
std::vector<UINT> Without(std::vector<UINT> layout, UINT command) {
    // Erases every match, so a command of 0 would strip all separators. The list is taken by
    // value, which leaves the caller's layout whole.
    std::erase(layout, command);
    return layout;
}

// The difference between savedFrom and current shows what the resource gained or lost; the
// difference between savedFrom and saved shows what the user did.
struct ReconcileCase {
    const char* what;
    std::vector<UINT> saved; // the user's list; a command above 0x80000000 is hidden
    // The resource layout at the time the list was saved.
    std::vector<UINT> savedFrom;
    std::vector<UINT> current;
    std::vector<UINT> expected;
};

// The top bit marks a hidden button, which leaves the lower 31 bits for the command.
constexpr UINT kHidden = 0x80000000u;

// Splits the mark from the command: 57600 | kHidden becomes {57600, false}, and a separator 0
// becomes {0, true}.
Layout ToLayout(const std::vector<UINT>& ids) {
    Layout layout;
    for (UINT id : ids)
        layout.push_back({id & ~kHidden, (id & kHidden) == 0});
    return layout;
}

// A command is brought in only if it is in current but in neither savedFrom nor the user's list,
// and it is placed after the command before it in current. With saved 57601 57600, savedFrom 57600
// 57601 and current 57600 57603 57601, the new 57603 follows 57600 and so ends up last.
TEST(ReconcileLayout, CarriesTheUsersListOverToTheCurrentLayout) {
    const auto def = workspace_test::TolvanDefinition();
    const std::vector<UINT> S = kStandardLayout;
    const ReconcileCase cases[] = {
        {"an unchanged layout keeps the list as it is",
         {57603, 0, 57600, 57604},
         S,
         S,
         {57603, 0, 57600, 57604}},
        {"a command new in the resource comes in after its neighbour", Without(S, ID_EDIT_COPY),
         Without(S, ID_EDIT_COPY), S, S},
        {"a new first command of a group comes in after the separator", Without(S, ID_EDIT_CUT),
         Without(S, ID_EDIT_CUT), S, S},
        {"a new first command comes in before its follower", Without(S, ID_FILE_NEW),
         Without(S, ID_FILE_NEW), S, S},
        {"a new group at the end brings its separator",
         {57600, 57601, 57603},
         {57600, 57601, 57603},
         {57600, 57601, 57603, 0, 57607, 57664},
         {57600, 57601, 57603, 0, 57607, 57664}},
        {"a new group at the front brings its separator",
         {57607, 57664},
         {57607, 57664},
         {57600, 57601, 0, 57607, 57664},
         {57600, 57601, 0, 57607, 57664}},
        {"a command the program no longer has goes",
         {57600, 57605, 57601},
         {57600, 57605, 57601},
         {57600, 57601},
         {57600, 57601}},
        {"a command the resource dropped goes though the menus still have it",
         {57600, 57609, 57601},
         {57600, 57609, 57601},
         {57600, 57601},
         {57600, 57601}},
        {"a command the user added stays when the resource drops nothing of it",
         {57600, 57609, 57601},
         {57600, 57601},
         {57600, 57601},
         {57600, 57609, 57601}},
        {"a command the user removed stays removed",
         {57600},
         {57600, 57601},
         {57600, 57601, 57603},
         {57600, 57603}},
        {"a command new in the resource that the user already placed is not doubled",
         {57603, 57600},
         {57600},
         {57600, 57603},
         {57603, 57600}},
        {"the new command follows the user's move of its neighbour",
         {57601, 57600},
         {57600, 57601},
         {57600, 57603, 57601},
         {57601, 57600, 57603}},
        {"with its neighbours gone the new command goes to the end",
         {57664},
         {57600, 57601},
         {57600, 57603, 57601},
         {57664, 57603}},
        {"hidden buttons stay hidden; new ones show",
         {57600 | kHidden, 57601},
         {57600, 57601},
         {57600, 57603, 57601},
         {57600 | kHidden, 57603, 57601}},
        {"several new commands in a row keep their order",
         {57600},
         {57600},
         {57600, 57601, 57603, 57604},
         {57600, 57601, 57603, 57604}},
        {"the user's separators stay",
         {57600, 0, 0, 57601},
         {57600, 57601},
         {57600, 57601},
         {57600, 0, 0, 57601}},
    };
    for (const ReconcileCase& c : cases) {
        const Layout got = ReconcileLayout(ToLayout(c.saved), c.savedFrom, c.current, def);
        // Layout entries carry visibility too, so a button that lost its hidden state would fail
        // here.
        EXPECT_EQ(got, ToLayout(c.expected)) << c.what;
    }
}

TEST(LayoutFingerprint, ChangesWithEveryChangeOfTheLayout) {
    // The variants differ from the standard layout by one missing command, two swapped commands,
    // an extra separator at the end and a missing separator. The empty layout and a lone separator
    // must differ as well.
    const std::vector<std::vector<UINT>> layouts = {
        kStandardLayout,
        Without(kStandardLayout, ID_EDIT_COPY),
        {57601, 57600, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664},
        {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664, 0},
        {57600, 57601, 57603, 57635, 57634, 57637, 0, 57607, 57664},
        {},
        {0},
    };
    std::set<std::string> seen;
    for (const auto& layout : layouts) {
        const std::string fingerprint = LayoutFingerprint(layout);
        // The length is fixed at 16 characters, even for the empty layout.
        EXPECT_EQ(fingerprint.size(), 16u);
        // The fingerprint is stored and compared on a later run, so the same layout must give the
        // same text again.
        EXPECT_EQ(fingerprint, LayoutFingerprint(layout));
        seen.insert(fingerprint);
    }
    // A set drops duplicates, so equal sizes mean that no two layouts share a fingerprint.
    EXPECT_EQ(seen.size(), layouts.size());
}

} // namespace
