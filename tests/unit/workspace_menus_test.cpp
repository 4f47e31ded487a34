// Personalised menus (basic commands, usage, expanded menus, tidy separators) and the
// customised copy of the editing popup 119.
#include "workspace_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace workspace;
using workspace_test::Ids;
using workspace_test::MainMenuPopup;

// Checks which menu items a Workspace shows and how the popup 119 can be edited. ShownMenuItems
// combines three inputs: the basic commands of the definition, the recorded usage and the
// personalisedMenus option. Hidden items are filtered out first, and the separators left over are
// tidied afterwards. Some tests use the real menu bar through MainMenuPopup, others small menus
// built by the helpers here. The popup tests work on ContextMenuSet, which edits by position and
// rebuilds the texts in Effective.
MenuItem Cmd(UINT id) {
    MenuItem item;
    item.id = id;
    item.text = "item";
    return item;
}
MenuItem Sep() {
    MenuItem item;
    item.separator = true;
    return item;
}
// A submenu gets no command of its own; whether it shows depends on its children.
MenuItem Sub(std::vector<MenuItem> children) {
    MenuItem item;
    item.text = "sub";
    item.children = std::move(children);
    return item;
}

struct MenusTest : ::testing::Test {
    Workspace ws{workspace_test::TolvanDefinition()};
    // Gives the menu as it first opens. The second argument of ShownMenuItems is false for the
    // short form and true for the expanded one. Separators come out as 0.
    std::vector<UINT> Collapsed(std::size_t popup) const {
        return Ids(ws.ShownMenuItems(MainMenuPopup(popup), false));
    }
};

TEST_F(MenusTest, TheBasicCommandsAreTheFramesElevenWithoutCopy) {
    EXPECT_EQ(ws.Definition().basicCommands, workspace_test::kBasicCommands);
    EXPECT_EQ(ws.Definition().basicCommands.size(), 11u);
    EXPECT_FALSE(ws.Definition().IsBasicCommand(ID_EDIT_COPY));
    // Personalised menus have to be on by default, because the short menus expected by the tests
    // below depend on it.
    EXPECT_TRUE(ws.Options().personalisedMenus);
}

TEST_F(MenusTest, TheFileMenuFirstOpensWithItsBasicCommands) {
    // Save As, Print Preview, Print Setup and the recent-file entry wait; the separators
    // around the recent-file entry fold into one.
    EXPECT_EQ(Collapsed(0), (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 57665}));
    EXPECT_TRUE(ws.HasHiddenMenuItems(MainMenuPopup(0)));
    // The expanded menu is the resource menu unchanged, with all its separators.
    EXPECT_EQ(Ids(ws.ShownMenuItems(MainMenuPopup(0), true)), Ids(MainMenuPopup(0)));
}

TEST_F(MenusTest, SaveAsShowsOnceUsed) {
    ws.Usage().RecordUse(ID_FILE_SAVE_AS);
    EXPECT_EQ(ws.Usage().Count(ID_FILE_SAVE_AS), 1u);
    // One use is enough, and 57604 appears at its own place in the menu rather than at the end.
    EXPECT_EQ(Collapsed(0), (std::vector<UINT>{57600, 57601, 57603, 57604, 0, 57607, 0, 57665}));
}

TEST_F(MenusTest, CopyIsHiddenInTheEditMenuUntilUsed) {
    EXPECT_EQ(Collapsed(1), (std::vector<UINT>{57643, 0, 57635, 57637}));
    ws.Usage().RecordUse(ID_EDIT_COPY);
    EXPECT_EQ(Collapsed(1), (std::vector<UINT>{57643, 0, 57635, 57634, 57637}));
    // Copy was the only item still waiting, so there is nothing left to expand.
    EXPECT_FALSE(ws.HasHiddenMenuItems(MainMenuPopup(1)));
}

TEST_F(MenusTest, TheViewSubmenuShowsForItsBasicPlaceholder) {
    const auto shown = ws.ShownMenuItems(MainMenuPopup(2), false);
    // Stops the test here if the size is wrong, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "工具栏和停靠窗口(&T)");
    // The submenu is shown because one of its children is basic, and it carries only that child.
    EXPECT_EQ(Ids(shown[0].children), std::vector<UINT>{ID_VIEW_TOOLBAR});
    EXPECT_EQ(shown[1].id, ID_VIEW_STATUS_BAR);
}

