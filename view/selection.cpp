// Mouse selection: a press fixes the anchor, moves extend the selection from it to the byte
// under the pointer, the release ends the drag. The mouse is not captured, so a release over
// another window leaves the drag running until the next release over the view.
#include "doc/tolvan_doc.h"
#include "view/grid_layout.h"
#include "view/tolvan_view.h"

int CtolvanView::HitTest(int x, int y) const {
    if (!m_pData || !GetDocument() || m_nLineHeight <= 0 || m_nTotalRows == 0) return 0;
    const long long total = m_nTotalRows;
    const long long top = m_nTopRecord;

    // A point above the grid (the pointer can leave the window while the button is held)
    // hits the top row, as a point below the last row hits the last row.
    long long r = top + (y < 0 ? 0 : y / m_nLineHeight);
    if (r >= total) r = total - 1;

    // Walk from the top row only: the top offset is already the top record's start.
    long long o = m_nTopOffset;
    for (long long i = top; i < r; ++i)
        o += RecordCount(static_cast<int>(i));
    const long long n = RecordCount(static_cast<int>(r));

    const long long b = o + grid_layout::ByteColumnAt(x, m_nDataX, m_nCharWidth, n);
    if (b < 0 || b >= static_cast<long long>(m_nDataLen)) return static_cast<int>(m_nDataLen) - 1;
    return static_cast<int>(b);
}

void CtolvanView::OnLButtonDown(UINT, CPoint point) {
    m_bDragging = 1;
    m_bHighNibble = 1;
    const auto b = static_cast<std::uint32_t>(HitTest(point.x, point.y));
    m_nCaret = m_nSelStart = m_nAnchor = b;
    RepaintAll();
    Default();
}

void CtolvanView::DragTo(CPoint point) {
    const auto b = static_cast<std::uint32_t>(HitTest(point.x, point.y));
    if (b < m_nAnchor) {
        m_nSelStart = b;
        m_nCaret = m_nAnchor;
    } else {
        m_nSelStart = m_nAnchor;
        m_nCaret = b;
    }
    RepaintAll();
}

void CtolvanView::OnMouseMove(UINT, CPoint point) {
    if (m_bDragging) DragTo(point);
    Default();
}

void CtolvanView::OnLButtonUp(UINT, CPoint point) {
    if (m_bDragging) {
        DragTo(point);
        m_bDragging = 0;
    }
    Default();
}
