// The menu bar as the user meets it: every item of menu 128 with its text, access key,
// shortcut text, command and place; separators where they belong; the enabled states as a
// menu opens; the check mark of the status bar; the bar list in place of the View menu's
// placeholder; the status prompt of the item under the pointer; the keyboard's way in.
#include "shell_test_support.h"

#include "platform/qt/bars/status_bar.h"
#include "platform/qt/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The text is looked at first, since a separator has id 0 as well: null text is a separator, text
// with id 0 a submenu, text with another id a command.
struct Entry {
    const char* text; // nullptr: a separator
    UINT id;          // 0 for a submenu
};

// Built on the first call and kept until the program ends, so the reference stays valid. The outer
// index is the one TopMenu() takes and the inner one is the action's place in its menu, which is
// why separators are listed too. In a text, & marks the access key and the tab parts the words
// from the shortcut.
const std::vector<std::pair<const char*, std::vector<Entry>>>& MainMenu() {
    static const std::vector<std::pair<const char*, std::vector<Entry>>> menu{
        {"文件(&F)",
         {{"新建(&N)\tCtrl+N", 57600},
          {"打开(&O)...\tCtrl+O", 57601},
          {"保存(&S)\tCtrl+S", 57603},
          {"另存为(&A)...", 57604},
          {nullptr, 0},
          {"打印(&P)...\tCtrl+P", 57607},
          {"打印预览(&V)", 57609},
          {"打印设置(&R)...", 57606},
          {nullptr, 0},
          {"最近的文件", 57616},
          {nullptr, 0},
          {"退出(&X)", 57665}}},
        {"编辑(&E)",
         {{"撤消(&U)\tCtrl+Z", 57643},
          {nullptr, 0},
          {"剪切(&T)\tCtrl+X", 57635},
          {"复制(&C)\tCtrl+C", 57634},
          {"粘贴(&P)\tCtrl+V", 57637}}},
        {"视图(&V)", {{"工具栏和停靠窗口(&T)", 0}, {"状态栏(&S)", 59393}}},
        {"帮助(&H)", {{"关于 tolvan(&A)...", 57664}}},
    };
    return menu;
}

class ShellMenus : public ShellTest {
  protected:
    std::string PaneText(int index) { return Frame()->StatusBar().GetPaneText(index); }
};

TEST_F(ShellMenus, EveryItemOfTheMenuBarHasItsTextCommandAndPlace) {
    Start();
    const auto& expected = MainMenu();
    // The frame's own list of menus and the actions of the Qt menu bar are counted separately, so
    // neither may hold a menu that the other lacks.
    ASSERT_EQ(Frame()->MenuBar().Menus().size(), expected.size());
    const QList<QAction*> bar = MenuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].first);
        EXPECT_EQ(bar[static_cast<qsizetype>(m)]->text(), Q(expected[m].first));
        QMenu* menu = TopMenu(static_cast<int>(m));
        // Read without opening the menu, so these are the items as built, before the changes that
        // opening brings.
        const QList<QAction*> items = menu->actions();
        // The counts have to agree before the loop uses the table's index on the action list.
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].second.size()));
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            const Entry& e = expected[m].second[i];
            QAction* item = items[static_cast<qsizetype>(i)];
            SCOPED_TRACE(i);
            if (!e.text) {
                EXPECT_TRUE(item->isSeparator());
                continue;
            }
            EXPECT_FALSE(item->isSeparator());
            EXPECT_EQ(item->text(), Q(e.text));
            // A submenu item is known by the menu it holds; the others carry their command id in
            // the action's data.
            if (e.id == 0)
                EXPECT_NE(item->menu(), nullptr);
            else
                EXPECT_EQ(item->data().toUInt(), e.id);
        }
    }
    // The submenu of the View menu holds the placeholder of the bar list.
    QMenu* bars = TopMenu(2)->actions().at(0)->menu();
    ASSERT_NE(bars, nullptr);
    // The submenu has not been opened yet, so the placeholder stands alone here; opening it puts
    // four entries in its place, as the test of the bar list shows.
    ASSERT_EQ(bars->actions().size(), 1);
    EXPECT_EQ(bars->actions()[0]->text(), QStringLiteral("<占位符>"));
    EXPECT_EQ(bars->actions()[0]->data().toUInt(), 59392u);
}

