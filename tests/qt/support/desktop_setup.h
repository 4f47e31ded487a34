// The dark desktops a Qt test can run under, as ctest's themed runs set them up (see
// tests/qt/CMakeLists.txt): TOLVAN_TEST_DESKTOP names the setup, and the test checks that Qt
// really took it, so a run that silently fell back to the light default cannot pass for a dark
// one. Outside those runs the setup is the platform's default.
#pragma once

#include "platform/qt/grid_colours.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>
#include <QString>
#include <QStyle>

#include <gtest/gtest.h>

// The setup's name, "" for the default one.
inline QString DesktopSetup() {
    return qEnvironmentVariable("TOLVAN_TEST_DESKTOP");
}

// The Qt plugin a setup needs, relative to Qt's plugin folder; "" when it needs none.
inline QString DesktopSetupPlugin(const QString& setup) {
    if (setup == QLatin1String("gnome-dark")) return QStringLiteral("platformthemes/libqgtk3.so");
    if (setup == QLatin1String("qt6ct-dark")) return QStringLiteral("platformthemes/libqt6ct.so");
    if (setup == QLatin1String("adwaita-dark")) return QStringLiteral("styles/adwaita.so");
    return {};
}

// Whether the running application is under the setup it was asked for. An empty string when
// it is; otherwise why not. A missing plugin is a reason to skip; anything else is a failure.
struct DesktopCheck {
    bool pluginMissing = false;
    QString problem;
};

inline DesktopCheck CheckDesktopSetup() {
    DesktopCheck check;
    const QString setup = DesktopSetup();
    if (setup.isEmpty()) return check;
    const QString plugin = DesktopSetupPlugin(setup);
    if (plugin.isEmpty()) {
        check.problem = QStringLiteral("unknown desktop setup ") + setup;
        return check;
    }
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') +
                           plugin)) {
        check.pluginMissing = true;
        check.problem = QStringLiteral("the Qt plugin ") + plugin +
                        QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
        return check;
    }
    // Every dark setup gives a window colour darker than mid-grey and a light text.
    const QPalette p = QApplication::palette();
    if (ContrastRatio(p.color(QPalette::Window), Qt::white) < 4.5 ||
        ContrastRatio(p.color(QPalette::Text), Qt::white) > 1.5)
        check.problem = QStringLiteral("the setup ") + setup +
                        QStringLiteral(" did not give a dark palette (window ") +
                        p.color(QPalette::Window).name() + QStringLiteral(", text ") +
                        p.color(QPalette::Text).name() + QStringLiteral(", style ") +
                        QApplication::style()->name() + QLatin1Char(')');
    return check;
}

// At the start of a test that means the desktop it runs under: skips, saying why, when the
// setup's plugin is missing, and fails when the setup did not take.
#define TOLVAN_EXPECT_DESKTOP_SETUP()                                                              \
    do {                                                                                           \
        const DesktopCheck desktopCheck = CheckDesktopSetup();                                     \
        if (desktopCheck.pluginMissing) GTEST_SKIP() << desktopCheck.problem.toStdString();        \
        ASSERT_TRUE(desktopCheck.problem.isEmpty()) << desktopCheck.problem.toStdString();         \
    } while (false)
