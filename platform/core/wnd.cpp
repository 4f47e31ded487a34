/*
 * Forwards a window's services to the attached host and supplies the base message handlers.
 * Without a host, calls that return something give a neutral value such as 0, FALSE or null. Apart
 * from OnPaint, the On handlers end in Default(), which has the host process the current message,
 * so an override that leaves it out also leaves out that processing.
 */
#include "platform/core/wnd.h"

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect) return;
    *rect = m_host ? m_host->GetClientRect() : CRect{};
}

// The rectangle is not passed on, so a caller cannot limit the repaint to an area.
void CWnd::InvalidateRect(const CRect*, BOOL erase) {
    if (m_host) m_host->Invalidate(erase != FALSE);
}

int CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!m_host || !info) return 0;
    m_host->SetScrollInfo(bar, *info, redraw != FALSE);
    // This is the position asked for, not one read back from the host.
    return info->nPos;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    if (!m_host || !info) return FALSE;
    // Replaces any mask the caller had put in the record.
    info->fMask = mask;
    return m_host->GetScrollInfo(bar, *info) ? TRUE : FALSE;
}

std::unique_ptr<CDC> CWnd::GetDC() { return m_host ? m_host->GetDC() : nullptr; }

void CWnd::ClientToScreen(CPoint* point) const {
    if (m_host && point) *point = m_host->ClientToScreen(*point);
}

BOOL CWnd::OpenClipboard() { return m_host && m_host->OpenClipboard() ? TRUE : FALSE; }

LRESULT CWnd::Default() { return m_host ? m_host->Default() : 0; }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
// FALSE means the message was not consumed here and goes on to its normal handling.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnPaint(CDC&) {}
