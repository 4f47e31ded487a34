// What the shell's Qt tests share: the real application object started on the offscreen
// platform, with scripted message boxes and file dialogs, and ways to reach its menus, bars
// and keys as a user would.
#pragma once

#include "app/main_frame.h"
#include "app/tolvan_app.h"
#include "platform/core/command_ids.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_view_window.h"
#include "platform/testing/testing_backend.h"
#include "res/resources.h"
#include "view/tolvan_view.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kCompanyKey = "应用程序向导生成的本地应用程序";

inline QString Q(const std::string& s) {
    return QString::fromUtf8(s.c_str());
}

// Removes what earlier tests of the same program left in the settings store.
inline void ClearSettings() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, Q(kCompanyKey), QStringLiteral("tolvan"))
        .clear();
}

// The item actions of a menu as a user sees them: hidden ones left out.
inline std::vector<QAction*> VisibleActions(const QMenu& menu) {
    std::vector<QAction*> out;
    for (QAction* a : menu.actions())
        if (a->isVisible()) out.push_back(a);
    return out;
}

// Runs check once the next modal dialog or popup is up; check then closes it.
inline void WhenModalShows(std::function<void(QWidget*)> check) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check = std::move(check)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) w = QApplication::activePopupWidget();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        check(w);
    });
    timer->start();
}

class ShellTest : public ::testing::Test {
  protected:
    ShellTest() {
        InstallResources();
        ClearSettings();
        app.emplace();
    }
    void SetUp() override {
        AfxServices().messageBoxes = &boxes;
        AfxServices().fileDialogs = &dialogs;
    }
    void TearDown() override {
        if (app)
            if (CSingleDocTemplate* t = app->GetDocTemplate()) t->CloseAllDocuments();
        // Timers and windows a test let go of with deleteLater go now, not at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the program as main() does, with the arguments given, and waits for its window.
    void Start(std::vector<std::string> args = {}) {
        app->SetCommandLine(std::move(args));
        ASSERT_EQ(app->InitInstance(), TRUE);
        ASSERT_NE(Frame(), nullptr);
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    }
    void StartWithSample() { Start({TOLVAN_SAMPLES "/image64k.hex"}); }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    QMainWindow* Window() const { return Frame()->MainWindow(); }
    CtolvanView* View() const { return static_cast<CtolvanView*>(Frame()->GetActiveView()); }
    QWidget* Canvas() const { return Frame()->ViewWindow()->Canvas(); }
    QMenuBar* MenuBar() { return Frame()->MenuBar().MenuBar(); }
    QMenu* TopMenu(int index) { return Frame()->MenuBar().Menus().at(index); }

    // The menu opened as a user opens it, its items brought up to date; closed again after.
    std::vector<QAction*> OpenAndRead(QMenu* menu) {
        menu->popup(QPoint(0, 0));
        std::vector<QAction*> items = VisibleActions(*menu);
        menu->hide();
        return items;
    }
    // The same with the menu expanded, as a user expands it from the handle at its foot, so
    // that a personalised menu shows the items not used yet too.
    std::vector<QAction*> OpenExpandAndRead(QMenu* menu) {
        menu->popup(QPoint(0, 0));
        ExpandOpenMenu(menu);
        std::vector<QAction*> items = VisibleActions(*menu);
        menu->hide();
        return items;
    }
    static void ExpandOpenMenu(QMenu* menu) {
        if (QWidget* handle = menu->findChild<QWidget*>(QStringLiteral("expandHandle"));
            handle && handle->isVisible())
            QTest::mouseClick(handle, Qt::LeftButton);
    }
    static QAction* ItemWithId(QMenu* menu, UINT id) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id) return a;
        return nullptr;
    }

    int argc = 1;
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QtApplicationBackend backend{argc, argv};
    testing_backend::RecordingMessageBoxes boxes;
    testing_backend::ScriptedFileDialogs dialogs;
    std::optional<CtolvanApp> app;
};
