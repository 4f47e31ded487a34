// Painting: the visible rows are drawn off-screen and reach the window in one block copy, so
// the window never shows a half-drawn grid. Only the visible rows are formatted, starting
// from the stored top record and top offset; the row loop allocates nothing and formats with
// a digit table, since this runs for every change of the display.
#include "doc/hex_digits.h"
#include "doc/tolvan_doc.h"
#include "platform/core/services.h"
#include "view/grid_layout.h"
#include "view/tolvan_view.h"

#include <memory>
#include <string_view>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCaretRed = RGB(255, 0, 0);
} // namespace

void CtolvanView::OnDraw(CDC* dc) {
    CtolvanDoc* doc = GetDocument();
    if (!doc || !dc) return;

    CRect rc;
    GetClientRect(&rc);
    const CRect area{0, 0, rc.Width(), rc.Height()};
    if (!m_pData) {
        dc->FillSolidRect(area, kWhite);
        return;
    }

    // The font outlives the surface it is selected into.
    CFont font;
    CreateGridFont(font, m_nLineHeight);
    std::unique_ptr<CDC> surface = dc->CreateCompatibleSurface(area.right, area.bottom);
    // Without a surface (none can be had at this size) the grid goes straight to the target.
    CDC* out = surface ? surface.get() : dc;
    const CFont* oldFont = out->SelectObject(&font);
    out->FillSolidRect(area, kWhite);

    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);

    const int cw = m_nCharWidth;
    m_nDataX = grid_layout::DataX(m_nHScrollPos, cw);
    const int headerX = grid_layout::HeaderX(m_nHScrollPos, cw);
    const int stride = grid_layout::ByteStride(cw);
    const std::uint32_t last = m_nDataLen - 1;

    int r = m_nTopRecord;
    std::uint32_t k = static_cast<std::uint32_t>(m_nTopOffset);
    bool done = m_nDataLen == 0;
    char header[grid_layout::kHeaderCells];
    header[grid_layout::kHeaderCells - 1] = ':';
    char pair[2];
    char digit;
    // Under the view's invariants the last byte, or the last visible row, comes before the
    // last record; the record bound only keeps an inconsistent state from reading past it.
    for (int row = 0; !done && row < m_nRowsVisible && static_cast<std::uint32_t>(r) < m_nTotalRows;
         ++row, ++r) {
        const RecordHeader& h = doc->Header(r);
        const int y = m_nLineHeight * row;
        hex_digits::PutPair(header, h.count);
        hex_digits::PutPair(header + 2, h.addrHigh);
        hex_digits::PutPair(header + 4, h.addrLow);
        hex_digits::PutPair(header + 6, h.type);
        out->SetTextColor(windowText);
        out->SetBkColor(kWhite);
        out->TextOut(headerX, y, std::string_view(header, sizeof header));

        int x = m_nDataX;
        for (int j = 0; j < h.count; ++j, ++k, x += stride) {
            if (k > last) {
                done = true;
                break;
            }
            if (x >= area.right) {
                // The rest of the row lies past the right edge: a 255-byte record is wider
                // than any window, and nothing of it there reaches the screen.
                const std::uint32_t rest = h.count - j;
                if (rest > last - k) done = true;
                k += rest;
                break;
            }
            const unsigned char b = m_pData[k];
            if (m_nSelStart <= k && k <= m_nCaret) {
                out->SetTextColor(highlightText);
                out->SetBkColor(highlight);
            } else {
                out->SetTextColor(windowText);
                out->SetBkColor(kWhite);
            }
            hex_digits::PutPair(pair, b);
            out->TextOut(x, y, std::string_view(pair, 2));
            if (k == m_nCaret) {
                out->SetTextColor(highlightText);
                out->SetBkColor(kCaretRed);
                if (m_bHighNibble) {
                    digit = hex_digits::kDigits[b >> 4];
                    out->TextOut(x, y, std::string_view(&digit, 1));
                } else {
                    digit = hex_digits::kDigits[b & 0x0F];
                    out->TextOut(x + cw, y, std::string_view(&digit, 1));
                }
            }
            if (k >= last) {
                done = true;
                break;
            }
        }
    }

    out->SelectObject(oldFont);
    if (surface) {
        dc->BitBlt(0, 0, area.right, area.bottom, *surface, 0, 0, SRCCOPY);
        surface.reset();
    }
    font.DeleteObject();
}
