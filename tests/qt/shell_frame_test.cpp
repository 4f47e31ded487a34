// The main frame as its creation leaves it: the bars and their settings in the order they
// are made, creation failing when a bar's resource is missing, the status bar's four panes
// with the lock indicators, the window's icon, and the print preview in the view's place.
#include "shell_test_support.h"

#include "platform/qt/bars/base_pane.h"
#include "platform/qt/bars/status_bar.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Adds one shortcut to ShellTest, from which the tests take Start(), Frame(), Window(), View(),
// the application and its message boxes. Status() goes through Frame(), so a test has to start the
// program before it calls it.
class ShellFrame : public ShellTest {
  protected:
    CMFCStatusBar& Status() { return Frame()->StatusBar(); }
};

// What the bars' styles do on the screen: the menu bar and the toolbar dock at the top, each
// with a grip to move it by, and the status bar runs along the bottom; all three are shown.
TEST_F(ShellFrame, TheMenuBarAndTheToolbarDockAtTheTopWithAGripAndTheStatusBarAtTheBottom) {
    Start();
    CMainFrame* f = Frame();
    // Both bars must satisfy the same checks. The pointer is asserted first because the lines
    // after it dereference it; the ASSERT leaves the test, whereas an EXPECT would carry on.
    for (QToolBar* bar : {f->MenuBar().DockingBar(), f->ToolBar().DockingBar()}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Window()->toolBarArea(bar), Qt::TopToolBarArea)
            << bar->windowTitle().toStdString();
        EXPECT_TRUE(bar->isMovable()) << bar->windowTitle().toStdString();
        EXPECT_TRUE(bar->isVisible()) << bar->windowTitle().toStdString();
    }
    auto* status = Window()->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    // QRect::bottom() is top + height - 1 on both sides, so the two agree when the bar ends on the
    // window's last row: 399 in a window 400 pixels high.
    EXPECT_EQ(status->geometry().bottom(), Window()->rect().bottom());
}

TEST_F(ShellFrame, CreationSetsTheBarsUpAsTheProgramAsks) {
    Start();
    CMainFrame* f = Frame();
    EXPECT_EQ(f->MenuBar().GetDlgCtrlID(), 59398u);
    EXPECT_EQ(f->ToolBar().GetDlgCtrlID(), 59392u);
    EXPECT_EQ(f->StatusBar().GetDlgCtrlID(), 59393u);
    // These three are read through their classes, not through the frame: they are process-wide
    // settings that creation has to have put in place.
    EXPECT_EQ(CMFCPopupMenu::m_bForceMenuFocus, FALSE);
    EXPECT_EQ(CMFCToolBar::m_bAltCustomization, TRUE);
    EXPECT_EQ(CDockingManager::GetDockingMode(), DT_SMART);
    EXPECT_EQ(f->GetEnabledDocking(), CBRS_ALIGN_ANY);
    EXPECT_EQ(f->GetAutoHideAlignment(), CBRS_ALIGN_ANY);
    EXPECT_EQ(f->MenuBar().GetEnabledAlignment(), CBRS_ALIGN_ANY);
    EXPECT_EQ(f->ToolBar().GetEnabledAlignment(), CBRS_ALIGN_ANY);
    EXPECT_TRUE(f->IsPaneContextMenuEnabled());
    EXPECT_EQ(f->ToolbarsMenuEntryId(), 59392u);
    // The range is inclusive, 59432 to 59441, which leaves room for ten user toolbars; none has
    // been made yet, so index 0 gives null.
    EXPECT_EQ(f->UserToolbarFirstId(), 59432u);
    EXPECT_EQ(f->UserToolbarLastId(), 59441u);
    EXPECT_EQ(f->GetUserToolBarByIndex(0), nullptr);
    EXPECT_TRUE(f->ToolBar().IsCustomizeButtonOn());
    // Copy is not among the commands the menus always show.
    EXPECT_EQ(CMFCToolBar::GetBasicCommands(),
              (std::vector<UINT>{57600, 57601, 57603, 57607, 57665, 57635, 57637, 57643, 57664,
                                 59393, 59392}));
    // The bars in the order they were made: menu bar, toolbar, status bar.
    ASSERT_EQ(f->GetPanes().size(), 3u);
    // Addresses are compared, so the list has to refer to the frame's own bars and not to copies
    // of them.
    EXPECT_EQ(f->GetPanes()[0], &f->MenuBar());
    EXPECT_EQ(f->GetPanes()[1], &f->ToolBar());
    EXPECT_EQ(f->GetPanes()[2], &f->StatusBar());
    // The icon follows the first frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window()->windowIcon().isNull(); }));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("tolvan 1.1"));
}

