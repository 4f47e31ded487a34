// What the view tells assistive tools: the rows shown, as the grid shows them (the header, three
// blanks, then the bytes one blank apart), and the caret: its record, its byte in the record,
// its image offset, the byte's value and the digit pending; and the part of the selection shown
// (a selection of more than the caret's byte: the caret alone is not told as one). A screen
// reader reads the byte being edited from it, and a magnifier follows the caret's cell.
#include "doc/hex_digits.h"
#include "doc/tolvan_doc.h"
#include "view/grid_layout.h"
#include "view/tolvan_view.h"

#include <cstdio>

namespace {

// The row's text starts where its header does on the screen.
constexpr int kTextDataColumn = grid_layout::kDataColumn - grid_layout::kHeaderColumn;

void AppendHex2(std::string& out, unsigned char b) {
    out.append(hex_digits::kPairs[b].data(), 2);
}

} // namespace

bool CtolvanView::DescribeForAccessibility(AccessibleDescription& d) const {
    d = AccessibleDescription{};
    d.name = "十六进制网格";
    d.textX = grid_layout::HeaderX(m_nHScrollPos, m_nCharWidth);
    d.cellWidth = m_nCharWidth;
    d.lineHeight = m_nLineHeight;
    const CtolvanDoc* doc = GetDocument();
    if (!doc || !m_pData || m_nDataLen == 0) return true;

    // The caret's record and byte: found on the way through the rows shown, or else counted
    // from the first record.
    int caretRecord = -1;
    int caretByte = 0;
    const std::uint32_t last = m_nDataLen - 1;
    int r = m_nTopRecord;
    std::uint32_t k = static_cast<std::uint32_t>(m_nTopOffset);
    bool done = false;
    for (int row = 0; !done && row < m_nRowsVisible && static_cast<std::uint32_t>(r) < m_nTotalRows;
         ++row, ++r) {
        const RecordHeader& h = doc->Header(r);
        std::string text;
        AppendHex2(text, h.count);
        AppendHex2(text, h.addrHigh);
        AppendHex2(text, h.addrLow);
        AppendHex2(text, h.type);
        text += ':';
        text.append(kTextDataColumn - grid_layout::kHeaderCells, ' ');
        for (int j = 0; j < h.count; ++j, ++k) {
            if (k > last) {
                done = true;
                break;
            }
            if (j > 0) text += ' ';
            AppendHex2(text, m_pData[k]);
            if (m_nSelStart < m_nCaret && m_nSelStart <= k && k <= m_nCaret) {
                const int column = kTextDataColumn + grid_layout::kCellsPerByte * j;
                if (!d.hasSelection) {
                    d.hasSelection = true;
                    d.selectionStartRow = row;
                    d.selectionStartColumn = column;
                }
                d.selectionEndRow = row;
                d.selectionEndColumn = column + 2;
            }
            if (k == m_nCaret) {
                caretRecord = r;
                caretByte = j;
                d.hasCaret = true;
                d.caretRow = row;
                d.caretColumn =
                    kTextDataColumn + grid_layout::kCellsPerByte * j + (m_bHighNibble ? 0 : 1);
                // Where painting puts the digit (m_nDataX is painting's own copy of it).
                const int x = grid_layout::DataX(m_nHScrollPos, m_nCharWidth) +
                              grid_layout::ByteStride(m_nCharWidth) * j +
                              (m_bHighNibble ? 0 : m_nCharWidth);
                const int y = m_nLineHeight * row;
                d.caretRect = CRect{x, y, x + m_nCharWidth, y + m_nLineHeight};
            }
            if (k >= last) {
                done = true;
                break;
            }
        }
        d.rows.push_back(std::move(text));
    }
    if (m_nCaret > last) return true;
    if (caretRecord < 0) {
        std::uint32_t start = 0;
        for (int i = 0; i < m_nRecCount; ++i) {
            const unsigned count = doc->Header(i).count;
            if (m_nCaret < start + count) {
                caretRecord = i;
                caretByte = static_cast<int>(m_nCaret - start);
                break;
            }
            start += count;
        }
        if (caretRecord < 0) return true;
    }
    char words[160];
    std::snprintf(words, sizeof words, "第 %d 条记录，第 %d 个字节，偏移 %04X，值 %02X，%s",
                  caretRecord + 1, caretByte + 1, static_cast<unsigned>(m_nCaret),
                  static_cast<unsigned>(m_pData[m_nCaret]), m_bHighNibble ? "高位" : "低位");
    d.caretText = words;
    return true;
}
