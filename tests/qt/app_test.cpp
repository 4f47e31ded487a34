// The application object and the main frame on Qt: construction values, start-up with and
// without a file, the OLE failure, the popup registered before the workspace loads, the
// fixed caption and the keys that stand in for the accelerators.
#include "app/main_frame.h"
#include "app/tolvan_app.h"
#include "doc/tolvan_doc.h"
#include "platform/core/command_ids.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view_window.h"
#include "platform/testing/testing_backend.h"
#include "res/resources.h"
#include "view/tolvan_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture only builds the parts. A test that needs the window first sets what start-up reads,
// such as the command line or the OLE switch, and then calls InitInstance itself.
class AppTest : public ::testing::Test {
  protected:
    // The services keep plain pointers to the fixture's recorders, so message boxes end up in
    // boxes and file dialog requests in dialogs instead of on the screen.
    void SetUp() override {
        InstallResources();
        AfxServices().messageBoxes = &boxes;
        AfxServices().fileDialogs = &dialogs;
    }
    void TearDown() override {
        // After the OLE failure the template is null and there is nothing to close. Otherwise the
        // documents close here, while the application, the backend and the recorders still exist.
        if (CSingleDocTemplate* t = app.GetDocTemplate()) t->CloseAllDocuments();
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    CtolvanView* View() const {
        // Null without a main frame, so tests assert on the view before they read its fields. The
        // cast is unchecked and relies on the active view being a CtolvanView.
        return Frame() ? static_cast<CtolvanView*>(Frame()->GetActiveView()) : nullptr;
    }

    int argc = 1;
    // Eight characters and the closing zero take up the nine bytes. Members are initialised in the
    // order they are declared, so argc, name and argv must stay above the backend that is built
    // from them.
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QtApplicationBackend backend{argc, argv};
    testing_backend::RecordingMessageBoxes boxes;
    testing_backend::ScriptedFileDialogs dialogs;
    // Declared last and so destroyed first, while the backend and the recorders are still there.
    CtolvanApp app;
};

TEST_F(AppTest, ConstructionSetsTheBaseTheToolbarColoursAndAppId) {
    EXPECT_TRUE(app.IsResourceSmartUpdate());
    EXPECT_TRUE(app.m_bHighColorToolbar);
    EXPECT_EQ(app.GetAppID(), "tolvan.AppID.NoVersion");
    // InitInstance has not run here, so these four commands must be the application's own from
    // construction on, without a frame or a document to handle them.
    for (UINT id : {ID_APP_ABOUT, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_PRINT_SETUP})
        EXPECT_TRUE(app.HandlesCommand(id)) << id;
}

TEST_F(AppTest, WhenOleCannotStartTheMessageIsShownAndNoWindowIsMade) {
    // This has to come before InitInstance, which starts OLE and gives up with FALSE when that
    // fails.
    backend.SetOleWorks(false);
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"OLE 初始化失败。请确保 OLE 库是正确的版本。"});
    EXPECT_EQ(boxes.captions, std::vector<std::string>{"tolvan"});
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(app.GetDocTemplate(), nullptr);
}

TEST_F(AppTest, StartedWithoutAFileTheWindowShowsAnEmptyViewUnderTheFixedCaption) {
    ASSERT_EQ(app.InitInstance(), TRUE);
    ASSERT_NE(Frame(), nullptr);
    QMainWindow* window = Frame()->MainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("tolvan 1.1"));
    EXPECT_EQ(window->centralWidget(), Frame()->ViewWindow());
    ASSERT_NE(View(), nullptr);
    // The view exists but has no data to show: a null pointer, not a buffer of length zero.
    EXPECT_EQ(View()->m_pData, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AppTest, AFileNamedOnTheCommandLineIsLoadedAndEntersTheRecentFiles) {
    const std::string path = TOLVAN_SAMPLES "/image64k.hex";
    app.SetCommandLine({path});
    ASSERT_EQ(app.InitInstance(), TRUE);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->m_nDataLen, 65536u);
    // The counts belong together: 4096 records of 16 bytes make the 65536 bytes above.
    EXPECT_EQ(View()->m_nRecCount, 4096);
    ASSERT_NE(app.GetRecentFileList(), nullptr);
    ASSERT_GE(app.GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ((*app.GetRecentFileList())[0], path);
    EXPECT_EQ(Frame()->MainWindow()->windowTitle(), QStringLiteral("tolvan 1.1"));
}

