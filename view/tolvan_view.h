// CtolvanView: the document's single view, a grid with one row per record: the record's four
// header bytes, then its data bytes, with the selection highlighted and the pending nibble of
// the caret byte in red. One source file per concern: state.cpp (members, attachment, metrics,
// scroll bars), paint.cpp, scroll.cpp (and the arrow keys), selection.cpp, edit.cpp, print.cpp.
#pragma once

#include "platform/core/view.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CtolvanDoc;

// The editing popup menu the view shows on a right click.
inline constexpr UINT IDR_POPUP_EDIT = 119;

class CtolvanView : public CView {
  public:
    CtolvanView();
    ~CtolvanView() override;

    CtolvanDoc* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // State, metrics and the scroll bars.
    void SetData(std::uint32_t length, unsigned char* data);
    void ClearData(); // the no-image state after a failed load
    void OnSize(UINT type, int cx, int cy) override;
    void UpdateVScroll();
    void UpdateHScroll();

    // Scrolling and the arrow keys.
    void CaretLeft();
    void CaretRight();
    void LineUp();
    void LineDown();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

    // Mouse selection.
    int HitTest(int x, int y) const;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    // Editing.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnEditFillFF();
    void OnEditCopy();
    void OnEditPaste();
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    void OnRButtonUp(UINT flags, CPoint point) override;

    // Printing: the print dialog and the preview go through the framework.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    // Assistive tools: the rows shown as text, the caret's record, byte, offset and value.
    bool DescribeForAccessibility(AccessibleDescription& d) const override;

    // The byte count of record i (bounds-tested through the record table).
    int RecordCount(int i) const;

    BOOL m_bHighNibble = 1;
    int m_nRowsVisible = 0;
    int m_nColsVisible = 0;
    int m_nHScrollPos = 0;
    BOOL m_bDragging = 0;
    int m_nDataX = 0;
    int m_nLineHeight = 16;
    int m_nCharWidth = 16;
    std::uint32_t m_nSelStart = 0;
    std::uint32_t m_nCaret = 0;
    std::uint32_t m_nAnchor = 0;
    unsigned char* m_pData = nullptr;
    std::uint32_t m_nDataLen = 0;
    int m_nRecCount = 0;
    std::uint32_t m_nTotalRows = 1;
    int m_nTopRecord = 0;
    int m_nTopOffset = 0;
    int m_nScreenDpiY = 0;
    int m_nPageHeight = 0;
    double m_dScaleY = 0.0;
    // The start of the first line of each printed page, as many as the job has pages.
    std::vector<const char*> m_apPageStart;

  private:
    void RepaintAll() { InvalidateRect(nullptr, FALSE); }
    // Moves the top row to newTop (below 0 becomes 0), carrying the top offset along.
    void MoveTopTo(int newTop);
    // One row up or down, as the arrow keys, the wheel and the bar's line buttons move.
    void StepUp();
    void StepDown();
    // Extends the drag from the anchor to the byte under the point.
    void DragTo(CPoint point);
    // Shows the editing popup at a screen point; the chosen command comes back to the view.
    void ShowEditMenu(CPoint screen);
};

// Writes n bytes as 2n upper-case hexadecimal characters, high digit first, at out.
void EncodeHexPairs(const unsigned char* bytes, std::size_t n, char* out);
// Decodes the pairs of text into dest, one byte per pair, as many as fit in room bytes; an
// odd last character is ignored and a pair that is not two hexadecimal digits leaves its
// byte unchanged. Returns the number of positions covered: min(text.size() / 2, room).
std::size_t DecodeHexPairs(std::string_view text, unsigned char* dest, std::size_t room);

// The grid font, as requested: height h, fixed pitch, the modern family, no face name.
class CFont;
void CreateGridFont(CFont& font, int height);
