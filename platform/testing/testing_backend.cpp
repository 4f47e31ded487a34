/*
 * Records drawing calls and keeps scroll-bar states so that a test can check what the code under
 * test asked for. Each context appends to a list it does not own, which must outlive it; the font
 * and colours are held as state and copied into each text entry. The services are reached through
 * globals, which one object redirects to its own members while it lives.
 */
#include "platform/testing/testing_backend.h"

#include "platform/core/services.h"

namespace testing_backend {

const CFont* RecordingDC::SelectObject(const CFont* font) {
    const CFont* old = m_font;
    m_font = font;
    return old;
}

// The width counts bytes, not characters: at a charWidth of 8, "abc" gives 24 and one two-byte
// UTF-8 letter gives 16.
CSize RecordingDC::GetTextExtent(std::string_view text) {
    const int height =
        m_metrics.charHeight ? m_metrics.charHeight : (m_font ? m_font->LogFont().lfHeight : 16);
    return {m_metrics.charWidth * static_cast<int>(text.size()), height};
}

COLORREF RecordingDC::SetTextColor(COLORREF color) {
    COLORREF old = m_fg;
    m_fg = color;
    return old;
}

COLORREF RecordingDC::SetBkColor(COLORREF color) {
    COLORREF old = m_bg;
    m_bg = color;
    return old;
}

BOOL RecordingDC::TextOut(int x, int y, std::string_view text) {
    DrawOp op;
    op.kind = DrawOp::Text;
    op.x = x;
    op.y = y;
    op.text = std::string(text);
    op.fg = m_fg;
    op.bg = m_bg;
    op.fontHeight = m_font ? m_font->LogFont().lfHeight : 0;
    op.offscreen = m_offscreen;
    m_ops->push_back(std::move(op));
    return TRUE;
}

void RecordingDC::FillSolidRect(const CRect& rect, COLORREF color) {
    m_bg = color; // as on the real contexts: the fill colour stays behind as the background
    DrawOp op;
    op.kind = DrawOp::Fill;
    op.rect = rect;
    op.bg = color;
    op.offscreen = m_offscreen;
    m_ops->push_back(std::move(op));
}

int RecordingDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSY:
    case LOGPIXELSX:
        return m_metrics.logPixelsY;
    case VERTRES:
        return m_metrics.vertRes;
    default:
        return 0;
    }
}

// Shares the list of operations, so off-screen and window drawing stay in call order, told apart
// by the offscreen flag. The size is ignored, and font and colours start from their defaults.
std::unique_ptr<CDC> RecordingDC::CreateCompatibleSurface(int, int) {
    return std::make_unique<RecordingDC>(m_ops, m_metrics, true);
}

BOOL RecordingDC::BitBlt(int x, int y, int width, int height, CDC&, int sx, int sy, UINT) {
    DrawOp op;
    op.kind = DrawOp::Blit;
    op.x = x;
    op.y = y;
    op.rect = CRect{x, y, x + width, y + height};
    op.source = CPoint{sx, sy};
    op.offscreen = m_offscreen;
    m_ops->push_back(std::move(op));
    return TRUE;
}

void TestWindowHost::SetScrollInfo(int bar, const SCROLLINFO& info, bool) {
    ++scrollSets;
    (bar == SB_VERT ? vbar : hbar) = info;
}

bool TestWindowHost::GetScrollInfo(int bar, SCROLLINFO& info) const {
    const SCROLLINFO& s = bar == SB_VERT ? vbar : hbar;
    const UINT mask = info.fMask;
    if (mask & SIF_RANGE) {
        info.nMin = s.nMin;
        info.nMax = s.nMax;
    }
    if (mask & SIF_PAGE) info.nPage = s.nPage;
    if (mask & SIF_POS) info.nPos = s.nPos;
    // Taken from the test's own array, not from the last SetScrollInfo, so a test can place the
    // thumb mid-drag.
    if (mask & SIF_TRACKPOS) info.nTrackPos = trackPos[bar == SB_VERT ? 1 : 0];
    return true;
}

bool TestWindowHost::OpenClipboard() {
    IClipboard* clipboard = AfxServices().clipboard;
    return clipboard && clipboard->Open();
}

// The initializer copies the services before the body replaces any pointer; the destructor needs
// that copy.
ScopedTestServices::ScopedTestServices() : m_saved(AfxServices()) {
    Services& s = AfxServices();
    s.messageBoxes = &messageBoxes;
    s.fileDialogs = &fileDialogs;
    s.clipboard = &clipboard;
    s.settings = &settings;
    s.popupMenus = &popupMenus;
    s.sysColor = nullptr;
    CWinApp::SetBackend(&app);
}

// Runs before the members are destroyed, so the globals stop pointing at them in time.
ScopedTestServices::~ScopedTestServices() {
    AfxServices() = m_saved;
    CWinApp::SetBackend(nullptr);
}

} // namespace testing_backend
