/*
 * Builds the modeless customization window and ties the life of its controlling object to it.
 * Create() either gives up and deletes the object, or assembles the five pages, registers the
 * window with the workspace and shows it. From then on the window's destruction ends both the
 * registration and the object. A caller must therefore not touch the object after a FALSE result,
 * nor after the window is gone.
 */
#include "platform/qt/workspace/customize_dialog.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include "platform/core/services.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CMFCToolBarsCustomizeDialog::CMFCToolBarsCustomizeDialog(CFrameWndEx* parent, BOOL autoSetFromMenus,
                                                         UINT flags)
    : m_pParent(parent), m_bAutoSetFromMenus(autoSetFromMenus), m_nFlags(flags) {}

CMFCToolBarsCustomizeDialog::~CMFCToolBarsCustomizeDialog() = default;

// EnableUserDefinedToolbars() has to be called before this, because the setting is read once, when
// the toolbar page is made.
BOOL CMFCToolBarsCustomizeDialog::Create() {
    QtWorkspace* ws = m_pParent ? QtWorkspaceOf(*m_pParent) : nullptr;
    if (!ws || !m_pParent->MainWindow()) {
        delete this;
        return FALSE;
    }
    // The open window belongs to another object, so this one only brings it to the front and
    // deletes itself.
    if (QDialog* open = ws->CustomizeDialog()) {
        open->raise();
        open->activateWindow();
        delete this;
        return FALSE;
    }
    auto* dialog = new QDialog(m_pParent->MainWindow());
    dialog->setObjectName(QStringLiteral("customizeDialog"));
    // Closing must destroy the window, not just hide it, since the clean-up below hangs on its
    // destroyed signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(FromUtf8(texts::kCustomizeTitle));
    // The main window has to stay usable, or no command could be dropped on its toolbars.
    dialog->setModal(false);
    m_dialog = dialog;

    auto* layout = new QVBoxLayout(dialog);
    auto* pages = new QTabWidget(dialog);
    pages->setObjectName(QStringLiteral("customizePages"));
    m_pages = pages;
    // The command lists are the frame's menus whether or not they were asked for: this
    // program has no other source of them.
    (void)m_bAutoSetFromMenus;
    pages->addTab(MakeCommandsPage(*ws, pages), FromUtf8(texts::kCommandsPage));
    pages->addTab(MakeToolbarsPage(*ws, m_bUserToolbars != FALSE, pages),
                  FromUtf8(texts::kToolbarsPage));
    pages->addTab(MakeKeyboardPage(*ws, pages), FromUtf8(texts::kKeyboardPage));
    pages->addTab(MakeMenuPage(*ws, pages), FromUtf8(texts::kMenuPage));
    pages->addTab(MakeOptionsPage(*ws, m_nFlags, pages), FromUtf8(texts::kOptionsPage));
    layout->addWidget(pages);

    auto* buttons = new QDialogButtonBox(dialog);
    // The constructor's default flags include AFX_CUSTOMIZE_NOHELP, so the help button appears
    // only when a caller passes flags without it.
    if (!(m_nFlags & AFX_CUSTOMIZE_NOHELP)) {
        QPushButton* help = buttons->addButton(FromUtf8(texts::kHelp), QDialogButtonBox::HelpRole);
        help->setObjectName(QStringLiteral("helpButton"));
        QObject::connect(help, &QPushButton::clicked, dialog,
                         [] { AfxMessageBox(texts::kCustomizeHelp); });
    }
    QPushButton* close = buttons->addButton(FromUtf8(texts::kClose), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    // The button has the reject role, so its click arrives as rejected and is led to close(), on
    // which WA_DeleteOnClose acts.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);

    // The object lives as long as its window.
    const QObject* window = dialog;
    // By the time destroyed is emitted the QDialog part is already gone, so the window is handed
    // over as a plain QObject pointer, for identity alone. The workspace pointer is used here too
    // and has to outlive the window.
    QObject::connect(dialog, &QObject::destroyed, [this, ws, window] {
        ws->CustomizeDialogGone(window);
        delete this;
    });
    ws->SetCustomizeDialog(dialog);
    // Takes the larger value in each direction: a hint of 420 by 510 gives 500 by 510.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(500, 440)));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return TRUE;
}
