// The view's state: construction, attaching an image, fitting rows and columns to the window,
// and the two scroll bars.
#include "doc/tolvan_doc.h"
#include "platform/core/command_ids.h"
#include "view/grid_layout.h"
#include "view/tolvan_view.h"

// Holds the grid state that painting, scrolling, selection and printing share. SetData stores the
// image pointer, resets caret and scroll position, measures a character cell, then divides the
// client area by that cell to get visible rows and columns; OnSize repeats only the division. Both
// finish in UpdateVScroll and UpdateHScroll, which correct the scroll position before handing it
// to the bars and repainting.
void CreateGridFont(CFont& font, int height) {
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, nullptr);
}

CtolvanView::CtolvanView() {
    BindCommand(ID_EDIT_CUT, [this] { OnEditFillFF(); });
    BindCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    BindCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    BindCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    BindCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    BindCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CtolvanView::~CtolvanView() = default;

// A null m_pDocument comes back as null, which callers test for.
CtolvanDoc* CtolvanView::GetDocument() const {
    return static_cast<CtolvanDoc*>(m_pDocument);
}

BOOL CtolvanView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

// Dereferences the document unchecked, so callers must have tested GetDocument first.
int CtolvanView::RecordCount(int i) const {
    return GetDocument()->Header(i).count;
}

// The view only borrows data: neither ClearData nor the destructor frees it. m_nRecCount is read
// here, not set, so it must already hold the new image's record count.
void CtolvanView::SetData(std::uint32_t length, unsigned char* data) {
    m_pData = data;
    m_nDataLen = length;
    if (!GetDocument()) return;

    m_nTotalRows = static_cast<std::uint32_t>(m_nRecCount);
    m_nTopOffset = 0;
    m_nTopRecord = 0;
    m_nHScrollPos = 0;
    m_nSelStart = 0;
    m_nCaret = 0;
    m_bDragging = 0;
    m_bHighNibble = 1;

    // This height stands if no DC can be had; the width then keeps its previous value.
    m_nLineHeight = 16;
    CFont font;
    CreateGridFont(font, 16);
    if (auto dc = GetDC()) {
        const CFont* old = dc->SelectObject(&font);
        const CSize extent = dc->GetTextExtent("A");
        // A font still selected into a DC cannot be deleted, so the old one goes back first.
        dc->SelectObject(old);
        ReleaseDC(std::move(dc));
        // A real font never measures 0; keep the last cell rather than divide by it.
        if (extent.cx > 0 && extent.cy > 0) {
            m_nLineHeight = extent.cy;
            m_nCharWidth = extent.cx;
        }
    }
    font.DeleteObject();

    CRect rc;
    GetClientRect(&rc);
    // Partial rows are dropped: 410 pixels at 16 per row give 25.
    m_nRowsVisible = rc.Height() / m_nLineHeight;
    m_nColsVisible = rc.Width() / m_nCharWidth;
    UpdateVScroll();
    UpdateHScroll();
}

void CtolvanView::ClearData() {
    m_pData = nullptr;
    m_nDataLen = 0;
    m_nTopOffset = 0;
    m_nTotalRows = 1;
    m_nTopRecord = 0;
    m_nRecCount = 0;
    // The screen must not keep showing bytes that are gone.
    RepaintAll();
}

void CtolvanView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    m_nRowsVisible = rc.Height() / m_nLineHeight;
    m_nColsVisible = rc.Width() / m_nCharWidth;
    UpdateVScroll();
    UpdateHScroll();
}

void CtolvanView::UpdateVScroll() {
    // With 100 rows and 20 visible, top row 80 stays, but 81 leaves only 19 rows and jumps back to
    // row 0. Row and offset must be reset together.
    if (m_nTotalRows - static_cast<std::uint32_t>(m_nTopRecord) <
        static_cast<std::uint32_t>(m_nRowsVisible)) {
        m_nTopRecord = 0;
        m_nTopOffset = 0;
    }
    SCROLLINFO si;
    si.cbSize = sizeof(SCROLLINFO);
    // SIF_DISABLENOSCROLL greys an unneeded bar instead of hiding it, so the client area keeps its
    // size.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = static_cast<int>(m_nTotalRows);
    si.nPage = static_cast<UINT>(m_nRowsVisible);
    si.nPos = m_nTopRecord;
    si.nTrackPos = 0;
    SetScrollInfo(SB_VERT, &si, TRUE);
    RepaintAll();
}

void CtolvanView::UpdateHScroll() {
    const auto h = static_cast<std::uint32_t>(m_nHScrollPos);
    // OnHScroll already keeps within this limit, so the reset matters mainly when the window
    // widens.
    if (grid_layout::kScrollColumns - h < static_cast<std::uint32_t>(m_nColsVisible))
        m_nHScrollPos = 0;
    SCROLLINFO si;
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = grid_layout::kScrollRange;
    si.nPage = static_cast<UINT>(m_nColsVisible);
    si.nPos = m_nHScrollPos;
    si.nTrackPos = 0;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    RepaintAll();
}
