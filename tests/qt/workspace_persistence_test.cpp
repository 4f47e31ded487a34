// The workspace from one run to the next: user toolbars with their names, buttons and
// drop-downs; reassigned keys; what the personalised menus learned; the customised editing
// popup; the bars' places and the window's; a layout saved from an older toolbar resource
// carried over to the current one; and a damaged or unwritable settings store, which gives the
// defaults without a word.
#include "workspace_test_support.h"

#include "platform/core/workspace/layout.h"
#include "platform/qt/bars/status_bar.h"
#include "platform/qt/workspace/drag.h"
#include "platform/qt/workspace/workspace.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QTemporaryDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>

#include <memory>

namespace {

// Changes the workspace through the dialog, the bars or the settings store itself, restarts the
// program inside the test and checks what the new frame shows. Restart replaces the frame with
// everything in it, so tests fetch bars, menus and status bar again after it instead of keeping
// earlier pointers. kStandard is the button order of the standard toolbar with 0 for separators,
// which damaged settings must fall back to. A plain test checks the window-fitting arithmetic with
// no program running, and a second fixture adds a folder with user images.
const std::vector<UINT> kStandard{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664};

class WorkspacePersistence : public WorkspaceTest {
  protected:
    // A command dropped at the end of a bar, as a drag from the command list drops it.
    void DropCommandAtEnd(CMFCToolBar& bar, UINT command) {
        QToolBar* widget = bar.DockingBar();
        // The events hold a bare pointer to this data, so it has to live until both have been
        // handled.
        std::unique_ptr<QMimeData> mime(QtToolbarCustomizer::CommandMimeData(command));
        // Two pixels from the right edge at half height: past the last button, so the command is
        // appended.
        const QPointF at(widget->width() - 2, widget->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        ASSERT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();
    }
    // Picks the row by the toolbar's control id, as rows shift when toolbars come and go. The
    // toolbars page has to be open already.
    void SelectToolbar(UINT id) {
        auto* list = Find<QListWidget>("toolbars");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toUInt() == id) list->setCurrentRow(i);
        ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toUInt(), id);
    }
    // Opens the menu under the bar's customize button, so that entries filled in on opening exist,
    // and reads one level down: entries of its submenus are collected and separators skipped.
    // popup() returns at once, unlike exec(), so the texts can be copied and the menu hidden
    // again.
    static std::vector<QString> DropDownEntries(CMFCToolBar& bar) {
        std::vector<QString> texts;
        QMenu* menu = bar.CustomizeButton()->menu();
        menu->popup(QPoint(0, 0));
        for (QAction* a : menu->actions())
            if (QMenu* buttons = a->menu())
                for (QAction* entry : buttons->actions())
                    if (!entry->isSeparator()) texts.push_back(entry->text());
        menu->hide();
        return texts;
    }
};

