// Editing in place: hexadecimal digits at the nibble caret, fill with 0xFF, copy and paste as
// hexadecimal text through the clipboard, and the editing popup menu. Every edit overwrites
// bytes of the document's image and never changes its length or any record header.
#include "doc/hex_digits.h"
#include "doc/tolvan_doc.h"
#include "platform/core/app.h"
#include "platform/core/services.h"
#include "view/tolvan_view.h"

#include <algorithm>
#include <cstring>
#include <string>

void EncodeHexPairs(const unsigned char* bytes, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; ++i)
        out = hex_digits::PutPair(out, bytes[i]);
}

std::size_t DecodeHexPairs(std::string_view text, unsigned char* dest, std::size_t room) {
    const std::size_t k = std::min(text.size() / 2, room);
    for (std::size_t i = 0; i < k; ++i)
        HexPairToByte(text.data() + 2 * i, dest + i);
    return k;
}

void CtolvanView::OnChar(UINT ch, UINT, UINT) {
    if (!m_pData) return;
    const int v = hex_digits::Value(ch);
    if (v < 0) return;
    // The caret is always inside an attached image; refuse rather than write past it.
    if (m_nCaret >= m_nDataLen) return;

    unsigned char& b = m_pData[m_nCaret];
    if (m_bHighNibble) {
        b = static_cast<unsigned char>(v << 4 | (b & 0x0F));
        m_bHighNibble = 0;
    } else {
        b = static_cast<unsigned char>((b & 0xF0) | v);
        if (m_nCaret + 1 < m_nDataLen) {
            ++m_nCaret;
            m_bHighNibble = 1;
        }
    }
    RepaintAll();
    Default();
}

void CtolvanView::OnEditFillFF() {
    if (!m_pData) return;
    if (m_nSelStart <= m_nCaret && m_nSelStart < m_nDataLen) {
        const std::uint32_t end = std::min(m_nCaret, m_nDataLen - 1);
        std::memset(m_pData + m_nSelStart, 0xFF, end - m_nSelStart + 1);
    }
    RepaintAll();
}

void CtolvanView::OnEditCopy() {
    if (!m_pData) return;
    // Nothing is selected when the start lies beyond the caret: there is no text to place.
    if (m_nSelStart > m_nCaret || m_nSelStart >= m_nDataLen) return;
    if (!OpenClipboard()) return;
    IClipboard* clipboard = AfxServices().clipboard;
    if (!clipboard) return;

    // Two characters per byte: the whole 64 KiB image needs twice the scratch buffer, so the
    // text is staged in a buffer of its own size.
    const std::uint32_t end = std::min(m_nCaret, m_nDataLen - 1);
    const std::size_t n = end - m_nSelStart + 1;
    std::string text(2 * n, '\0');
    EncodeHexPairs(m_pData + m_nSelStart, n, text.data());

    clipboard->Empty();
    // A block the clipboard cannot take is dropped quietly, like a clipboard that is busy.
    clipboard->SetText(text);
    clipboard->Close();
}

void CtolvanView::OnEditPaste() {
    if (!m_pData || !GetDocument()) return;

    // Two characters per byte from the selection start to the image's end are all a paste can
    // use: no more of the clipboard is asked for, however much it holds.
    const std::size_t usable =
        m_nSelStart < m_nDataLen ? 2 * static_cast<std::size_t>(m_nDataLen - m_nSelStart) : 0;
    std::string text;
    if (OpenClipboard()) {
        if (IClipboard* clipboard = AfxServices().clipboard) {
            if (std::optional<std::string> t = clipboard->GetText(usable)) text = std::move(*t);
            clipboard->Close();
        }
    }

    // Only the pairs that land inside the image are decoded, however long the text; a pair
    // that is not two hexadecimal digits keeps the image byte at its position.
    if (m_nSelStart < m_nDataLen)
        DecodeHexPairs(text, m_pData + m_nSelStart, m_nDataLen - m_nSelStart);
    RepaintAll();
}

void CtolvanView::ShowEditMenu(CPoint screen) {
    auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp());
    if (!app) return;
    CContextMenuManager* menus = app->GetContextMenuManager();
    if (!menus) return;
    menus->ShowPopupMenu(IDR_POPUP_EDIT, screen.x, screen.y, this, TRUE, FALSE);
}

void CtolvanView::OnContextMenu(CWnd*, CPoint screenPoint) {
    ShowEditMenu(screenPoint);
}

void CtolvanView::OnRButtonUp(UINT, CPoint point) {
    // Not handed on: the system would otherwise raise a context-menu message of its own and
    // the menu would open twice.
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowEditMenu(screen);
}
