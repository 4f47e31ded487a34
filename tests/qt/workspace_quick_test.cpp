// Customising without the dialog: the drop-down at the end of every toolbar, buttons moved by
// dragging with Alt held, the button's menu while the dialog is open; the personalised menus'
// ways to expand; the enhanced tooltip.
#include "workspace_test_support.h"

#include "platform/qt/bars/tooltip.h"
#include "platform/qt/workspace/drag.h"
#include "platform/qt/workspace/menus.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QToolTip>

#include <memory>

namespace {

// Drives toolbar customisation, shortened menus and tooltips through real Qt events and compares
// the outcome with what the bars and menus then show. The tests on this fixture call Start first,
// because the helpers reach the running frame and its workspace. User toolbars are filled through
// Ws().Change on the workspace model, and drops are synthesised as a drag-enter followed by a drop
// on the docking bar. Button positions count separators and hidden buttons, whereas Shown leaves
// hidden ones out, so the two can differ. The tooltip test stands apart: it needs no program and
// checks the generated rich text directly.
class QuickCustomize : public WorkspaceTest {
  protected:
    // Creates the bar by calling the frame's handler directly, with the name's characters passed
    // through the LPARAM. Returns null if no bar was made, so callers assert on the result before
    // using it.
    CMFCToolBar* MakeUserToolbar(const std::string& name, const std::vector<UINT>& buttons) {
        CMFCToolBar* bar = Frame()->OnCreateUserToolbar(0, reinterpret_cast<LPARAM>(name.c_str()));
        if (!bar) return nullptr;
        for (UINT id : buttons)
            Ws().Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                // The count is read again for each button, so each insertion goes to the current
                // end and the bar keeps the order of the vector.
                return model.Toolbars().InsertButton(bar->GetDlgCtrlID(),
                                                     static_cast<std::size_t>(bar->GetCount()), id);
            });
        return bar;
    }
    // The entries of the drop-down's button list while it is open.
    QMenu* OpenButtonList(CMFCToolBar& bar) {
        // Opens the drop-down itself and returns its first submenu without popping that up. The
        // drop-down is still open on return, and a caller that needs it closed hides the list's
        // parent widget.
        QMenu* menu = bar.CustomizeButton()->menu();
        menu->popup(QPoint(0, 0));
        for (QAction* a : menu->actions())
            if (a->menu()) return a->menu();
        return nullptr;
    }
    // A drop onto the bar at the given point, carrying what a drag of a button carries.
    void DropButton(CMFCToolBar& from, int index, CMFCToolBar& onto, QPoint at,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The events only borrow the mime data, so this pointer has to outlive both sendEvent
        // calls. The index is the button's position in the source bar at the moment of the drop.
        std::unique_ptr<QMimeData> mime(QtToolbarCustomizer::ButtonMimeData(
            from.GetDlgCtrlID(), static_cast<std::size_t>(index), from.GetItemID(index)));
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton,
                              mods);
        QApplication::sendEvent(onto.DockingBar(), &enter);
        // A failed ASSERT here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, mime.get(), Qt::LeftButton,
                        mods);
        QApplication::sendEvent(onto.DockingBar(), &drop);
        ASSERT_TRUE(drop.isAccepted());
        // Runs whatever the drop left queued before the caller looks at the bars.
        QCoreApplication::processEvents();
    }
    // A point just inside the button's top left corner, used by the tests to drop in front of that
    // button.
    QPoint LeftEdgeOf(CMFCToolBar& bar, int index) {
        return bar.DockingBar()->actionGeometry(bar.GetButtonAction(index)).topLeft() +
               QPoint(1, 2);
    }
    QWidget* Handle(QMenu* menu) {
        // Null when the menu has no such child. A handle that is found may still be hidden, so a
        // non-null result alone does not show that the menu is shortened.
        return menu->findChild<QWidget*>(QStringLiteral("expandHandle"));
    }
};

TEST_F(QuickCustomize, AUserToolbarsDropDownShowsAndHidesItsButtonsAndResetsIt) {
    Start();
    CMFCToolBar* bar = MakeUserToolbar("快捷", {ID_FILE_SAVE_AS, ID_EDIT_COPY, ID_APP_ABOUT});
    ASSERT_NE(bar, nullptr);
    QMenu* list = OpenButtonList(*bar);
    ASSERT_NE(list, nullptr);
    const QList<QAction*> entries = list->actions();
    ASSERT_EQ(entries.size(), 5); // three buttons, a separator, the reset entry
    EXPECT_EQ(entries[0]->text(), QStringLiteral("另存为"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("复制"));
    EXPECT_EQ(entries[2]->text(), QStringLiteral("关于"));
    entries[1]->trigger();
    // Triggering an action from code does not close the menu as a click would, so the drop-down is
    // hidden explicitly before the bar is read.
    list->parentWidget()->hide();
    EXPECT_EQ(Shown(*bar), (std::vector<UINT>{ID_FILE_SAVE_AS, ID_APP_ABOUT}));
    const workspace::Toolbar* model = Ws().Model().Toolbars().Find(bar->GetDlgCtrlID());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->buttons[1].visible) << "hidden, it keeps its place";
    list = OpenButtonList(*bar);
    EXPECT_FALSE(list->actions()[1]->isChecked());
    list->actions()[4]->trigger(); // 重置工具栏
    EXPECT_EQ(bar->GetCount(), 0) << "a toolbar of the user's own resets to empty";
}