TEST_F(WorkspacePersistence, AUserToolbarKeepsItsNameButtonsAndDropDownAcrossARestart) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Find<QTabWidget>("customizePages")->setCurrentIndex(1);
    ClickAndName("newToolbar", QStringLiteral("我的工具栏"));
    CMFCToolBar* made = Frame()->GetUserToolBarByIndex(0);
    ASSERT_NE(made, nullptr);
    // User toolbars are numbered from 59432 upwards; the test of the limit below counts on the
    // same start.
    EXPECT_EQ(made->GetDlgCtrlID(), 59432u);
    EXPECT_EQ(made->GetWindowText(), "我的工具栏");
    EXPECT_TRUE(made->IsCustomizeButtonOn()) << "the frame dresses the toolbars it makes";
    EXPECT_TRUE(made->DockingBar()->isVisible());

    SelectToolbar(59432);
    ClickAndName("renameToolbar", QStringLiteral("常用"));
    EXPECT_EQ(made->GetWindowText(), "常用");
    EXPECT_EQ(made->DockingBar()->windowTitle(), QStringLiteral("常用"));
    DropCommandAtEnd(*made, ID_FILE_SAVE_AS);
    DropCommandAtEnd(*made, ID_EDIT_COPY);
    EXPECT_EQ(Shown(*made), (std::vector<UINT>{ID_FILE_SAVE_AS, ID_EDIT_COPY}));
    Dialog()->close();

    // The dialog is closed and the toolbar pointer not used again: the bar it points to goes with
    // the old frame.
    Restart();
    CMFCToolBar* restored = Frame()->GetUserToolBarByIndex(0);
    ASSERT_NE(restored, nullptr);
    // Exactly one toolbar may come back; a second would mean the saved one was restored twice.
    EXPECT_EQ(Frame()->GetUserToolBarByIndex(1), nullptr);
    EXPECT_EQ(restored->GetDlgCtrlID(), 59432u);
    EXPECT_EQ(restored->GetWindowText(), "常用");
    EXPECT_EQ(Shown(*restored), (std::vector<UINT>{ID_FILE_SAVE_AS, ID_EDIT_COPY}));
    EXPECT_TRUE(restored->DockingBar()->isVisible());
    ASSERT_TRUE(restored->IsCustomizeButtonOn());
    // The drop-down has to stay behind the restored buttons, so the bar's last action must be the
    // one that carries it.
    EXPECT_EQ(restored->DockingBar()->widgetForAction(restored->DockingBar()->actions().back()),
              restored->CustomizeButton())
        << "the drop-down ends the bar";
    // The entries follow the order of the buttons and end with the command that resets the
    // toolbar.
    EXPECT_EQ(DropDownEntries(*restored),
              (std::vector<QString>{QStringLiteral("另存为"), QStringLiteral("复制"),
                                    QStringLiteral("重置工具栏(&R)")}));
    // Its button sends its command.
    restored->GetButtonAction(0)->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].open) << "Save As asks for a name to save under";
}

