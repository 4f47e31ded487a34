// The customization dialog: modeless, one at a time, five pages and no Help button with the
// frame's flags; while it is open, clicks on toolbar buttons run nothing; what each page
// changes reaches the bars, the keys and the menus at once.
#include "workspace_test_support.h"

#include "platform/qt/bars/menu_bar.h"
#include "platform/qt/workspace/drag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <memory>

namespace {

// Works the customization dialog as a user would, through widgets found by object name, and checks
// the effect on the frame's bars, accelerators, menus and workspace model. A test calls Start,
// opens the dialog, turns to a page by its index and then clicks, chooses or types. As the dialog
// is modeless, the tests can also send commands and keys to the frame while it is open. File
// dialogs and message boxes are recorded in dialogs and boxes, which is how a test sees that a
// command ran or that a question was asked.
class CustomizeDialog : public WorkspaceTest {
  protected:
    void Page(int index) { Find<QTabWidget>("customizePages")->setCurrentIndex(index); }
    // A click toggles, so the box is clicked only when its state differs; going through click()
    // runs the handlers a user's click would run. A disabled box ignores the click, which the last
    // check reports. A failed ASSERT here leaves this helper, not the test that called it.
    void Check(const char* name, bool on) {
        auto* box = Find<QCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        if (box->isChecked() != on) box->click();
        ASSERT_EQ(box->isChecked(), on) << name;
    }
    // Finds the row by the command id in its UserRole data, so the choice does not depend on the
    // shown text or on the order of the list.
    void Choose(QListWidget* list, UINT id) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toUInt() == id) list->setCurrentRow(i);
        ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toUInt(), id);
    }
    // Asks a toolbar button for its tooltip by sending the help event directly, with no hovering
    // or delay. The result is empty both when no button has the id and when the button shows no
    // tooltip. QToolTip is shared by the whole application, so the text is hidden again before
    // returning.
    QString TooltipOf(UINT id) {
        QToolBar* bar = Frame()->ToolBar().DockingBar();
        QWidget* button = nullptr;
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == id) button = bar->widgetForAction(a);
        if (!button) return {};
        // A marker in place: if the button shows no tooltip, the marker is still there.
        const QString marker = QStringLiteral("(no tooltip)");
        const QPoint at = button->mapToGlobal(button->rect().center());
        QToolTip::showText(at, marker, button);
        QHelpEvent help(QEvent::ToolTip, button->rect().center(), at);
        QApplication::sendEvent(button, &help);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text == marker ? QString() : text;
    }
};

TEST_F(CustomizeDialog, OpensModelessOnceWithItsFivePagesAndFreesItselfWhenClosed) {
    Start();
    // A QPointer turns null when its object is destroyed, which lets the end of this test see the
    // dialog free itself.
    QPointer<QDialog> dialog = OpenCustomize();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("自定义"));
    auto* pages = Find<QTabWidget>("customizePages");
    ASSERT_EQ(pages->count(), 5);
    const QStringList titles{QStringLiteral("命令"), QStringLiteral("工具栏"),
                             QStringLiteral("键盘"), QStringLiteral("菜单"),
                             QStringLiteral("选项")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->tabText(i), titles[i]);
    EXPECT_EQ(Find<QPushButton>("helpButton"), nullptr) << "flags 15 leave Help out";
    ASSERT_NE(Find<QPushButton>("closeButton"), nullptr);
    EXPECT_EQ(Find<QPushButton>("closeButton")->text(), QStringLiteral("关闭"));
    // The three options the flags offer are there.
    for (const char* name : {"menuShadows", "textLabels"})
        EXPECT_NE(Find<QCheckBox>(name), nullptr) << name;
    EXPECT_NE(Find<QComboBox>("menuAnimation"), nullptr);

    // The command again brings the same dialog forward.
    Frame()->SendCommand(ID_VIEW_CUSTOMIZE);
    EXPECT_EQ(Ws().CustomizeDialog(), dialog.data());
    // Counts the children by name as well, because a second dialog could exist without the
    // workspace pointing to it.
    EXPECT_EQ(Window()->findChildren<QDialog*>(QStringLiteral("customizeDialog")).size(), 1);

    QTest::mouseClick(Find<QPushButton>("closeButton"), Qt::LeftButton);
    // Delete-on-close defers the deletion to the event loop, so the test has to let events run
    // until the pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(Ws().CustomizeDialog(), nullptr);
}