TEST_F(MenusTest, WithPersonalisedMenusOffEverythingShows) {
    // With the option off, even a request for the short form returns the full menu.
    ws.Options().personalisedMenus = false;
    for (std::size_t popup = 0; popup < 4; ++popup) {
        EXPECT_EQ(Ids(ws.ShownMenuItems(MainMenuPopup(popup), false)), Ids(MainMenuPopup(popup)));
        EXPECT_FALSE(ws.HasHiddenMenuItems(MainMenuPopup(popup)));
    }
}

// Each case records the used commands, asks for the short menu and compares it as a list of
// numbers.
struct VisibilityCase {
    const char* what;
    std::vector<MenuItem> menu;
    std::vector<UINT> used;
    std::vector<UINT> collapsed; // top-level ids; a submenu shows as 1
};

// Hiding an item can leave separators at an edge or side by side. In 57600, 0, 57604, 0, 57601 the
// unused 57604 drops out, and the two separators that now touch become one.
TEST_F(MenusTest, SeparatorsAndSubmenus) {
    // 57600 is basic; 57604, 57609 and 57606 are not.
    const VisibilityCase cases[] = {
        {"a leading separator goes", {Cmd(57604), Sep(), Cmd(57600)}, {}, {57600}},
        {"a trailing separator goes", {Cmd(57600), Sep(), Cmd(57604)}, {}, {57600}},
        {"doubled separators fold",
         {Cmd(57600), Sep(), Cmd(57604), Sep(), Cmd(57601)},
         {},
         {57600, 0, 57601}},
        {"separators of the resource itself fold too",
         {Sep(), Cmd(57600), Sep(), Sep(), Cmd(57601), Sep()},
         {},
         {57600, 0, 57601}},
        {"a used command keeps its group",
         {Cmd(57600), Sep(), Cmd(57604), Sep(), Cmd(57601)},
         {57604},
         {57600, 0, 57604, 0, 57601}},
        {"a submenu of hidden items is hidden",
         {Cmd(57600), Sub({Cmd(57604), Cmd(57609)})},
         {},
         {57600}},
        {"a submenu with one item showing shows",
         {Cmd(57600), Sub({Cmd(57604), Cmd(57609)})},
         {57609},
         {57600, 1}},
        {"a submenu of separators only is hidden",
         {Cmd(57600), Sub({Sep(), Cmd(57606)})},
         {},
         {57600}},
        {"nothing shows", {Cmd(57604), Sep(), Cmd(57609)}, {}, {}},
    };
    for (const VisibilityCase& c : cases) {
        // Usage adds up within a workspace, so each case starts from a new one.
        Workspace w{workspace_test::TolvanDefinition()};
        for (UINT id : c.used)
            w.Usage().RecordUse(id);
        std::vector<UINT> got;
        for (const MenuItem& item : w.ShownMenuItems(c.menu, false))
            got.push_back(item.IsPopup() ? 1u : item.separator ? 0u : item.id);
        EXPECT_EQ(got, c.collapsed) << c.what;
    }
}

// The tidying applies inside submenus as well. With 57604 hidden, the separator after it would
// come first, so it goes and 57609, 57600 remain.
TEST_F(MenusTest, ASubmenuShowsOnlyItsShownItems) {
    ws.Usage().RecordUse(57609);
    const auto shown = ws.ShownMenuItems({Sub({Cmd(57604), Sep(), Cmd(57609), Cmd(57600)})}, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Ids(shown[0].children), (std::vector<UINT>{57609, 57600}));
}

TEST_F(MenusTest, ARecentFileShowsOnceOpenedFromTheList) {
    // The recent-file entries are numbered on from the menu's placeholder.
    const std::vector<MenuItem> file = {Cmd(ID_FILE_MRU_FILE1), Cmd(ID_FILE_MRU_FILE1 + 1),
                                        Cmd(ID_FILE_MRU_FILE1 + 2), Sep(), Cmd(ID_APP_EXIT)};
    // Only the third entry was used. The first two stay hidden, although the first one is the
    // placeholder itself.
    ws.Usage().RecordUse(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(Ids(ws.ShownMenuItems(file, false)),
              (std::vector<UINT>{ID_FILE_MRU_FILE1 + 2, 0, ID_APP_EXIT}));
}

TEST_F(MenusTest, UsageOfUnknownCommandsIsNotCountedAndResetForgetsAll) {
    // A number that is no command of the program is dropped, so Counts holds one entry below, not
    // two.
    ws.Usage().RecordUse(12345);
    ws.Usage().RecordUse(ID_FILE_SAVE_AS);
    ws.Usage().RecordUse(ID_FILE_SAVE_AS);
    EXPECT_EQ(ws.Usage().Counts().size(), 1u);
    EXPECT_EQ(ws.Usage().Count(ID_FILE_SAVE_AS), 2u);
    ws.Usage().Reset();
    EXPECT_TRUE(ws.Usage().Counts().empty());
    // With the counts gone, Save As is hidden again and the menu is as it was when first opened.
    EXPECT_EQ(Collapsed(0), (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 57665}));
}