// What a screen reader says of an item: its words, without the access key in brackets or the
// shortcut after the tab.
TEST(MenuItemNames, AreTheWordsAlone) {
    // An access key in brackets goes as a whole, a lone & goes and leaves its letter, && becomes
    // one &, and the text ends at the tab. So "Fish && Chips(&F)" gives "Fish & Chips", while
    // "(&N" has no closing bracket and loses only its &, giving "(N". These are plain string
    // functions, so no frame is started.
    const std::pair<const char*, const char*> cases[] = {
        {"新建(&N)\tCtrl+N", "新建"},
        {"打开(&O)...\tCtrl+O", "打开..."},
        {"关于 tolvan(&A)...", "关于 tolvan..."},
        {"&File", "File"},
        {"Save &As", "Save As"},
        {"Fish && Chips(&F)", "Fish & Chips"},
        {"<占位符>", "<占位符>"},
        {"(&N", "(N"},
        {"&", ""},
        {"", ""},
        {"\tCtrl+N", ""},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(AccessibleMenuItemName(Q(text)), Q(name)) << text;
    EXPECT_EQ(AccessibleMenuItemShortcut(QStringLiteral("新建(&N)\tCtrl+N")),
              QStringLiteral("Ctrl+N"));
    // QString() compares equal to an empty string, so a text without a tab may give either.
    EXPECT_EQ(AccessibleMenuItemShortcut(QStringLiteral("新建(&N)")), QString());
}

// The menu bar through the accessibility tree, as a tool walks it: each menu and each item
// named by its words, the shortcut as the item's key binding, the bars' texts as they were.
TEST_F(ShellMenus, EveryItemIsNamedByItsWordsWithItsShortcutAsKeyBinding) {
    Start();
    // Qt's accessibility cache owns the interfaces, so the test deletes none of them.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(MenuBar());
    ASSERT_NE(bar, nullptr);
    const auto& expected = MainMenu();
    ASSERT_EQ(bar->childCount(), static_cast<int>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].first);
        // The tree has a level between a menu title and its entries: the title's item has one
        // child, the menu itself, and the entries are children of that menu.
        QAccessibleInterface* top = bar->child(static_cast<int>(m));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->role(), QAccessible::MenuItem);
        EXPECT_EQ(top->text(QAccessible::Name), AccessibleMenuItemName(Q(expected[m].first)));
        // The name expected above comes from AccessibleMenuItemName() itself, so this check stands
        // apart from it: if the helper left a bracket in, both sides above would still agree.
        EXPECT_FALSE(top->text(QAccessible::Name).contains(QLatin1Char('(')));
        // A tool walks up as well as down, so the parent links have to match the child links.
        EXPECT_EQ(top->parent()->object(), MenuBar());
        ASSERT_EQ(top->childCount(), 1);
        QAccessibleInterface* menu = top->child(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->object(), TopMenu(static_cast<int>(m)));
        EXPECT_EQ(menu->text(QAccessible::Name), top->text(QAccessible::Name));
        ASSERT_EQ(menu->childCount(), static_cast<int>(expected[m].second.size()));
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            const Entry& e = expected[m].second[i];
            SCOPED_TRACE(i);
            QAccessibleInterface* item = menu->child(static_cast<int>(i));
            ASSERT_NE(item, nullptr);
            if (!e.text) {
                EXPECT_EQ(item->role(), QAccessible::Separator);
                continue;
            }
            const QString text = Q(e.text);
            // The expected words are worked out here without the helper. Without a tab the index
            // is -1, and left(-1) returns the whole text. "打开(&O)...\tCtrl+O" is cut to
            // "打开(&O)...", loses the bracket to become "打开...", and leaves "Ctrl+O" as the one key
            // binding.
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            QString words = text.left(tab);
            words.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
            EXPECT_EQ(item->role(), QAccessible::MenuItem);
            EXPECT_EQ(item->text(QAccessible::Name), words);
            EXPECT_EQ(item->parent()->object(), TopMenu(static_cast<int>(m)));
            QAccessibleActionInterface* actions = item->actionInterface();
            ASSERT_NE(actions, nullptr);
            const QStringList keys = actions->keyBindingsForAction(actions->pressAction());
            // An item without a shortcut must give an empty list, not a list holding an empty
            // string.
            EXPECT_EQ(keys, tab < 0 ? QStringList() : QStringList{text.mid(tab + 1)});
            // The menu shows what it showed.
            EXPECT_EQ(static_cast<QAction*>(item->object())->text(), text);
        }
    }
    // The View menu's submenu is the item's one child.
    QAccessibleInterface* bars = bar->child(2)->child(0)->child(0);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->text(QAccessible::Name), QStringLiteral("工具栏和停靠窗口"));
    ASSERT_EQ(bars->childCount(), 1);
    EXPECT_EQ(bars->child(0)->object(), TopMenu(2)->actions().at(0)->menu());
}

