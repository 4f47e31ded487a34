// Toolbar contents: the standard toolbar from its resource, user toolbars 59432 to 59441 made,
// renamed, deleted and reset, buttons added, moved, removed, hidden and shown.
#include "workspace_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace workspace;
using workspace_test::kStandardLayout;

// Both ends are usable ids, so 59441 - 59432 + 1 = 10 user toolbars fit. A test that makes a
// single user toolbar gets kFirst, which leaves kLast free to stand for a toolbar that does not
// exist.
constexpr UINT kFirst = 59432;
constexpr UINT kLast = 59441;

// GoogleTest builds a new fixture for each test, so every test starts from an untouched set and
// none depends on the order they run in.
struct ToolbarsTest : ::testing::Test {
    ToolbarSet toolbars{workspace_test::SharedDefinition()};

    // The id must exist, because the result of Find is dereferenced unchecked. Hidden buttons are
    // in the list too; Shown() is the call that leaves them out.
    std::vector<UINT> Buttons(UINT id) const { return CommandsOf(toolbars.Find(id)->buttons); }
    std::vector<UINT> UserIds() const {
        // The ids stay in the order UserToolbars() gives them, so a comparison checks the order of
        // the toolbars as well as which ones exist.
        std::vector<UINT> ids;
        for (const Toolbar& t : toolbars.UserToolbars())
            ids.push_back(t.id);
        return ids;
    }
};

TEST_F(ToolbarsTest, TheStandardToolbarStartsAsResource129LaysItOut) {
    const Toolbar& standard = toolbars.Standard();
    EXPECT_EQ(standard.id, 59392u);
    EXPECT_EQ(standard.title, "标准");
    EXPECT_FALSE(standard.IsUser());
    // The full button list and the shown one agree here because nothing is hidden yet. They part
    // once SetButtonVisible hides a button.
    EXPECT_EQ(CommandsOf(standard.buttons), kStandardLayout);
    EXPECT_EQ(standard.Shown(), kStandardLayout);
    EXPECT_TRUE(toolbars.UserToolbars().empty());
}

TEST_F(ToolbarsTest, TenUserToolbarsTakeTheIdsInTurnAndAnEleventhIsRefused) {
    for (UINT i = 0; i < 10; ++i) {
        const auto id = toolbars.CreateUserToolbar("工具栏 " + std::to_string(i));
        ASSERT_TRUE(id.has_value());
        // ASSERT_TRUE above ends the test if creation fails, so the optional is never dereferenced
        // while empty.
        EXPECT_EQ(*id, kFirst + i);
        EXPECT_TRUE(toolbars.Find(*id)->buttons.empty());
        EXPECT_TRUE(toolbars.Find(*id)->IsUser());
    }
    // Ids 59432 to 59441 are all in use by now, and a full set answers with nullopt rather than an
    // id outside the range.
    EXPECT_EQ(toolbars.CreateUserToolbar("第十一个"), std::nullopt);
    EXPECT_EQ(toolbars.UserToolbars().size(), 10u);
    EXPECT_EQ(toolbars.UserToolbars().back().id, kLast);
}

TEST_F(ToolbarsTest, ADeletedToolbarsIdIsTheNextOneHandedOut) {
    for (int i = 0; i < 4; ++i)
        toolbars.CreateUserToolbar("t");
    // Two holes are made, 59433 and 59434, with 59435 still in use behind them. That tells the
    // lowest free id (59433) apart from the one freed last (59434) and from one past the highest
    // in use (59436).
    ASSERT_TRUE(toolbars.Delete(kFirst + 1));
    ASSERT_TRUE(toolbars.Delete(kFirst + 2));
    EXPECT_EQ(UserIds(), (std::vector<UINT>{kFirst, kFirst + 3}));
    EXPECT_EQ(toolbars.CreateUserToolbar("again"), kFirst + 1);
    // The new toolbar stands between 59432 and 59435, so the list is ordered by id and not by time
    // of creation.
    EXPECT_EQ(UserIds(), (std::vector<UINT>{kFirst, kFirst + 1, kFirst + 3}));
    EXPECT_EQ(toolbars.Find(kFirst + 1)->title, "again");
}