TEST_F(WorkspacePersistence, TheEleventhUserToolbarIsRefusedWithAMessage) {
    Start();
    for (int i = 0; i < 10; ++i) {
        const std::string name = "工具栏 " + std::to_string(i + 1);
        // The name travels as a pointer inside an LPARAM, so the string must outlive the call.
        CMFCToolBar* made = Frame()->OnCreateUserToolbar(0, reinterpret_cast<LPARAM>(name.c_str()));
        ASSERT_NE(made, nullptr) << i;
        // The ten ids run from 59432 to 59441.
        EXPECT_EQ(made->GetDlgCtrlID(), 59432u + static_cast<UINT>(i));
        EXPECT_TRUE(made->IsCustomizeButtonOn());
    }
    const std::string eleventh = "再来一个";
    EXPECT_EQ(Frame()->OnCreateUserToolbar(0, reinterpret_cast<LPARAM>(eleventh.c_str())), nullptr);

    // In the dialog the new-toolbar button says why, and asks for no name.
    ASSERT_NE(OpenCustomize(), nullptr);
    Find<QTabWidget>("customizePages")->setCurrentIndex(1);
    // A plain click instead of ClickAndName, because no name prompt may appear; the refusal
    // arrives as the one recorded message box.
    QTest::mouseClick(Find<QPushButton>("newToolbar"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("最多只能有 10 个用户定义的工具栏"), std::string::npos)
        << boxes.texts[0];
    EXPECT_EQ(boxes.captions[0], "tolvan");
    EXPECT_EQ(Frame()->GetUserToolBarByIndex(10), nullptr);

    // Deleting one makes room again, under the id it had.
    SelectToolbar(59434);
    QTest::mouseClick(Find<QPushButton>("deleteToolbar"), Qt::LeftButton);
    EXPECT_EQ(Frame()->GetPane(59434), nullptr);
    ClickAndName("newToolbar", QStringLiteral("第十个"));
    ASSERT_NE(Frame()->GetPane(59434), nullptr);
    EXPECT_EQ(Frame()->GetPane(59434)->GetWindowText(), "第十个");
}

TEST_F(WorkspacePersistence, AReassignedKeyRunsItsNewCommandAfterARestart) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Find<QTabWidget>("customizePages")->setCurrentIndex(2);
    auto* categories = Find<QComboBox>("keyCategories");
    categories->setCurrentIndex(categories->count() - 1); // 所有命令
    auto* commands = Find<QListWidget>("keyCommands");
    for (int i = 0; i < commands->count(); ++i)
        if (commands->item(i)->data(Qt::UserRole).toUInt() == ID_VIEW_STATUS_BAR)
            commands->setCurrentRow(i);
    ASSERT_EQ(commands->currentItem()->data(Qt::UserRole).toUInt(), ID_VIEW_STATUS_BAR);
    // Ctrl+S belongs to Save: pressed here it is only named, and it moves to the status bar.
    QTest::keyClick(Find<QLineEdit>("newKey"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Find<QLineEdit>("newKey")->text(), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(Find<QLabel>("keyHolder")->text(), QStringLiteral("当前分配给：保存"));
    EXPECT_TRUE(dialogs.requests.empty()) << "the key ran nothing";
    QTest::mouseClick(Find<QPushButton>("assignKey"), Qt::LeftButton);
    ASSERT_EQ(Find<QListWidget>("currentKeys")->count(), 1);
    EXPECT_EQ(Find<QListWidget>("currentKeys")->item(0)->text(), QStringLiteral("Ctrl+S"));
    Dialog()->close();

    Restart();
    // The status bar must be visible first, since the command toggles it and the check below
    // expects it to vanish.
    QStatusBar* status = Frame()->StatusBar().StatusBar();
    ASSERT_TRUE(status->isVisible());
    QTest::keyClick(Canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(status->isVisible()) << "Ctrl+S now toggles the status bar";
    EXPECT_TRUE(dialogs.requests.empty()) << "and no longer saves";
    // The menus show where the key went.
    QMenu* view = TopMenu(2);
    OpenAndRead(view);
    EXPECT_EQ(ItemWithId(view, ID_VIEW_STATUS_BAR)->text(), QStringLiteral("状态栏(&S)\tCtrl+S"));
    QMenu* file = TopMenu(0);
    OpenAndRead(file);
    // Save loses the shortcut from its text because the key has moved, while New keeps its own,
    // which shows that just the one key changed.
    EXPECT_EQ(ItemWithId(file, ID_FILE_SAVE)->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(ItemWithId(file, ID_FILE_NEW)->text(), QStringLiteral("新建(&N)\tCtrl+N"));
}

TEST_F(WorkspacePersistence, APersonalisedMenuShowsSaveAsOnlyOnceItHasBeenUsed) {
    Start();
    QMenu* file = TopMenu(0);
    OpenAndRead(file);
    EXPECT_FALSE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible());
    EXPECT_FALSE(ItemWithId(file, ID_FILE_PRINT_PREVIEW)->isVisible());
    for (UINT basic : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_APP_EXIT})
        EXPECT_TRUE(ItemWithId(file, basic)->isVisible()) << basic;
    EXPECT_TRUE(ItemWithId(file, ID_FILE_MRU_FILE1)->isVisible()) << "the recent files always show";

    // Expanded from its foot, the menu shows all; Save As chosen from it is remembered.
    file->popup(QPoint(0, 0));
    ExpandOpenMenu(file);
    QAction* saveAs = ItemWithId(file, ID_FILE_SAVE_AS);
    EXPECT_TRUE(saveAs->isVisible());
    // Choosing the item is what records its use; showing it in the expanded menu is not enough, as
    // Print Preview stays hidden afterwards.
    saveAs->trigger();
    file->hide();
    QCoreApplication::processEvents(); // the menu bar lets go: the next menus open short again
    OpenAndRead(file);
    EXPECT_TRUE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible());
    EXPECT_FALSE(ItemWithId(file, ID_FILE_PRINT_PREVIEW)->isVisible());

    Restart();
    // The menu pointer from before the restart belongs to the old frame, so it is fetched again.
    file = TopMenu(0);
    OpenAndRead(file);
    EXPECT_TRUE(ItemWithId(file, ID_FILE_SAVE_AS)->isVisible()) << "usage is kept";
    EXPECT_FALSE(ItemWithId(file, ID_FILE_PRINT_PREVIEW)->isVisible());
}

TEST_F(WorkspacePersistence, TheCustomisedEditingPopupShowsOnTheNextRightClickAndAfterARestart) {
    Start();
    ASSERT_NE(OpenCustomize(), nullptr);
    Find<QTabWidget>("customizePages")->setCurrentIndex(3);
    EXPECT_EQ(Find<QComboBox>("contextMenus")->currentText(), QStringLiteral("编辑"));
    auto* items = Find<QListWidget>("contextItems");
    ASSERT_EQ(items->count(), 3);
    items->setCurrentRow(1); // 复制
    QTest::mouseClick(Find<QPushButton>("removeItem"), Qt::LeftButton);
    auto* command = Find<QComboBox>("addCommand");
    // findData gives -1 for a command the box does not offer; the current data is then empty and
    // the next check stops the test.
    command->setCurrentIndex(command->findData(ID_FILE_SAVE));
    ASSERT_EQ(command->currentData().toUInt(), ID_FILE_SAVE) << command->count();
    QTest::mouseClick(Find<QPushButton>("addItem"), Qt::LeftButton);
    // Three items, less Copy, plus Save, are three again.
    ASSERT_EQ(items->count(), 3);
    Dialog()->close();

    // Right-clicks the view and returns the texts of the popup, with "-" for a separator. The
    // popup runs its own loop inside the click, so the reader is armed beforehand; closing the
    // menu from the reader is what lets the click return.
    const auto popupTexts = [&] {
        std::vector<QString> texts;
        WhenModalShows([&texts](QWidget* w) {
            for (QAction* a : static_cast<QMenu*>(w)->actions())
                texts.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
            w->close();
        });
        QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(5, 5));
        return texts;
    };
    // Save went in after the item chosen once Copy had gone: Paste.
    const std::vector<QString> customised{QStringLiteral("填充FF(&T)\tCtrl+X"),
                                          QStringLiteral("粘贴(&P)\tCtrl+V"),
                                          QStringLiteral("保存(&S)\tCtrl+S")};
    EXPECT_EQ(popupTexts(), customised);
    Restart();
    EXPECT_EQ(popupTexts(), customised);

    ASSERT_NE(OpenCustomize(), nullptr);
    Find<QTabWidget>("customizePages")->setCurrentIndex(3);
    QTest::mouseClick(Find<QPushButton>("resetContextMenu"), Qt::LeftButton);
    Dialog()->close();
    // The reset brings Copy back and takes Save out, in the popup's first order.
    EXPECT_EQ(popupTexts(), (std::vector<QString>{QStringLiteral("填充FF(&T)\tCtrl+X"),
                                                  QStringLiteral("复制(&C)\tCtrl+C"),
                                                  QStringLiteral("粘贴(&P)\tCtrl+V")}));
}