// Choosing an item through the tool runs its command, as a click does.
TEST_F(ShellMenus, AToolsPressRunsTheItemsCommand) {
    Start();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(MenuBar());
    QAccessibleInterface* statusItem = bar->child(2)->child(0)->child(1);
    ASSERT_NE(statusItem, nullptr);
    ASSERT_EQ(statusItem->text(QAccessible::Name), QStringLiteral("状态栏"));
    // Only the change is checked against this value, so the test does not depend on the state the
    // bar starts in.
    const bool shown = Frame()->StatusBar().StatusBar()->isVisible();
    statusItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Lets a press that was queued take effect before the bar is looked at.
    QApplication::processEvents();
    EXPECT_NE(Frame()->StatusBar().StatusBar()->isVisible(), shown);
}

TEST_F(ShellMenus, OpeningAMenuEnablesWhatTheRouteHandlesBeforeAnythingIsLoaded) {
    Start();
    ASSERT_EQ(View()->m_nDataLen, 0u);
    struct Case {
        int menu;
        UINT id;
        bool enabled;
    };
    // What counts is whether a command has a handler, not whether there is data: Cut, Copy and
    // Paste are enabled at length 0, while Undo, which has no handler, is grey.
    const Case cases[] = {
        {0, 57600, true},
        {0, 57601, true},
        {0, 57603, true},
        {0, 57604, true},
        {0, 57607, true},
        {0, 57609, true},
        {0, 57606, true},
        {0, 57665, true},
        {1, 57643, false},
        {1, 57635, true},
        {1, 57634, true},
        {1, 57637, true},
        {2, 59393, true},
        {3, 57664, true},
        // With nothing in the recent-file list its placeholder stays greyed.
        {0, 57616, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QMenu* menu = TopMenu(c.menu);
        // The states are set as the menu opens, so they are read after that. Expanding matters
        // too: commands outside the basic set, such as Copy (57634) and Save As (57604), may be
        // held back in a menu that is merely open, and the visibility check below would fail.
        OpenExpandAndRead(menu);
        QAction* item = ItemWithId(menu, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->isEnabled(), c.enabled);
    }
}

TEST_F(ShellMenus, TheStatusBarItemIsCheckedWhileTheBarShowsAndTogglesIt) {
    Start();
    QMenu* view = TopMenu(2);
    QAction* item = ItemWithId(view, ID_VIEW_STATUS_BAR);
    ASSERT_NE(item, nullptr);
    QStatusBar* bar = Frame()->StatusBar().StatusBar();
    // The first round starts with the bar shown and hides it, the second starts with it hidden and
    // shows it, so the loop ends where it began.
    for (const bool shownBefore : {true, false}) {
        // The menu is opened again in each round because the check mark is brought up to date on
        // opening, not when the item is triggered.
        OpenAndRead(view);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->isChecked(), shownBefore);
        EXPECT_EQ(bar->isVisible(), shownBefore);
        item->trigger();
        EXPECT_EQ(bar->isVisible(), !shownBefore);
    }
    // Back again with all four panes.
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(Frame()->StatusBar().GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Frame()->StatusBar().PaneLabel(i)->isVisible()) << i;
    EXPECT_EQ(PaneText(0), "就绪");
}