TEST_F(ToolbarsTest, RenameKeepsTheButtons) {
    const UINT id = *toolbars.CreateUserToolbar("我的");
    ASSERT_TRUE(toolbars.InsertButton(id, 0, ID_FILE_SAVE_AS));
    ASSERT_TRUE(toolbars.Rename(id, "打印用"));
    EXPECT_EQ(toolbars.Find(id)->title, "打印用");
    EXPECT_EQ(Buttons(id), std::vector<UINT>{ID_FILE_SAVE_AS});
}

TEST_F(ToolbarsTest, ResetEmptiesAUserToolbarAndRestoresTheStandardLayout) {
    const UINT id = *toolbars.CreateUserToolbar("我的");
    toolbars.InsertButton(id, 0, ID_FILE_PRINT_PREVIEW);
    toolbars.InsertButton(id, 1, ID_SEPARATOR);
    // Each index counts from the layout the previous call left. With New gone, Open is 0, Save 1,
    // the separator 2 and Cut 3, so Save As goes in before Cut and the hidden button is Open.
    toolbars.RemoveButton(59392, 0);
    toolbars.InsertButton(59392, 3, ID_FILE_SAVE_AS);
    toolbars.SetButtonVisible(59392, 0, false);

    ASSERT_TRUE(toolbars.Reset(id));
    EXPECT_TRUE(toolbars.Find(id)->buttons.empty());
    // Reset clears a user toolbar's buttons but keeps the toolbar and its title.
    EXPECT_EQ(toolbars.Find(id)->title, "我的");
    ASSERT_TRUE(toolbars.Reset(59392));
    // The buttons themselves are compared, because CommandsOf lists hidden buttons as well and
    // could not show whether Open is visible again.
    EXPECT_EQ(toolbars.Standard().buttons, LayoutFromCommands(kStandardLayout));

    // Unlike Reset, which leaves an emptied user toolbar in place, ResetAll removes the user
    // toolbars altogether.
    toolbars.ResetAll();
    EXPECT_TRUE(toolbars.UserToolbars().empty());
}

// A change that must be turned down. The attempt gets the id of a user toolbar holding one button
// and returns true if the set accepted the change.
struct Refusal {
    const char* what;
    std::function<bool(ToolbarSet&, UINT user)> attempt;
};