TEST_F(WorkspacePersistence, BarsPlacesTheStatusBarAndTheWindowComeBack) {
    Start();
    QToolBar* toolbar = Frame()->ToolBar().DockingBar();
    Window()->addToolBar(Qt::LeftToolBarArea, toolbar);
    Frame()->SendCommand(ID_VIEW_STATUS_BAR);
    ASSERT_FALSE(Frame()->StatusBar().IsVisible());
    // Well inside the screen and unlike a default size, so it must come back to the pixel.
    Window()->setGeometry(40, 50, 620, 480);
    Restart();
    EXPECT_EQ(Window()->toolBarArea(Frame()->ToolBar().DockingBar()), Qt::LeftToolBarArea);
    EXPECT_EQ(Window()->toolBarArea(Frame()->MenuBar().DockingBar()), Qt::TopToolBarArea);
    EXPECT_FALSE(Frame()->StatusBar().IsVisible());
    EXPECT_EQ(Window()->geometry(), QRect(40, 50, 620, 480));

    // Hidden bars stay hidden too.
    Frame()->SendCommand(ID_VIEW_STATUS_BAR);
    Frame()->SendCommand(ID_VIEW_TOOLBAR);
    ASSERT_FALSE(Frame()->ToolBar().IsVisible());
    Restart();
    EXPECT_FALSE(Frame()->ToolBar().IsVisible());
    EXPECT_TRUE(Frame()->StatusBar().IsVisible());
}