// The program's resources with one kind left out.
class ResourcesWithout : public IResourceTable {
  public:
    // 'm' leaves out the menus and 't' the toolbars; with another letter the table is complete.
    explicit ResourcesWithout(char missing) : m_missing(missing) {}
    // Null is the answer for a resource that is not there. Everything else is passed on to the
    // real table, so a failed start can be put down to the one missing kind.
    const MenuResource* FindMenu(UINT id) const override {
        return m_missing == 'm' ? nullptr : GetResourceTable().FindMenu(id);
    }
    const AcceleratorTable* FindAccelerators(UINT id) const override {
        return GetResourceTable().FindAccelerators(id);
    }
    const ToolbarResource* FindToolbar(UINT id) const override {
        return m_missing == 't' ? nullptr : GetResourceTable().FindToolbar(id);
    }

  private:
    char m_missing;
};

TEST_F(ShellFrame, WithoutItsMenuOrToolbarTheFrameIsNotMadeAndStartUpEnds) {
    for (const char missing : {'m', 't'}) {
        SCOPED_TRACE(missing);
        ResourcesWithout resources(missing);
        // The table is installed by address and has to be in place before InitInstance() looks for
        // its resources.
        AfxSetResources(&resources);
        // Each round starts from a new application, so the second failure owes nothing to the
        // first.
        app.reset();
        app.emplace();
        app->SetCommandLine({});
        EXPECT_EQ(app->InitInstance(), FALSE);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_TRUE(boxes.texts.empty()) << "no message of the program's own";
        // The real table goes back before `resources` is destroyed at the end of the round. The
        // checks above are EXPECTs for this reason too: a failing ASSERT would return past this
        // line and leave a dangling pointer installed.
        AfxSetResources(&GetResourceTable());
    }
}

TEST_F(ShellFrame, TheStatusBarHasTheMessagePaneAndThreeLockIndicators) {
    Start();
    ASSERT_EQ(Status().GetCount(), 4);
    // The order counts: index 0 is the message pane, and 1, 2 and 3 are the panes that the next
    // test sees showing CAP, NUM and SCRL.
    const UINT ids[] = {0, 59137, 59138, 59139};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Status().GetItemID(i), ids[i]);
    EXPECT_EQ(Status().GetPaneText(0), "就绪");
    // QMainWindow::statusBar() creates an empty bar when none has been set, so a null check would
    // prove nothing; only the same widget will do.
    EXPECT_EQ(Window()->statusBar(), Status().StatusBar());
    // Under the offscreen platform there are no lights to read: all three stay blank.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Status().GetPaneText(i), "") << i;
}

TEST_F(ShellFrame, EachLockIndicatorShowsItsTextOnlyWhileItsLockIsOn) {
    Start();
    // Taken before a reader is set, as the measure for the later rounds. Entry 0 belongs to pane
    // 1, hence the i - 1 below.
    std::vector<int> widths;
    for (int i = 1; i < 4; ++i)
        widths.push_back(Status().PaneLabel(i)->minimumWidth());
    struct Case {
        LockKeyState state;
        const char* caps;
        const char* num;
        const char* scrl;
    };
    // The state lists caps, num and scroll in that order. The last case follows the one with all
    // three on, so it also proves that the texts are taken away again.
    const Case cases[] = {
        {{true, false, false}, "CAP", "", ""},  {{false, true, false}, "", "NUM", ""},
        {{false, false, true}, "", "", "SCRL"}, {{true, true, true}, "CAP", "NUM", "SCRL"},
        {{false, false, false}, "", "", ""},
    };
    for (const Case& c : cases) {
        // No events are processed between setting the reader and reading the panes, so the new
        // state has to show at once.
        Status().SetLockReader([&c] { return c.state; });
        EXPECT_EQ(Status().GetPaneText(1), c.caps);
        EXPECT_EQ(Status().GetPaneText(2), c.num);
        EXPECT_EQ(Status().GetPaneText(3), c.scrl);
        // The boxes keep their widths, lit or not.
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(Status().PaneLabel(i)->minimumWidth(),
                      widths[static_cast<std::size_t>(i - 1)]);
    }
    // CAP in the label's own font is the measure for all three panes; it rules out boxes that keep
    // their width merely by having none.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(widths[static_cast<std::size_t>(i - 1)],
                  Status().PaneLabel(i)->fontMetrics().horizontalAdvance(QStringLiteral("CAP")));
}