TEST_F(ToolbarsTest, RefusedChangesLeaveEverythingAsItWas) {
    // The indices rest on the state set up in the loop below. The user toolbar has one button, so
    // removing at 1 and inserting at 2 are the first positions refused; inserting at 1 would
    // append. The standard toolbar has ten, with a separator at 3. A move within it takes the
    // button out first, so 9 is the last valid target and 10 is refused. In UTF-8 "标准" is six
    // bytes, and the first four end one byte into the second character.
    const Refusal refusals[] = {
        {"renaming the standard toolbar", [](ToolbarSet& t, UINT) { return t.Rename(59392, "x"); }},
        {"deleting the standard toolbar", [](ToolbarSet& t, UINT) { return t.Delete(59392); }},
        {"renaming to nothing", [](ToolbarSet& t, UINT u) { return t.Rename(u, ""); }},
        {"a title with a line break", [](ToolbarSet& t, UINT u) { return t.Rename(u, "a\nb"); }},
        {"a title that is not UTF-8",
         [](ToolbarSet& t, UINT u) { return t.Rename(u, "\xff\xfe"); }},
        {"a title cut inside a character",
         [](ToolbarSet& t, UINT u) { return t.Rename(u, std::string("标准").substr(0, 4)); }},
        {"a title of 256 bytes",
         [](ToolbarSet& t, UINT u) { return t.Rename(u, std::string(256, 'a')); }},
        {"creating without a title",
         [](ToolbarSet& t, UINT) { return t.CreateUserToolbar("").has_value(); }},
        {"renaming a toolbar that does not exist",
         [](ToolbarSet& t, UINT) { return t.Rename(kLast, "x"); }},
        {"deleting a toolbar that does not exist",
         [](ToolbarSet& t, UINT) { return t.Delete(kLast); }},
        {"an unknown command", [](ToolbarSet& t, UINT u) { return t.InsertButton(u, 0, 12345); }},
        {"the customize command itself",
         [](ToolbarSet& t, UINT u) { return t.InsertButton(u, 0, 126); }},
        {"inserting past the end",
         [](ToolbarSet& t, UINT u) { return t.InsertButton(u, 2, ID_FILE_NEW); }},
        {"removing past the end", [](ToolbarSet& t, UINT u) { return t.RemoveButton(u, 1); }},
        {"hiding a separator",
         [](ToolbarSet& t, UINT) { return t.SetButtonVisible(59392, 3, false); }},
        {"hiding past the end",
         [](ToolbarSet& t, UINT) { return t.SetButtonVisible(59392, 10, false); }},
        {"moving past the end", [](ToolbarSet& t, UINT u) { return t.MoveButton(59392, 0, u, 2); }},
        {"moving within past the end",
         [](ToolbarSet& t, UINT) { return t.MoveButton(59392, 0, 59392, 10); }},
        {"moving from a toolbar that does not exist",
         [](ToolbarSet& t, UINT) { return t.MoveButton(kLast, 0, 59392, 0); }},
        {"resetting a toolbar that does not exist",
         [](ToolbarSet& t, UINT) { return t.Reset(kLast); }},
        {"a user toolbar with the standard id",
         [](ToolbarSet& t, UINT) { return t.AddUserToolbar(59392, "x", {}); }},
        {"a user toolbar below the range",
         [](ToolbarSet& t, UINT) { return t.AddUserToolbar(kFirst - 1, "x", {}); }},
        {"a user toolbar above the range",
         [](ToolbarSet& t, UINT) { return t.AddUserToolbar(kLast + 1, "x", {}); }},
        {"a user toolbar with a taken id",
         [](ToolbarSet& t, UINT u) { return t.AddUserToolbar(u, "x", {}); }},
    };
    for (const Refusal& r : refusals) {
        // Every row gets its own set, so a change accepted by mistake cannot spoil the rows after
        // it.
        ToolbarSet t{workspace_test::SharedDefinition()};
        const UINT user = *t.CreateUserToolbar("我的");
        t.InsertButton(user, 0, ID_FILE_NEW);
        // These are copies, not references, so they still hold the old state after the attempt.
        const Toolbar standardBefore = t.Standard();
        const std::vector<Toolbar> userBefore = t.UserToolbars();
        EXPECT_FALSE(r.attempt(t, user)) << r.what;
        EXPECT_EQ(t.Standard(), standardBefore) << r.what;
        EXPECT_EQ(t.UserToolbars(), userBefore) << r.what;
    }
}

// One accepted edit and the full command list the standard toolbar must have afterwards, hidden
// buttons included and separators written as 0.
struct Edit {
    const char* what;
    std::function<bool(ToolbarSet&)> apply;
    std::vector<UINT> standard;
};

TEST_F(ToolbarsTest, EditsOfTheStandardToolbar) {
    // Inserting puts the button before the one at that index, and index 10, the size of the list,
    // appends. A move's target counts after the button is taken out: New moved from 0 to 9 finds
    // nine buttons left and lands at the end. The same command may appear twice.
    const Edit edits[] = {
        {"Save As added after Save",
         [](ToolbarSet& t) { return t.InsertButton(59392, 3, ID_FILE_SAVE_AS); },
         {57600, 57601, 57603, 57604, 0, 57635, 57634, 57637, 0, 57607, 57664}},
        {"a separator appended",
         [](ToolbarSet& t) { return t.InsertButton(59392, 10, 0); },
         {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664, 0}},
        {"Open removed",
         [](ToolbarSet& t) { return t.RemoveButton(59392, 1); },
         {57600, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664}},
        {"About moved to the front",
         [](ToolbarSet& t) { return t.MoveButton(59392, 9, 59392, 0); },
         {57664, 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607}},
        {"New moved to the end",
         [](ToolbarSet& t) { return t.MoveButton(59392, 0, 59392, 9); },
         {57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664, 57600}},
        {"a command twice",
         [](ToolbarSet& t) { return t.InsertButton(59392, 0, ID_FILE_NEW); },
         {57600, 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664}},
    };
    for (const Edit& e : edits) {
        ToolbarSet t{workspace_test::SharedDefinition()};
        EXPECT_TRUE(e.apply(t)) << e.what;
        EXPECT_EQ(CommandsOf(t.Standard().buttons), e.standard) << e.what;
    }
}