TEST_F(WorkspacePersistence, AWindowLargerThanItsScreenComesBackFittingIt) {
    Start();
    const QRect screen = Window()->screen()->availableGeometry();
    // Saved on a larger screen, or at a smaller scale factor.
    Window()->setGeometry(screen.left() + 100, screen.top() + 80, screen.width() + 400,
                          screen.height() + 150);
    Restart();
    // The window is as large as the screen allows, no larger; the system places its frame
    // (the offscreen platform's is two pixels wide) around it.
    const QRect g = Window()->geometry();
    EXPECT_EQ(g.size(), screen.size()) << g.width() << "x" << g.height();
    // The size is compared exactly but the position loosely, because the frame around the window
    // may shift it.
    EXPECT_TRUE(screen.intersects(g));
}

TEST(WindowPlacement, FitsTheScreenItOpensOn) {
    struct Case {
        const char* name;
        QRect wanted;
        QRect available;
        QRect fit;
    };
    // The size is cut to the area first, then the position is moved as little as needed. A window
    // 620 wide at x = 900 would end at 1520 on a 1280 wide screen, so x becomes 1280 - 620 = 660,
    // and likewise y becomes 800 - 480 = 320. On the second screen y goes from -20 to 0 and x =
    // 1500 stays. In the last case the height shrinks from 2000 to 776 and y moves down to 24,
    // where the free area starts.
    const Case cases[] = {
        // 1200 x 750 saved at scale 1, restored at QT_SCALE_FACTOR=2 on a 1600 x 1000 screen:
        // 800 x 500 of the toolkit's pixels.
        {"scaled by 2", {100, 60, 1200, 750}, {0, 0, 800, 500}, {0, 0, 800, 500}},
        {"fits already", {40, 50, 620, 480}, {0, 0, 1280, 800}, {40, 50, 620, 480}},
        {"sticks out right and below",
         {900, 600, 620, 480},
         {0, 0, 1280, 800},
         {660, 320, 620, 480}},
        {"a second screen's area",
         {1500, -20, 500, 400},
         {1280, 0, 1920, 1080},
         {1500, 0, 500, 400}},
        {"taller only", {10, 10, 300, 2000}, {0, 24, 1280, 776}, {10, 24, 300, 776}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitOnScreen(c.wanted, c.available), c.fit) << c.name;
}

TEST_F(WorkspacePersistence, ClosedDuringThePrintPreviewTheBarsAreKeptAsTheUserHadThem) {
    StartWithSample();
    Frame()->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(Frame()->IsPrintPreview());
    ASSERT_FALSE(Frame()->ToolBar().IsVisible()) << "the preview rests the bars";
    // Restarts while the preview still hides the bars. What gets saved must be the user's visible
    // bars, not the state the preview put them in.
    Restart();
    EXPECT_TRUE(Frame()->ToolBar().IsVisible());
    EXPECT_TRUE(Frame()->MenuBar().IsVisible());
}

TEST_F(WorkspacePersistence, ALayoutSavedFromAnOlderToolbarResourceIsCarriedOver) {
    // The user had swapped New and Open and taken Print off a toolbar that had neither the
    // fill button nor About yet.
    const std::vector<UINT> older{57600, 57601, 57603, 0, 57634, 57637, 0, 57607};
    {
        // The settings object lives in a block of its own, so its destructor has written the
        // values out before Start reads them.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, Q(kCompanyKey),
                    QStringLiteral("tolvan"));
        s.setValue(QStringLiteral("Workspace/Toolbars/59392/Buttons"),
                   QStringLiteral("57601 57600 57603 0 57634 57637"));
        // The resource as it was then, saved beside the user's buttons: comparing the two tells a
        // button the user removed from one that did not exist yet. The fingerprint below is
        // computed from the same list in the same order.
        s.setValue(QStringLiteral("Workspace/Toolbars/59392/Resource"),
                   QStringLiteral("57600 57601 57603 0 57634 57637 0 57607"));
        s.setValue(QStringLiteral("Workspace/Toolbars/59392/ResourceHash"),
                   Q(workspace::LayoutFingerprint(older)));
    }
    // Against the old resource, Print (57607) counts as removed by the user and stays away. 57635
    // and 57664 are new: the first goes in before 57634, its neighbour in the current resource,
    // and the second comes at the end behind a separator. The swapped 57601 and 57600 keep the
    // user's order.
    Start();
    // The user's changes stay; the new buttons come in beside their old neighbours.
    EXPECT_EQ(Shown(Frame()->ToolBar()),
              (std::vector<UINT>{57601, 57600, 57603, 0, 57635, 57634, 57637, 0, 57664}));
}