TEST_F(ShellMenus, TheBarListTakesThePlaceholdersPlaceWithChecksAndTheCustomizeEntry) {
    Start();
    QMenu* bars = TopMenu(2)->actions().at(0)->menu();
    const std::vector<QAction*> items = OpenAndRead(bars);
    // One placeholder gives way to four entries: the two bars, a separator and the customize
    // entry. The status bar is not listed here, as it has its own item in the View menu.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->text(), QStringLiteral("菜单栏"));
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[0]->isEnabled()) << "the menu bar cannot be hidden";
    EXPECT_EQ(items[1]->text(), QStringLiteral("标准"));
    // The toolbar's entry carries the same id that the placeholder had.
    EXPECT_EQ(items[1]->data().toUInt(), 59392u);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("自定义..."));
    EXPECT_EQ(items[3]->data().toUInt(), 126u);
    EXPECT_TRUE(items[3]->isEnabled());

    // Unchecking the toolbar hides it; the next opening shows it unchecked.
    items[1]->trigger();
    QToolBar* toolbar = Frame()->ToolBar().DockingBar();
    EXPECT_FALSE(toolbar->isVisible());
    // The entries are taken anew from this opening, and the test uses these from here on, so it
    // does not rely on the earlier actions outliving a second opening.
    const std::vector<QAction*> again = OpenAndRead(bars);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_FALSE(again[1]->isChecked());
    again[1]->trigger();
    EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(ShellMenus, TheBarAreasContextMenuListsTheSameBars) {
    Start();
    // createPopupMenu() hands the menu over to its caller, so the test has to delete it. The
    // entries are there without the menu being shown.
    std::unique_ptr<QMenu> menu(Window()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("菜单栏"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("标准"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("自定义..."));
}

TEST_F(ShellMenus, TheItemUnderThePointerPutsItsPromptInTheStatusBar) {
    Start();
    EXPECT_EQ(PaneText(0), "就绪");
    QMenu* edit = TopMenu(1);
    // Opened through the menu bar, as the user does it, and not as a popup of its own; the wait is
    // there because the menu may appear only after events have run.
    MenuBar()->setActiveAction(edit->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    // Copy is no basic command: the personalised menu shows it once expanded.
    ExpandOpenMenu(edit);
    struct Case {
        UINT id;
        const char* prompt;
    };
    // The Cut item keeps its wording, while its prompt says what the command does.
    const Case cases[] = {{57635, "填充FF"},
                          {57634, "复制所选内容，将其放入剪贴板"},
                          {57637, "插入剪贴板内容"},
                          {57643, "撤消上一操作"}};
    for (const Case& c : cases) {
        QAction* item = ItemWithId(edit, c.id);
        ASSERT_NE(item, nullptr);
        // An item has a place to point at only while the menu shows it, which is why the menu was
        // expanded before this loop.
        QTest::mouseMove(edit, edit->actionGeometry(item).center());
        // Greyed items show theirs too (Undo has no handler).
        EXPECT_TRUE(QTest::qWaitFor([&] { return PaneText(0) == c.prompt; }, 1000)) << c.id;
    }
    // The first Escape closes the menu and the second takes the menu bar out of its keyboard mode;
    // after both, the idle text has to be back in the message pane.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(MenuBar(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }));
    EXPECT_EQ(PaneText(0), "就绪");
}

TEST_F(ShellMenus, AltAndALetterOpensItsMenu) {
    Start();
    struct Case {
        Qt::Key key;
        int menu;
    };
    // The letters are those marked with & in the menu titles, and the numbers are the places of
    // these menus in the bar: F opens the first, H the last.
    for (const Case c :
         {Case{Qt::Key_F, 0}, Case{Qt::Key_E, 1}, Case{Qt::Key_V, 2}, Case{Qt::Key_H, 3}}) {
        QMenu* menu = TopMenu(c.menu);
        // Sent to the canvas and not to the menu bar, since the keys have to work while the user
        // is in the view.
        QTest::keyClick(Canvas(), c.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << c.menu;
        // The menu and the menu bar's keyboard mode are both left before the next round, so that
        // each letter opens its menu from the same starting point.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(MenuBar(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

TEST_F(ShellMenus, TheFloatingBarsAccessKeysRestWhileItIsDockedAndOpenTheirMenus) {
    Start();
    std::vector<QShortcut*> keys;
    for (QShortcut* s : Window()->findChildren<QShortcut*>())
        keys.push_back(s);
    ASSERT_EQ(keys.size(), 4u);
    const QList<QKeySequence> expected{
        QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::ALT | Qt::Key_E),
        QKeySequence(Qt::ALT | Qt::Key_V), QKeySequence(Qt::ALT | Qt::Key_H)};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The shortcuts are expected in the order of the menus; the lines below rely on it when
        // they take keys[1], Alt+E, to open TopMenu(1).
        EXPECT_EQ(keys[i]->key(), expected[static_cast<qsizetype>(i)]);
        // The docked menu bar already answers to these keys. Two enabled shortcuts on one key are
        // ambiguous to Qt, so these have to rest until the bar floats.
        EXPECT_FALSE(keys[i]->isEnabled()) << "docked, the menu bar's own keys serve";
    }
    // Floating, the key opens its menu through the bar.
    emit Frame()->MenuBar().DockingBar()->topLevelChanged(true);
    // The signal is sent by hand and the bar does not really leave its place: what is tested is
    // that the shortcuts follow topLevelChanged().
    EXPECT_TRUE(keys[1]->isEnabled());
    // Stands in for the key press, so this covers the link from the shortcut to its menu and not
    // the delivery of the key.
    emit keys[1]->activated();
    EXPECT_TRUE(QTest::qWaitFor([&] { return TopMenu(1)->isVisible(); }));
    TopMenu(1)->hide();
    // Docking again has to put the shortcuts back to rest, or both sets of keys would be live at
    // once.
    emit Frame()->MenuBar().DockingBar()->topLevelChanged(false);
    EXPECT_FALSE(keys[1]->isEnabled());
}

TEST_F(ShellMenus, TheMenuBarDocksOnlyAtTheTopOrTheBottomAboveTheToolbar) {
    Start();
    QToolBar* menuBar = Frame()->MenuBar().DockingBar();
    QToolBar* toolbar = Frame()->ToolBar().DockingBar();
    // The left and right sides are ruled out for the menu bar, while the toolbar, checked at the
    // end, may dock on all four.
    EXPECT_EQ(menuBar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    EXPECT_TRUE(menuBar->isMovable());
    EXPECT_TRUE(menuBar->isFloatable());
    // A native menu bar would be shown outside the window, and the docking bar would have no menus
    // in it.
    EXPECT_FALSE(MenuBar()->isNativeMenuBar());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar))
        << "no desktop global menu is looked for, or taken";
    EXPECT_EQ(Window()->toolBarArea(menuBar), Qt::TopToolBarArea);
    EXPECT_EQ(Window()->toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_TRUE(Window()->toolBarBreak(toolbar)) << "the toolbar has a row of its own";
    // bottom() is the last row inside the bar. A menu bar on rows 0 to 23 has bottom 23, so a
    // toolbar starting at 24 passes; one starting at 23 would just pass too, and one at 22 would
    // not.
    EXPECT_LT(menuBar->geometry().bottom(), toolbar->geometry().top() + 1);
    EXPECT_EQ(toolbar->allowedAreas(), Qt::AllToolBarAreas);
}

} // namespace
