// Scrolling by records (arrow keys, wheel, vertical bar) and by character columns (horizontal
// bar), and the left and right arrows that move the nibble caret.
//
// The top offset is always the image offset of the top record's first byte. It is carried
// along as the top row moves, one record at a time, so a one-row move costs one addition
// whatever the size of the image.
#include "doc/tolvan_doc.h"
#include "view/grid_layout.h"
#include "view/tolvan_view.h"

#include <cstdint>

BOOL CtolvanView::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN) {
        switch (static_cast<UINT>(msg->wParam & 0xFFFF)) {
        case VK_LEFT:
            CaretLeft();
            break;
        case VK_UP:
            LineUp();
            break;
        case VK_RIGHT:
            CaretRight();
            break;
        case VK_DOWN:
            LineDown();
            break;
        default:
            break;
        }
    }
    // The key goes on to the frame's accelerators and ordinary dispatch as usual.
    return CView::PreTranslateMessage(msg);
}

void CtolvanView::CaretLeft() {
    if (m_bHighNibble && m_nCaret > 0) {
        --m_nCaret;
        m_bHighNibble = 0;
    } else {
        m_bHighNibble = 1;
    }
    m_nSelStart = m_nCaret;
    RepaintAll();
}

void CtolvanView::CaretRight() {
    if (m_bHighNibble) {
        m_bHighNibble = 0;
    } else if (m_nCaret + 1 < m_nDataLen) {
        // Written so that an empty image (length 0) never lets the caret run on.
        ++m_nCaret;
        m_bHighNibble = 1;
    }
    m_nSelStart = m_nCaret;
    RepaintAll();
}

void CtolvanView::MoveTopTo(int newTop) {
    if (newTop < 0) newTop = 0;
    int offset = m_nTopOffset;
    for (int i = m_nTopRecord; i < newTop; ++i)
        offset += RecordCount(i);
    for (int i = newTop; i < m_nTopRecord; ++i)
        offset -= RecordCount(i);
    m_nTopRecord = newTop;
    m_nTopOffset = offset;
}

void CtolvanView::StepUp() {
    if (m_nTopRecord > 0) MoveTopTo(m_nTopRecord - 1);
}

void CtolvanView::StepDown() {
    if (static_cast<long long>(m_nTopRecord) + m_nRowsVisible <
        static_cast<long long>(m_nTotalRows))
        MoveTopTo(m_nTopRecord + 1);
}

void CtolvanView::LineUp() {
    if (!GetDocument()) return;
    if (m_pData) StepUp();
    UpdateVScroll();
    UpdateHScroll();
}

void CtolvanView::LineDown() {
    if (!GetDocument()) return;
    if (m_pData) StepDown();
    UpdateVScroll();
    UpdateHScroll();
}

BOOL CtolvanView::OnMouseWheel(UINT, short delta, CPoint) {
    // The top offset is carried through the document's record table, so a view without one
    // has nothing to scroll either.
    if (!m_pData || !GetDocument()) return FALSE;
    // One row per message, however far the wheel turned.
    if (delta > 0)
        StepUp();
    else
        StepDown();
    UpdateVScroll();
    UpdateHScroll();
    return static_cast<BOOL>(Default());
}

void CtolvanView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!m_pData || !GetDocument()) return;
    SCROLLINFO si;
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_ALL;
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    if (code > SB_BOTTOM) return;

    const long long t = m_nTopRecord;
    const long long v = m_nRowsVisible;
    const long long total = m_nTotalRows;
    long long next = t;
    switch (code) {
    case SB_LINEUP:
        next = t > 0 ? t - 1 : t;
        break;
    case SB_LINEDOWN:
        next = t + v < total ? t + 1 : t;
        break;
    case SB_PAGEUP:
        next = t <= v ? 0 : t - v + 1;
        break;
    case SB_PAGEDOWN: {
        const long long end = t + 2 * v < total ? t + v : total - v;
        next = end - 1;
        break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The 16-bit position of the message would wrap on long images; the bar's own
        // 32-bit track position does not.
        const long long p = si.nTrackPos;
        if (p > t)
            next = p + v < total ? p : total - v;
        else
            next = p > 0 ? p : 0;
        break;
    }
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = total - v - 1;
        break;
    default:
        break;
    }
    MoveTopTo(next < 0 ? 0 : static_cast<int>(next));
    UpdateVScroll();
    CView::OnVScroll(code, pos, bar);
}

void CtolvanView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!m_pData) return;
    SCROLLINFO si;
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_ALL;
    GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    if (code > SB_RIGHT) return;

    const long long c = m_nColsVisible;
    const long long page = static_cast<long long>(si.nPage);
    long long h = m_nHScrollPos;
    switch (code) {
    case SB_LINELEFT:
        h -= 1;
        break;
    case SB_LINERIGHT:
        h += 1;
        break;
    case SB_PAGELEFT:
        h = h + 1 - page;
        break;
    case SB_PAGERIGHT:
        h = h + page - 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        h = si.nTrackPos;
        break;
    case SB_LEFT:
        h = 0;
        break;
    case SB_RIGHT:
        // The bar's own right end, one cell short of where the line and page keys stop.
        h = grid_layout::kScrollRange + 1 - c;
        break;
    default:
        break;
    }
    // No further right than leaves a whole row's width of cells in the window.
    if (h + c > grid_layout::kScrollColumns) h = grid_layout::kScrollColumns - c;
    if (h < 0) h = 0;
    m_nHScrollPos = static_cast<int>(h);
    UpdateHScroll();
    CView::OnHScroll(code, pos, bar);
}
