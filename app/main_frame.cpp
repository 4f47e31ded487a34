#include "app/main_frame.h"

#include "platform/core/command_ids.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWndEx::PreCreateWindow(cs)) return FALSE;
    // The framework never writes the document's name into the caption.
    cs.style &= ~FWS_ADDTOTITLE;
    cs.lpszName = "tolvan 1.1";
    return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context) {
    return CFrameWndEx::LoadFrame(resId, style, parent, context);
}

int CMainFrame::OnCreate(CREATESTRUCT& cs) {
    if (CFrameWndEx::OnCreate(cs) == -1) return -1;
    CreateBars();
    return 0;
}

void CMainFrame::CreateBars() {
    // Until the accelerator table is wired to the menu bar, Open and Save have their keys here.
    QMainWindow* window = MainWindow();
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), window);
    QObject::connect(open, &QShortcut::activated, window, [this] { RouteCommand(ID_FILE_OPEN); });
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window);
    QObject::connect(save, &QShortcut::activated, window, [this] { RouteCommand(ID_FILE_SAVE); });
}