TEST_F(CustomizeDialog, OtherFlagsOfferHelpAndLeaveTheMenuOptionsOut) {
    Start();
    // Built directly instead of through the frame's command so that the flags can be 0. Nothing
    // here deletes it; the test ends by closing it.
    auto* dlg = new CMFCToolBarsCustomizeDialog(Frame(), TRUE, 0);
    ASSERT_EQ(dlg->Create(), TRUE);
    EXPECT_NE(Find<QPushButton>("helpButton"), nullptr);
    EXPECT_EQ(Find<QCheckBox>("menuShadows"), nullptr);
    EXPECT_EQ(Find<QCheckBox>("textLabels"), nullptr);
    EXPECT_EQ(Find<QComboBox>("menuAnimation"), nullptr);
    // Without user toolbars enabled the toolbar page makes none.
    EXPECT_FALSE(Find<QPushButton>("newToolbar")->isVisibleTo(Dialog()));
    Dialog()->close();
}

TEST_F(CustomizeDialog, WhileItIsOpenAClickOnAToolbarButtonRunsNothing) {
    Start();
    QToolBar* bar = Frame()->ToolBar().DockingBar();
    // Index 1 is Open: the buttons start with New and Open, and Open asks for a file, so a
    // recorded request shows that the button ran.
    QWidget* open = bar->widgetForAction(Frame()->ToolBar().GetButtonAction(1));
    ASSERT_NE(OpenCustomize(), nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(dialogs.requests.empty());
    Dialog()->close();
    // The toolbar counts as being customized until the dialog is gone, so the second click waits
    // for that. It is also the control for the first: it shows that the same click does run a
    // command otherwise.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ws().CustomizeDialog() == nullptr; }));
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "closed, the button opens again";
}

TEST_F(CustomizeDialog, TheCommandsPageListsEachMenusCommandsAndDropsThemOntoToolbars) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    auto* categories = Find<QListWidget>("categories");
    QStringList names;
    for (int i = 0; i < categories->count(); ++i)
        names << categories->item(i)->text();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("视图"),
                           QStringLiteral("帮助"), QStringLiteral("所有命令")}));
    categories->setCurrentRow(1);
    auto* commands = Find<QListWidget>("commands");
    QStringList edit;
    for (int i = 0; i < commands->count(); ++i)
        edit << commands->item(i)->text();
    EXPECT_EQ(edit, (QStringList{QStringLiteral("撤消"), QStringLiteral("剪切"),
                                 QStringLiteral("复制"), QStringLiteral("粘贴")}));
    Choose(commands, ID_EDIT_PASTE);
    EXPECT_EQ(Find<QLabel>("description")->text(), QStringLiteral("插入剪贴板内容"));

    // What a drag of the entry carries, dropped on the toolbar before Print.
    categories->setCurrentRow(0);
    Choose(commands, ID_FILE_PRINT_PREVIEW);
    // The list's model builds the same data a real drag would carry, and the caller owns it.
    // Sending the drag events by hand avoids QDrag's own blocking loop.
    std::unique_ptr<QMimeData> mime(commands->model()->mimeData({commands->currentIndex()}));
    ASSERT_NE(mime, nullptr);
    CMFCToolBar& toolbar = Frame()->ToolBar();
    QToolBar* bar = toolbar.DockingBar();
    // Separators count as positions, so index 8 is Print (57607). The drop point two pixels inside
    // its left edge therefore means "before Print".
    const QRect print = bar->actionGeometry(toolbar.GetButtonAction(8));
    QDragEnterEvent enter(print.topLeft() + QPoint(2, 2), Qt::CopyAction, mime.get(),
                          Qt::LeftButton, Qt::NoModifier);
    // The enter event has to be accepted before a drop makes sense; it also brings up the line
    // that marks the drop position.
    QApplication::sendEvent(bar, &enter);
    ASSERT_TRUE(enter.isAccepted());
    auto* indicator = bar->findChild<QWidget*>(QStringLiteral("dropIndicator"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_LE(std::abs(indicator->geometry().center().x() - print.left()), 2)
        << "the line stands at the edge the button goes before";
    QDropEvent drop(QPointF(print.topLeft() + QPoint(2, 2)), Qt::CopyAction, mime.get(),
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    // Runs queued events so that whatever the drop deferred is done before the bar is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(indicator->isVisible());
    // Zeros are separators. The new button takes index 8 and moves Print to 9; everything before
    // it stays.
    EXPECT_EQ(Shown(toolbar), (std::vector<UINT>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0,
                                                 ID_FILE_PRINT_PREVIEW, 57607, 57664}));
    // A command without an image shows its name.
    EXPECT_EQ(toolbar.GetButtonAction(8)->text(), QStringLiteral("打印预览"));
}

TEST_F(CustomizeDialog, TheToolbarsPageShowsHidesAndResetsBars) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Page(1);
    auto* list = Find<QListWidget>("toolbars");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("菜单栏"));
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsUserCheckable) << "the menu bar stays";
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("标准"));
    // Setting the check state from code emits the list's change signal just as a user's click
    // does. The bar is checked without running the event loop, so it must follow at once.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Frame()->ToolBar().IsVisible());
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Frame()->ToolBar().IsVisible());

    // Hidden from the View menu meanwhile: the page follows.
    Frame()->SendCommand(ID_VIEW_TOOLBAR);
    // Unlike the bar above, the page may catch up through queued events, so they run before it is
    // read. The list is then looked up again instead of trusting that the old widget survived a
    // refresh.
    QCoreApplication::processEvents();
    EXPECT_EQ(Find<QListWidget>("toolbars")->item(1)->checkState(), Qt::Unchecked);
    // The command toggles, so this second one brings the toolbar back for the rest of the test.
    Frame()->SendCommand(ID_VIEW_TOOLBAR);

    // Takes New off the bar through the model, which puts Open at index 0 and gives the reset
    // below something to restore.
    Ws().Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
        return model.Toolbars().RemoveButton(AFX_IDW_TOOLBAR, 0);
    });
    ASSERT_EQ(Frame()->ToolBar().GetItemID(0), ID_FILE_OPEN);
    list = Find<QListWidget>("toolbars");
    list->setCurrentRow(1);
    // Row 1 is the built-in standard toolbar, which can be reset but neither renamed nor deleted.
    EXPECT_FALSE(Find<QPushButton>("renameToolbar")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("deleteToolbar")->isEnabled());
    QTest::mouseClick(Find<QPushButton>("resetToolbar"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "是否将工具栏“标准”恢复为原来的按钮？");
    std::vector<UINT> ids;
    // Reads the bar's own positions, separators included as 0, so the reset must also have put the
    // gaps back.
    for (int i = 0; i < Frame()->ToolBar().GetCount(); ++i)
        ids.push_back(Frame()->ToolBar().GetItemID(i));
    EXPECT_EQ(ids,
              (std::vector<UINT>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664}));
}