TEST_F(AppTest, ARejectedFileOnTheCommandLineIsReportedOverTheOpenWindow) {
    const std::string path = TOLVAN_SAMPLES "/no-such-file.hex";
    app.SetCommandLine({path});
    bool windowUp = false;
    // Whether the window was up can only be told while the message shows, not after InitInstance
    // returns, so the probe looks from inside Show and then records the call as its base does.
    struct Probe : testing_backend::RecordingMessageBoxes {
        bool* up = nullptr;
        int Show(const std::string& t, UINT type, const std::string& c) override {
            auto* frame = dynamic_cast<CFrameWndEx*>(AfxGetMainWnd());
            *up = frame && frame->MainWindow() && frame->MainWindow()->isVisible();
            return RecordingMessageBoxes::Show(t, type, c);
        }
    } probe;
    // Show writes through this pointer without a check, so it is set before the probe takes the
    // place of the fixture's recorder.
    probe.up = &windowUp;
    AfxServices().messageBoxes = &probe;
    // A file that cannot be loaded is no failure of start-up: one message appears and the program
    // goes on with an empty view.
    EXPECT_EQ(app.InitInstance(), TRUE);
    ASSERT_EQ(probe.texts.size(), 1u);
    EXPECT_TRUE(windowUp) << "the message shows over the main window";
    EXPECT_EQ(View()->m_pData, nullptr);
}

TEST_F(AppTest, TheEditPopupIsRegisteredByNameBeforeTheWorkspaceLoads) {
    ASSERT_EQ(app.InitInstance(), TRUE);
    CContextMenuManager* menus = app.GetContextMenuManager();
    ASSERT_NE(menus, nullptr);
    EXPECT_NE(menus->GetMenuById(119), nullptr);
    const auto names = menus->Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].first, "编辑");
    EXPECT_EQ(names[0].second, 119u);
}

TEST_F(AppTest, CtrlOAndCtrlSGoAlongTheCommandRouteToTheDocument) {
    ASSERT_EQ(app.InitInstance(), TRUE);
    QMainWindow* window = Frame()->MainWindow();
    window->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so keys sent earlier could
    // go unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* canvas = Frame()->ViewWindow()->Canvas();
    QTest::keyClick(canvas, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[0].open);
    EXPECT_FALSE(dialogs.requests[1].open);
    EXPECT_TRUE(View()->m_nDataLen == 0) << "cancelled: nothing loaded";
    // What the flags the document asked with let the user do in the real dialogs.
    QFileDialog open;
    QFileDialog save;
    // The recorded requests are applied to real Qt dialogs that are never shown; only the
    // resulting settings are compared.
    QtConfigureFileDialog(open, dialogs.requests[0]);
    QtConfigureFileDialog(save, dialogs.requests[1]);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile) << "only an existing file opens";
    EXPECT_EQ(save.fileMode(), QFileDialog::AnyFile) << "saving under a new name is possible";
    EXPECT_FALSE(save.testOption(QFileDialog::DontConfirmOverwrite))
        << "saving over a file asks first";
}

TEST_F(AppTest, TheCaptionNeverTakesTheDocumentsName) {
    app.SetCommandLine({TOLVAN_SAMPLES "/small.hex"});
    ASSERT_EQ(app.InitInstance(), TRUE);
    // The document is given its path and the frame is told to refresh its title, the two steps
    // after which a frame with FWS_ADDTOTITLE would show the document's name.
    Frame()->GetActiveDocument()->SetPathName(TOLVAN_SAMPLES "/small.hex");
    Frame()->OnUpdateFrameTitle();
    EXPECT_EQ(Frame()->MainWindow()->windowTitle(), QStringLiteral("tolvan 1.1"));
    EXPECT_FALSE(Frame()->Style() & FWS_ADDTOTITLE);
}

TEST_F(AppTest, ExitEndsOleAndHandsOnTheBasesCode) {
    ASSERT_EQ(app.InitInstance(), TRUE);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