TEST_F(QuickCustomize, TheBarListsNameTheUsersToolbarsWithTheirChecks) {
    Start();
    CMFCToolBar* bar = MakeUserToolbar("快捷", {ID_FILE_SAVE_AS});
    ASSERT_NE(bar, nullptr);
    Frame()->SendCommand(bar->GetDlgCtrlID());
    EXPECT_FALSE(bar->IsVisible()) << "its entry hides it";
    // createPopupMenu hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(Window()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("菜单栏"), QStringLiteral("标准"), QStringLiteral("快捷"),
                           QStringLiteral("-"), QStringLiteral("自定义...")}));
    // Entry 2 is the user's bar, after the menu bar and the standard bar. Its check is off because
    // the command above hid it, and triggering it must bring the bar back.
    EXPECT_FALSE(menu->actions()[2]->isChecked());
    menu->actions()[2]->trigger();
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(QuickCustomize, HidingAWholeGroupLeavesNoStrayGap) {
    Start();
    CMFCToolBar& bar = Frame()->ToolBar();
    // Hidden buttons keep their index, so hiding 4 does not shift 5 and 6.
    const auto hide = [&](std::size_t index) {
        Ws().Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
            return model.Toolbars().SetButtonVisible(AFX_IDW_TOOLBAR, index, false);
        });
    };
    for (std::size_t index : {4, 5, 6})
        hide(index);
    // The separators sit at 3 and 7. With 4 to 6 hidden nothing visible lies between them, so only
    // one 0 may be left.
    EXPECT_EQ(Shown(bar), (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 57664}));
    for (std::size_t index : {0, 1, 2})
        hide(index);
    EXPECT_EQ(Shown(bar), (std::vector<UINT>{57607, 57664})) << "no separator leads";
}

TEST_F(QuickCustomize, APressWithAltHeldMovesTheButtonInsteadOfPressingIt) {
    Start();
    QWidget* open =
        Frame()->ToolBar().DockingBar()->widgetForAction(Frame()->ToolBar().GetButtonAction(1));
    QTest::mouseClick(open, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(dialogs.requests.empty());
    // The same click without Alt is the control: it shows that the button does respond, so the
    // empty list above is due to the modifier.
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(QuickCustomize, DroppedButtonsMoveAlongABarAndToAnotherOrAreCopiedWithCtrl) {
    Start();
    CMFCToolBar& standard = Frame()->ToolBar();
    CMFCToolBar* user = MakeUserToolbar("拖放", {ID_FILE_SAVE_AS});
    ASSERT_NE(user, nullptr);
    // Print to the front of its own bar.
    DropButton(standard, 8, standard, LeftEdgeOf(standard, 0));
    EXPECT_EQ(Shown(standard),
              (std::vector<UINT>{57607, 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57664}));
    // New over to the user's bar, before Save As.
    DropButton(standard, 1, *user, LeftEdgeOf(*user, 0));
    EXPECT_EQ(Shown(*user), (std::vector<UINT>{ID_FILE_NEW, ID_FILE_SAVE_AS}));
    EXPECT_EQ(Shown(standard),
              (std::vector<UINT>{57607, 57601, 57603, 0, 57635, 57634, 57637, 0, 57664}));
    // With Ctrl, About is copied to the end of the user's bar and stays where it was.
    const QToolBar* userBar = user->DockingBar();
    // Two pixels from the right end at mid height, past the last button, so the copy is appended.
    // Index 8 is now About: Print moved to the front and New left the bar, which leaves nine
    // items.
    DropButton(standard, 8, *user, QPoint(userBar->width() - 2, userBar->height() / 2),
               Qt::ControlModifier);
    EXPECT_EQ(Shown(*user), (std::vector<UINT>{ID_FILE_NEW, ID_FILE_SAVE_AS, ID_APP_ABOUT}));
    EXPECT_EQ(Shown(standard).back(), ID_APP_ABOUT);
}

TEST_F(QuickCustomize, WhileTheDialogIsOpenAButtonsMenuRemovesItOrStartsAGroup) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    CMFCToolBar& bar = Frame()->ToolBar();
    const auto chooseFromButtonMenu = [&](int index, const QString& entry) {
        QWidget* button = bar.DockingBar()->widgetForAction(bar.GetButtonAction(index));
        // Armed before the event is sent, because the menu runs modally and sendEvent does not
        // return until it closes.
        WhenModalShows([entry](QWidget* w) {
            for (QAction* a : static_cast<QMenu*>(w)->actions())
                if (a->text() == entry) {
                    a->trigger();
                    break;
                }
            // Closes the menu even when no entry matched, so a missing text shows up as a failed
            // expectation and not as a hang.
            w->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, button->rect().center(),
                                button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &event);
    };
    // Positions 0 to 4 are New, Open, Save, the separator and Cut, so 5 is Copy, and the new 0
    // appears right before it.
    chooseFromButtonMenu(5, QStringLiteral("开始一组(&G)")); // before Copy
    EXPECT_EQ(Shown(bar),
              (std::vector<UINT>{57600, 57601, 57603, 0, 57635, 0, 57634, 57637, 0, 57607, 57664}));
    chooseFromButtonMenu(0, QStringLiteral("删除(&D)"));
    EXPECT_EQ(Shown(bar).front(), ID_FILE_OPEN);
}

TEST_F(QuickCustomize, ShortenedMenusExpandFromTheHandleTheKeyboardOrARest) {
    Start();
    QMenu* edit = TopMenu(1);
    const std::vector<QAction*> shown = OpenAndRead(edit);
    // Copy waits; the separator stays between Undo and the rest.
    std::vector<UINT> ids;
    // The expand handle is itself an action of the menu and is skipped by its property. A
    // separator's empty data converts to 0.
    for (QAction* a : shown)
        if (!a->property("tolvanExpandHandle").toBool()) ids.push_back(a->data().toUInt());
    EXPECT_EQ(ids, (std::vector<UINT>{ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_PASTE}));
    EXPECT_NE(Handle(edit), nullptr);
    QCoreApplication::processEvents();

    // Ctrl+Down expands.
    edit->popup(QPoint(0, 0));
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(ItemWithId(edit, ID_EDIT_COPY)->isVisible());
    // Expanded once, the other menus of the same visit open whole too.
    QMenu* file = TopMenu(0);
    // The Edit menu is still open here and no events have run in between, which is what makes this
    // the same visit.
    file->popup(QPoint(0, 0));
    EXPECT_TRUE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible());
    edit->hide();
    file->hide();
    // Both menus are hidden and pending events run before the File menu opens again, so that the
    // opening counts as a new visit.
    QCoreApplication::processEvents();
    OpenAndRead(file);
    EXPECT_FALSE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible()) << "a new visit starts short";
    QCoreApplication::processEvents();

    // The pointer resting on the handle expands the menu by itself.
    file->popup(QPoint(0, 0));
    QWidget* handle = Handle(file);
    ASSERT_NE(handle, nullptr);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), handle->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(handle, &enter);
    // The expansion comes after a delay, so the check polls while events run and fails if the wait
    // times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ItemWithId(file, ID_FILE_SAVE_AS)->isVisible(); }));
    file->hide();
    // Menus with nothing to hide have no handle.
    QMenu* help = TopMenu(3);
    OpenAndRead(help);
    QWidget* none = Handle(help);
    // isVisibleTo asks whether the handle would show if the menu did, so the answer does not
    // depend on the menu still being open.
    EXPECT_TRUE(none == nullptr || !none->isVisibleTo(help));
}