TEST_F(WorkspacePersistence, DamagedSettingsGiveTheDefaultsSilently) {
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20261219);
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    const struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"random bytes", noise},
        {"random bytes after a good section", "[Workspace]\nOptions\\Tooltips=0\n" + noise},
        {"values of the wrong types",
         "[Workspace]\n"
         "Options\\PersonalisedMenus=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5)\n"
         "Options\\MenuAnimation=@ByteArray(\\xff\\xfe)\n"
         "Toolbars\\59392\\Buttons=@Rect(1 2 3 4)\n"
         "Toolbars\\59432\\Title=@Point(1 2)\n"
         "Keyboard\\Assigned=9:78:not-a-command, 1:2\n"
         "Bars\\State=@Size(3 4)\n"
         "Window\\Placement=left top wide high\n"},
        {"a bar state that is no state",
         "[Workspace]\nBars\\State=" + noise.left(600).toBase64() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Written as raw bytes, not through QSettings, which could not produce a damaged file.
            // The block closes the file before the program starts.
            QFile file(SettingsFile());
            QDir().mkpath(QFileInfo(file).path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.text);
        }
        // A new program object for each case, so that its workspace is loaded from this case's
        // file and nothing carries over from the previous one.
        app.reset();
        app.emplace();
        Start();
        EXPECT_EQ(Shown(Frame()->ToolBar()), kStandard);
        EXPECT_EQ(Frame()->GetUserToolBarByIndex(0), nullptr);
        // The full default table, so the malformed key assignments neither added nor removed an
        // entry.
        EXPECT_EQ(Frame()->GetAccelerators()->Entries().size(), 14u);
        EXPECT_TRUE(Ws().Model().Options().personalisedMenus);
        EXPECT_TRUE(Frame()->StatusBar().IsVisible());
        EXPECT_TRUE(Frame()->ToolBar().IsVisible());
        EXPECT_EQ(Window()->toolBarArea(Frame()->ToolBar().DockingBar()), Qt::TopToolBarArea);
        // Damage must not be reported to the user: no message box may have appeared.
        EXPECT_TRUE(boxes.texts.empty());
        app->GetDocTemplate()->CloseAllDocuments();
    }
}