// --- the editing popup ---

struct ContextMenusTest : ::testing::Test {
    Workspace ws{workspace_test::TolvanDefinition()};
    // A reference into ws, so ws has to be declared before it.
    ContextMenuSet& menus = ws.ContextMenus();
    const std::vector<UINT> resource{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
};

TEST_F(ContextMenusTest, ThePopupIsRegisteredUnderItsName) {
    ASSERT_EQ(ws.Definition().contextMenus.size(), 1u);
    EXPECT_EQ(ws.Definition().contextMenus[0].name, "编辑");
    EXPECT_EQ(ws.Definition().contextMenus[0].resId, 119u);
    EXPECT_EQ(menus.Items(119), resource);
    EXPECT_FALSE(menus.IsCustomised(119));
    // Effective returns the popup as a menu resource: one top item with the name, whose children
    // are the actual entries.
    const MenuResource shown = menus.Effective(119);
    ASSERT_EQ(shown.items.size(), 1u);
    EXPECT_EQ(shown.items[0].text, "编辑");
    EXPECT_EQ(shown.items[0].children[0].text, "填充FF(&T)\tCtrl+X");
}

TEST_F(ContextMenusTest, ItemsAddedRemovedAndReordered) {
    // Index 3 is one past the last of the three items, so this appends. The list then goes from
    // Cut, Copy, Paste, 0, Save As to Cut, Paste, 0, Save As, and the move puts Paste in front.
    ASSERT_TRUE(menus.InsertItem(119, 3, ID_SEPARATOR));
    ASSERT_TRUE(menus.InsertItem(119, 4, ID_FILE_SAVE_AS));
    ASSERT_TRUE(menus.RemoveItem(119, 1));  // Copy
    ASSERT_TRUE(menus.MoveItem(119, 1, 0)); // Paste first
    EXPECT_EQ(menus.Items(119),
              (std::vector<UINT>{ID_EDIT_PASTE, ID_EDIT_CUT, 0, ID_FILE_SAVE_AS}));
    EXPECT_TRUE(menus.IsCustomised(119));

    // Kept in a named variable because items below refers into it.
    const MenuResource shown = menus.Effective(119);
    const auto& items = shown.items.at(0).children;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "粘贴(&P)\tCtrl+V");
    EXPECT_EQ(items[1].text, "填充FF(&T)\tCtrl+X"); // the popup's own wording, not the menu bar's
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[3].text, "另存为(&A)..."); // from the menu bar
    EXPECT_EQ(items[3].id, ID_FILE_SAVE_AS);

    menus.Reset(119);
    EXPECT_EQ(menus.Items(119), resource);
    EXPECT_FALSE(menus.IsCustomised(119));
}

TEST_F(ContextMenusTest, RefusedChanges) {
    EXPECT_FALSE(menus.InsertItem(119, 0, 12345));
    // With three items, 3 is the last position an insert accepts.
    EXPECT_FALSE(menus.InsertItem(119, 4, ID_FILE_NEW));
    // 118 is not a registered popup, so it cannot be edited, and its item list is empty.
    EXPECT_FALSE(menus.InsertItem(118, 0, ID_FILE_NEW));
    EXPECT_FALSE(menus.RemoveItem(119, 3));
    // A move needs an existing position as its target, so 3 is out of range here although an
    // insert would take it.
    EXPECT_FALSE(menus.MoveItem(119, 0, 3));
    EXPECT_FALSE(menus.IsCustomised(119));
    EXPECT_EQ(menus.Items(118), std::vector<UINT>{});
}

// IsCustomised follows the content, not the fact that something was moved. Moving Cut from 0 to 2
// gives Copy, Paste, Cut; moving it back gives the resource order, and the flag clears.
TEST_F(ContextMenusTest, PuttingTheItemsBackIsNoCustomisation) {
    menus.MoveItem(119, 0, 2);
    EXPECT_TRUE(menus.IsCustomised(119));
    menus.MoveItem(119, 2, 0);
    EXPECT_FALSE(menus.IsCustomised(119));
}

} // namespace