TEST(EnhancedTooltip, ShowsTheImageTheBoldLabelWithItsKeyAndADescriptionAtMost200Wide) {
    QImage image(16, 15, QImage::Format_ARGB32);
    // A QImage built from a size starts with uninitialised pixels, so it is filled before being
    // encoded.
    image.fill(Qt::red);
    const QFont font = QToolTip::font();
    const QString shortTip = QtEnhancedTooltip(QStringLiteral("保存"), QStringLiteral("Ctrl+S"),
                                               QStringLiteral("保存活动文档"), image, font);
    EXPECT_TRUE(shortTip.contains(QStringLiteral("<img src='data:image/png;base64,")));
    EXPECT_TRUE(shortTip.contains(QStringLiteral("<b>保存</b> (Ctrl+S)")));
    EXPECT_TRUE(shortTip.contains(QStringLiteral("保存活动文档")));
    EXPECT_FALSE(shortTip.contains(QStringLiteral("width='200'"))) << "a short one keeps its width";

    // Four repetitions make the text far wider than 200 pixels, so the width limit has to take
    // effect.
    const QString prompt = QStringLiteral("复制所选内容，将其放入剪贴板。").repeated(4);
    const QString longTip = QtEnhancedTooltip(QStringLiteral("复制"), {}, prompt, {}, font);
    EXPECT_FALSE(longTip.contains(QStringLiteral("<img")));
    // Shown the way a tooltip shows rich text: a word-wrapping label in the tooltip font.
    QLabel label;
    label.setWordWrap(true);
    label.setFont(font);
    // The label's default text format detects the markup and lays it out as rich text, so the size
    // hints below measure the rendered table and not the tags.
    label.setText(longTip);
    // The table's cell padding adds a pixel on each side of the 200 of the text.
    EXPECT_LE(label.sizeHint().width(), 200 + 4);
    EXPECT_GT(label.sizeHint().height(), 3 * QFontMetrics(font).height()) << "the text wraps";
    // Text is text, not markup.
    EXPECT_TRUE(QtEnhancedTooltip(QStringLiteral("<b>"), {}, {}, {}, font)
                    .contains(QStringLiteral("&lt;b&gt;")));
}

} // namespace
