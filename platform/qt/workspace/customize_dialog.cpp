#include "platform/qt/workspace/customize_dialog.h"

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

BOOL CMFCToolBarsCustomizeDialog::Create() {
    QtWorkspace* ws = m_pParent ? QtWorkspaceOf(*m_pParent) : nullptr;
    if (!ws || !m_pParent->MainWindow()) {
        delete this;
        return FALSE;
    }
    if (QDialog* open = ws->CustomizeDialog()) {
        open->raise();
        open->activateWindow();
        delete this;
        return FALSE;
    }
    auto* dialog = new QDialog(m_pParent->MainWindow());
    dialog->setObjectName(QStringLiteral("customizeDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("自定义"));
    dialog->setModal(false);
    m_dialog = dialog;

    auto* layout = new QVBoxLayout(dialog);
    auto* pages = new QTabWidget(dialog);
    pages->setObjectName(QStringLiteral("customizePages"));
    m_pages = pages;
    // The command lists are the frame's menus whether or not they were asked for: this
    // program has no other source of them.
    (void)m_bAutoSetFromMenus;
    pages->addTab(MakeCommandsPage(*ws, pages), QStringLiteral("命令"));
    pages->addTab(MakeToolbarsPage(*ws, m_bUserToolbars != FALSE, pages), QStringLiteral("工具栏"));
    pages->addTab(MakeKeyboardPage(*ws, pages), QStringLiteral("键盘"));
    pages->addTab(MakeMenuPage(*ws, pages), QStringLiteral("菜单"));
    pages->addTab(MakeOptionsPage(*ws, m_nFlags, pages), QStringLiteral("选项"));
    layout->addWidget(pages);

    auto* buttons = new QDialogButtonBox(dialog);
    if (!(m_nFlags & AFX_CUSTOMIZE_NOHELP)) {
        QPushButton* help =
            buttons->addButton(QStringLiteral("帮助(&H)"), QDialogButtonBox::HelpRole);
        help->setObjectName(QStringLiteral("helpButton"));
        QObject::connect(help, &QPushButton::clicked, dialog, [] {
            AfxMessageBox(
                "将命令从“命令”页拖到工具栏上即可添加按钮；按住 Alt 拖动按钮可在工具栏之间"
                "移动它，拖离工具栏即可删除它。");
        });
    }
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);

    // The object lives as long as its window.
    const QObject* window = dialog;
    QObject::connect(dialog, &QObject::destroyed, [this, ws, window] {
        ws->CustomizeDialogGone(window);
        delete this;
    });
    ws->SetCustomizeDialog(dialog);
    dialog->resize(dialog->sizeHint().expandedTo(QSize(500, 440)));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return TRUE;
}