TEST_F(ToolbarsTest, AButtonDraggedToAUserToolbarLeavesTheStandardOne) {
    const UINT id = *toolbars.CreateUserToolbar("我的");
    // The higher index goes first. Taking Print from 8 leaves New at 0, whereas moving New first
    // would shift Print to 7.
    ASSERT_TRUE(toolbars.MoveButton(59392, 8, id, 0)); // Print
    ASSERT_TRUE(toolbars.MoveButton(59392, 0, id, 1)); // New, after it
    EXPECT_EQ(Buttons(id), (std::vector<UINT>{ID_FILE_PRINT, ID_FILE_NEW}));
    EXPECT_EQ(Buttons(59392), (std::vector<UINT>{57601, 57603, 0, 57635, 57634, 57637, 0, 57664}));
}

TEST_F(ToolbarsTest, AHiddenButtonKeepsItsPlaceAndComesBackThere) {
    ASSERT_TRUE(toolbars.SetButtonVisible(59392, 1, false)); // Open
    EXPECT_EQ(toolbars.Standard().Shown(),
              (std::vector<UINT>{57600, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664}));
    // Hiding changes what is shown, not the list, so the button's index stays valid for showing it
    // again.
    EXPECT_EQ(Buttons(59392), kStandardLayout);
    ASSERT_TRUE(toolbars.SetButtonVisible(59392, 1, true));
    EXPECT_EQ(toolbars.Standard().Shown(), kStandardLayout);
}

TEST_F(ToolbarsTest, HidingAWholeGroupLeavesOneSeparator) {
    // Indices 4 to 6 are Cut, Copy and Paste, between the separators at 3 and 7. Once they are
    // hidden the two separators would meet, and Shown() gives one. Hiding shifts no index, so the
    // later loops use the original positions.
    for (std::size_t i : {4u, 5u, 6u})
        ASSERT_TRUE(toolbars.SetButtonVisible(59392, i, false));
    EXPECT_EQ(toolbars.Standard().Shown(),
              (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 57664}));
    // With Print and About hidden nothing visible follows the separators, so none is left at the
    // end.
    for (std::size_t i : {8u, 9u})
        ASSERT_TRUE(toolbars.SetButtonVisible(59392, i, false));
    EXPECT_EQ(toolbars.Standard().Shown(), (std::vector<UINT>{57600, 57601, 57603}));
    for (std::size_t i : {0u, 1u, 2u})
        ASSERT_TRUE(toolbars.SetButtonVisible(59392, i, false));
    // The separators themselves were never hidden, yet with no visible button left Shown() drops
    // them too.
    EXPECT_TRUE(toolbars.Standard().Shown().empty());
}

TEST_F(ToolbarsTest, AFullToolbarTakesNoMoreButtons) {
    const UINT id = *toolbars.CreateUserToolbar("满");
    for (std::size_t i = 0; i < ToolbarSet::kMaxButtons; ++i)
        ASSERT_TRUE(toolbars.InsertButton(id, i, ID_FILE_NEW));
    EXPECT_FALSE(toolbars.InsertButton(id, 0, ID_FILE_OPEN));
    // The refusal has to come before New is taken out of the standard toolbar, or the button would
    // be lost; the last check of this test covers that.
    EXPECT_FALSE(toolbars.MoveButton(59392, 0, id, 0));
    EXPECT_TRUE(toolbars.MoveButton(id, 0, id, 5)); // a move within it still works
    EXPECT_EQ(toolbars.Find(id)->buttons.size(), ToolbarSet::kMaxButtons);
    EXPECT_EQ(Buttons(59392), kStandardLayout);
}

} // namespace