TEST_F(CustomizeDialog, TheKeyboardPageRemovesAKeyAndResetsThemAll) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Page(2);
    Choose(Find<QListWidget>("keyCommands"), ID_FILE_SAVE);
    auto* keys = Find<QListWidget>("currentKeys");
    ASSERT_EQ(keys->count(), 1);
    EXPECT_EQ(keys->item(0)->text(), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(Find<QLabel>("keyDescription")->text(), QStringLiteral("保存活动文档"));
    EXPECT_FALSE(Find<QPushButton>("assignKey")->isEnabled()) << "no key pressed yet";
    keys->setCurrentRow(0);
    QTest::mouseClick(Find<QPushButton>("removeKey"), Qt::LeftButton);
    EXPECT_EQ(Find<QListWidget>("currentKeys")->count(), 0);
    // Sent to the view rather than the dialog: the removed key must stop working while the dialog
    // is still open. Save would ask for a file name, so an empty request list means it did not
    // run.
    QTest::keyClick(Canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.requests.empty()) << "Ctrl+S saves no more";
    // One entry fewer than the full table of 14, which the reset further down brings back.
    EXPECT_EQ(Frame()->GetAccelerators()->Entries().size(), 13u);

    // A key no command holds is named so.
    QTest::keyClick(Find<QLineEdit>("newKey"), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(Find<QLineEdit>("newKey")->text(), QStringLiteral("Shift+F9"));
    EXPECT_EQ(Find<QLabel>("keyHolder")->text(), QStringLiteral("当前分配给：[未分配]"));
    // A modifier alone names nothing.
    QTest::keyClick(Find<QLineEdit>("newKey"), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Find<QLineEdit>("newKey")->text(), QStringLiteral("Shift+F9"));

    QTest::mouseClick(Find<QPushButton>("resetKeys"), Qt::LeftButton);
    EXPECT_EQ(Frame()->GetAccelerators()->Entries().size(), 14u);
    QTest::keyClick(Canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "Ctrl+S saves again";
}

TEST_F(CustomizeDialog, TheMenuPageReordersThePopupAndPutsTheMenuBarBack) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Page(3);
    auto* items = Find<QListWidget>("contextItems");
    items->setCurrentRow(2);
    // The popup starts as Cut, Copy, Paste. Row 2, Paste, moves up to row 1 and stays selected,
    // and the separator then goes in after it, which gives Cut, Paste, separator, Copy.
    QTest::mouseClick(Find<QPushButton>("moveItemUp"), Qt::LeftButton);
    EXPECT_EQ(items->currentRow(), 1);
    QTest::mouseClick(Find<QPushButton>("addSeparator"), Qt::LeftButton);
    EXPECT_EQ(Ws().Model().ContextMenus().Items(119),
              (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_PASTE, 0, ID_EDIT_COPY}));
    EXPECT_TRUE(Find<QPushButton>("resetContextMenu")->isEnabled());
    // Reads the menu the frame would really pop up, not the model: one top entry whose four
    // children are the three commands and the separator.
    const MenuResource* shown = app->GetContextMenuManager()->GetMenuById(119);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->items.size(), 1u);
    ASSERT_EQ(shown->items[0].children.size(), 4u);
    EXPECT_TRUE(shown->items[0].children[2].separator);
    EXPECT_EQ(shown->items[0].children[3].text, "复制(&C)\tCtrl+C");

    // The menu bar moved to the bottom comes back to the top, above the toolbar.
    QToolBar* menuBar = Frame()->MenuBar().DockingBar();
    Window()->addToolBar(Qt::BottomToolBarArea, menuBar);
    QTest::mouseClick(Find<QPushButton>("resetMenuBar"), Qt::LeftButton);
    EXPECT_EQ(Window()->toolBarArea(menuBar), Qt::TopToolBarArea);
    // The toolbar area is updated at once, but the geometry is right only after the layout has
    // run.
    QCoreApplication::processEvents();
    EXPECT_LT(menuBar->geometry().top(), Frame()->ToolBar().DockingBar()->geometry().top());
}

