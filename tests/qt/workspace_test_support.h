// What the workspace's Qt tests share: the real program, closed as a user closes it (which
// saves the workspace) and started again in a new application object, and ways to reach the
// customization dialog and the bars.
#pragma once

#include "shell_test_support.h"

#include "platform/core/workspace/layout.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/workspace/customize_dialog.h"
#include "platform/qt/workspace/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class WorkspaceTest : public ShellTest {
  protected:
    QtWorkspace& Ws() { return *QtWorkspaceOf(*Frame()); }

    // The window closed with its close box (the workspace is saved then), the program ended,
    // and a new application object started with the same settings store.
    void Restart() {
        Window()->close();
        app->ExitInstance();
        app->GetDocTemplate()->CloseAllDocuments();
        app.reset();
        app.emplace();
        Start();
    }

    static QString SettingsFile() {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, Q(kCompanyKey),
                         QStringLiteral("tolvan"))
            .fileName();
    }

    // The commands of a bar as it shows them, separators as 0, hidden buttons left out.
    static std::vector<UINT> Shown(const CMFCToolBar& bar) {
        std::vector<UINT> ids;
        for (int i = 0; i < bar.GetCount(); ++i)
            if (QAction* a = bar.GetButtonAction(i); a && a->isVisible())
                ids.push_back(bar.GetItemID(i));
        return ids;
    }

    // Command 126, as the drop-down's entry sends it; the dialog that opens.
    QDialog* OpenCustomize() {
        Frame()->SendCommand(ID_VIEW_CUSTOMIZE);
        return Ws().CustomizeDialog();
    }
    QDialog* Dialog() { return Ws().CustomizeDialog(); }
    template <typename T> T* Find(const char* name) {
        return Dialog() ? Dialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Clicks the button of the dialog, answering the name dialog it opens with `name`.
    void ClickAndName(const char* button, const QString& name) {
        WhenModalShows([name](QWidget* w) {
            if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("toolbarName"))) {
                edit->setText(name);
                static_cast<QDialog*>(w)->accept();
            } else {
                w->close();
            }
        });
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
    }
};