TEST_F(WorkspacePersistence, WhereTheSettingsCannotBeWrittenTheProgramRunsAndKeepsNothing) {
    // A folder where the settings file would be: nothing can be written there.
    QFile::remove(SettingsFile());
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    Start();
    Frame()->SendCommand(ID_VIEW_TOOLBAR);
    ASSERT_FALSE(Frame()->ToolBar().IsVisible());
    Restart();
    // Hiding the toolbar could not be saved, so the restart shows the default, a visible toolbar,
    // again without a message.
    EXPECT_TRUE(Frame()->ToolBar().IsVisible());
    EXPECT_TRUE(boxes.texts.empty());
    app->GetDocTemplate()->CloseAllDocuments();
    // Clears the folder away, since later tests need the path free for a real settings file.
    QDir(SettingsFile()).removeRecursively();
}

// Runs its tests with a temporary folder as the current directory, holding the UserImages.bmp that
// the frame is to pick up at start. The current directory belongs to the whole process, so the old
// one is remembered and put back.
class WorkspaceUserImages : public WorkspacePersistence {
  protected:
    void SetUp() override {
        WorkspacePersistence::SetUp();
        ASSERT_TRUE(folder.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(folder.path());
        // Three images: red, green and blue dots on the grey background.
        QImage strip(48, 15, QImage::Format_RGB32);
        strip.fill(qRgb(192, 192, 192));
        // The strip is three images of 16 by 15 side by side, so the dots fall at x = 8, 24 and
        // 40, in the middle of each. One differing pixel is enough to tell the images apart.
        for (int i = 0; i < 3; ++i)
            strip.setPixel(16 * i + 8, 7,
                           qRgb(i == 0 ? 255 : 0, i == 1 ? 255 : 0, i == 2 ? 255 : 0));
        ASSERT_TRUE(strip.save(folder.filePath(QStringLiteral("UserImages.bmp")), "BMP"));
    }
    void TearDown() override {
        // The program is taken down first, and the directory is changed back before the folder
        // member is destroyed, because some systems refuse to delete the current directory.
        WorkspacePersistence::TearDown();
        QDir::setCurrent(saved);
    }
    QTemporaryDir folder;
    QString saved;
};

TEST_F(WorkspaceUserImages, AButtonGivenAUserImageKeepsItAcrossARestart) {
    Start();
    ASSERT_TRUE(Frame()->UserImages().IsValid());
    const std::string name = "图像";
    CMFCToolBar* bar = Frame()->OnCreateUserToolbar(0, reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_NE(bar, nullptr);
    // Inserts Save As through the model; having no image of its own, it can only get one from the
    // choice made below.
    Ws().Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
        return model.Toolbars().InsertButton(bar->GetDlgCtrlID(), 0, ID_FILE_SAVE_AS);
    });
    EXPECT_TRUE(bar->GetButtonImage(0).isNull()) << "Save As has no image of its own";

    ASSERT_NE(OpenCustomize(), nullptr);
    QWidget* button = bar->DockingBar()->widgetForAction(bar->GetButtonAction(0));
    // Armed before the event is sent, because the button's menu blocks until it closes. The wanted
    // entry sits in a submenu, so all submenus are searched; closing the menu afterwards lets
    // sendEvent return.
    WhenModalShows([](QWidget* w) {
        for (QMenu* sub : w->findChildren<QMenu*>())
            for (QAction* a : sub->actions())
                if (a->text() == QStringLiteral("用户图像 2")) a->trigger();
        w->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, button->rect().center(),
                            button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &event);
    // The menu counts images from 1 and GetImage from 0, so "2" in the menu is index 1, the green
    // dot.
    EXPECT_EQ(bar->GetButtonImage(0), Frame()->UserImages().GetImage(1));
    EXPECT_FALSE(bar->GetButtonAction(0)->icon().isNull());
    Dialog()->close();

    Restart();
    CMFCToolBar* restored = Frame()->GetUserToolBarByIndex(0);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->GetItemID(0), ID_FILE_SAVE_AS);
    // Compared with the images the new frame loaded itself, so the saved choice must lead to the
    // same picture after the restart.
    EXPECT_EQ(restored->GetButtonImage(0), Frame()->UserImages().GetImage(1));
}

} // namespace