TEST_F(CustomizeDialog, TheOptionsPageReachesTheToolbarsTooltipsAndMenus) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Page(4);
    QToolBar* bar = Frame()->ToolBar().DockingBar();
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    Check("largeIcons", true);
    // Large icons are the 16 by 15 images at twice the size in both directions.
    EXPECT_EQ(bar->iconSize(), QSize(32, 30));
    Check("largeIcons", false);
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    Check("textLabels", true);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    Check("textLabels", false);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);

    EXPECT_TRUE(TooltipOf(ID_FILE_SAVE).contains(QStringLiteral("<b>保存</b> (Ctrl+S)")));
    Check("shortcutsInTooltips", false);
    const QString plain = TooltipOf(ID_FILE_SAVE);
    EXPECT_TRUE(plain.contains(QStringLiteral("<b>保存</b>"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("Ctrl+S"))) << plain.toStdString();
    Check("tooltips", false);
    // With tooltips off, the option for shortcuts inside them has nothing to act on and is greyed
    // out.
    EXPECT_FALSE(Find<QCheckBox>("shortcutsInTooltips")->isEnabled());
    EXPECT_TRUE(TooltipOf(ID_FILE_SAVE).isEmpty());
    Check("tooltips", true);

    // Personalised menus off: every item shows; the usage kept meanwhile can be reset.
    QMenu* file = TopMenu(0);
    Check("personalisedMenus", false);
    OpenAndRead(file);
    EXPECT_TRUE(ItemWithId(file, ID_FILE_PRINT_PREVIEW)->isVisible());
    // Usage is counted even while personalised menus are off, which the check after switching them
    // back on relies on: Save As shows, Print Preview does not.
    ItemWithId(file, ID_FILE_SAVE_AS)->trigger();
    Check("personalisedMenus", true);
    OpenAndRead(file);
    EXPECT_TRUE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible()) << "used";
    EXPECT_FALSE(ItemWithId(file, ID_FILE_PRINT_PREVIEW)->isVisible());
    QTest::mouseClick(Find<QPushButton>("resetUsage"), Qt::LeftButton);
    OpenAndRead(file);
    EXPECT_FALSE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible()) << "forgotten";

    auto* animation = Find<QComboBox>("menuAnimation");
    EXPECT_EQ(animation->currentIndex(), 0);
    // The choice must reach both the stored option and Qt's application-wide menu effect.
    animation->setCurrentIndex(3);
    EXPECT_EQ(Ws().Model().Options().menuAnimation, workspace::MenuAnimation::Fade);
    EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_FadeMenu));
    animation->setCurrentIndex(0);
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    Check("menuShadows", false);
    // Qt's flag means "no shadow", the opposite of the option. The File menu object that already
    // exists must take it, not just menus made later.
    EXPECT_TRUE(file->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    Check("menuShadows", true);
    EXPECT_FALSE(file->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
}

} // namespace
