#include "platform/qt/bars/base_pane.h"

#include <QMainWindow>
#include <QToolBar>
#include <QWidget>

CBasePane::~CBasePane() {
    if (m_pFrame) m_pFrame->RemovePane(this);
    // The widget belongs to the main window while both live; a pane that goes first takes
    // its widget with it.
    delete m_widget.data();
}

bool CBasePane::AttachToFrame(CWnd* parent, UINT id, UINT style, QWidget* widget) {
    auto* frame = dynamic_cast<IPaneFrame*>(parent);
    if (!frame || !frame->MainWindow() || !widget) {
        delete widget;
        return false;
    }
    m_pFrame = frame;
    m_widget = widget;
    m_nID = id;
    m_dwStyle = style;
    frame->AddPane(this);
    return true;
}

QWidget* CBasePane::PaneWidget() const {
    return m_widget.data();
}

void CBasePane::SetPaneStyle(UINT style) {
    m_dwStyle = style;
}

void CBasePane::EnableDocking(UINT alignment) {
    m_dwEnabledAlignment = alignment & CBRS_ALIGN_ANY;
    if (QToolBar* bar = DockingBar()) {
        Qt::ToolBarAreas areas;
        if (alignment & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
        if (alignment & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
        if (alignment & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
        if (alignment & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
        bar->setAllowedAreas(areas);
    }
}

BOOL CBasePane::IsVisible() const {
    const QWidget* w = m_widget.data();
    if (!w) return FALSE;
    // A bar of a window not yet shown counts as shown when it will come up with the window.
    return w->isVisibleTo(w->window()) ? TRUE : FALSE;
}

void CBasePane::ShowPane(BOOL show, BOOL, BOOL) {
    if (QWidget* w = m_widget.data()) w->setVisible(show != FALSE);
}

void CBasePane::SetWindowText(const std::string& text) {
    m_strText = text;
    if (QWidget* w = m_widget.data()) w->setWindowTitle(QString::fromUtf8(text.c_str()));
}

void CDockingManager::SetDockingMode(UINT mode, int theme) {
    m_dockMode = mode;
    m_smartDockingTheme = theme;
}