TEST_F(ShellFrame, HidingAndShowingTheStatusBarBringsBackAllFourPanes) {
    Start();
    Frame()->SendCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(Status().StatusBar()->isVisible());
    // Starts as true, so a GetCommandCheck() that left it untouched would fail the check below.
    bool checked = true;
    EXPECT_TRUE(Frame()->GetCommandCheck(ID_VIEW_STATUS_BAR, checked));
    EXPECT_FALSE(checked);
    Frame()->SendCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(Status().StatusBar()->isVisible());
    ASSERT_EQ(Status().GetCount(), 4);
    // A widget counts as visible only while its parents are shown too, so this covers the bar as
    // well as its labels.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Status().PaneLabel(i)->isVisible()) << i;
    EXPECT_EQ(Status().GetPaneText(0), "就绪");
}

TEST_F(ShellFrame, ThePreviewTakesTheViewsPlaceWithItsOwnToolbarAndClosesBackToIt) {
    StartWithSample();
    // Both bars are fetched before the preview opens, so the checks after closing look at the same
    // widgets.
    QToolBar* menuBar = Frame()->MenuBar().DockingBar();
    QToolBar* toolbar = Frame()->ToolBar().DockingBar();
    ItemWithId(TopMenu(0), ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(Frame()->IsPrintPreview());
    QWidget* preview = Frame()->PrintPreviewWidget();
    EXPECT_EQ(Window()->centralWidget(), preview);
    EXPECT_NE(preview->findChild<QToolBar*>(QStringLiteral("printPreviewToolBar")), nullptr);
    EXPECT_FALSE(menuBar->isVisible());
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_TRUE(Status().StatusBar()->isVisible());
    EXPECT_FALSE(Frame()->GetAccelerators()->IsEnabled()) << "the previewed bytes stay as shown";
    // With no menu returned, a right click on the bar area offers nothing, and the hidden bars
    // cannot be brought back from there during the preview.
    EXPECT_EQ(Window()->createPopupMenu(), nullptr);

    auto* close = preview->findChild<QAction*>(QStringLiteral("previewClose"));
    ASSERT_NE(close, nullptr);
    close->trigger();
    // Closing may need the event loop, so the test waits up to two seconds and goes on as soon as
    // the preview is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Frame()->IsPrintPreview(); }, 2000));
    // QMainWindow owns its central widget and deletes one that is replaced through
    // setCentralWidget(), so the view has to be taken out first to survive the preview.
    EXPECT_EQ(Window()->centralWidget(), Frame()->ViewWindow());
    EXPECT_TRUE(Frame()->ViewWindow()->isVisible());
    EXPECT_TRUE(menuBar->isVisible());
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_TRUE(Frame()->GetAccelerators()->IsEnabled());
    EXPECT_EQ(View()->m_nDataLen, 65536u);
}

TEST_F(ShellFrame, EscapeClosesThePreviewAndABarHiddenBeforeStaysHidden) {
    StartWithSample();
    // The toolbar is hidden beforehand so that restoring the bars can be told apart from simply
    // showing them both.
    Frame()->SendCommand(ID_VIEW_TOOLBAR);
    ASSERT_FALSE(Frame()->ToolBar().DockingBar()->isVisible());
    Frame()->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(Frame()->IsPrintPreview());
    // The preview has the keyboard as it opens.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == Frame()->PrintPreviewWidget() ||
                Frame()->PrintPreviewWidget()->isAncestorOf(focus));
    // Sent to the widget that has the focus, where a real key press would arrive, and not to the
    // preview directly.
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Frame()->IsPrintPreview(); }, 2000));
    EXPECT_TRUE(Frame()->MenuBar().DockingBar()->isVisible());
    EXPECT_FALSE(Frame()->ToolBar().DockingBar()->isVisible());
}

} // namespace
