// Printing: the file as Intel HEX text, one record per line without its checksum. A line is 16
// screen pixels high, scaled to the printer by the ratio of the two vertical resolutions, and
// a page holds as many whole lines as fit its printable height.
#include "doc/tolvan_doc.h"
#include "platform/core/print_job.h"
#include "view/tolvan_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr double kScreenPixelsPerLine = 16.0;
// What a screen reports when the view's window cannot be asked.
constexpr int kFallbackScreenDpi = 96;

// Whole lines of 16 scaled screen pixels on a page. A page shorter than one line still takes
// one, so that every line is printed and nothing divides by zero.
int LinesPerPage(int pageHeight, double scaleY) {
    // A printer without a resolution would stack every line at the top of one page.
    if (!(scaleY > 0.0)) return 1;
    const double lines = std::trunc(pageHeight / (scaleY * kScreenPixelsPerLine));
    if (!(lines >= 1.0)) return 1;
    if (lines > INT_MAX) return INT_MAX;
    return static_cast<int>(lines);
}

int LineY(int n, double scaleY) {
    const double y = std::trunc(kScreenPixelsPerLine * n * scaleY);
    if (!(y >= 0.0)) return 0;
    if (y > INT_MAX) return INT_MAX;
    return static_cast<int>(y);
}

// The print text: the document's whole Intel HEX text up to its terminating NUL (or the end
// of the buffer, should the NUL be missing).
std::string_view PrintText(CtolvanDoc& doc) {
    if (doc.TextBufferSize() == 0) return {};
    const char* text = doc.TextBuffer(0);
    return {text, strnlen(text, doc.TextBufferSize())};
}

// The position of the next ':' at or after from, or npos.
std::size_t NextColon(std::string_view text, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + from, ':', text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

} // namespace

BOOL CtolvanView::OnPreparePrinting(CPrintInfo* info) {
    info->SetMinPage(1);
    return DoPreparePrinting(info);
}

void CtolvanView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    // Pointers from an earlier job point into a text that is about to be rebuilt.
    m_apPageStart.clear();
    CtolvanDoc* doc = GetDocument();
    if (!m_pData || !doc || !dc) return;

    const int printerDpiY = dc->GetDeviceCaps(LOGPIXELSY);
    m_nPageHeight = dc->GetDeviceCaps(VERTRES);
    m_nScreenDpiY = 0;
    if (auto screen = GetDC()) {
        m_nScreenDpiY = screen->GetDeviceCaps(LOGPIXELSY);
        ReleaseDC(std::move(screen));
    }
    if (m_nScreenDpiY <= 0) m_nScreenDpiY = kFallbackScreenDpi;
    m_dScaleY = static_cast<double>(printerDpiY) / m_nScreenDpiY;

    const int lines = LinesPerPage(m_nPageHeight, m_dScaleY);
    // The rows and the end-of-file line need exactly this many pages of `lines` lines.
    const std::uint64_t pages = m_nTotalRows / static_cast<std::uint64_t>(lines) + 1;
    info->SetMaxPage(static_cast<UINT>(pages));

    BuildHexText(this);
    const std::string_view text = PrintText(*doc);

    m_apPageStart.assign(static_cast<std::size_t>(pages), nullptr);
    std::size_t pos = 0;
    for (std::size_t page = 0; page < m_apPageStart.size(); ++page) {
        std::size_t colon = NextColon(text, pos);
        if (colon == std::string_view::npos) return;
        m_apPageStart[page] = text.data() + colon;
        for (int n = 1; n < lines; ++n) {
            colon = NextColon(text, colon + 1);
            if (colon == std::string_view::npos) return;
        }
        pos = colon + 1;
    }
}

void CtolvanView::OnPrint(CDC* dc, CPrintInfo* info) {
    CtolvanDoc* doc = GetDocument();
    if (!m_pData || !doc || !dc || !info) return;
    const UINT page = info->m_nCurPage;
    if (page == 0 || page > m_apPageStart.size() || !m_apPageStart[page - 1]) return;

    const std::string_view text = PrintText(*doc);
    const char* start = m_apPageStart[page - 1];
    // A start outside the current text belongs to a text that has since been rebuilt.
    const std::less<const char*> before;
    if (before(start, text.data()) || !before(start, text.data() + text.size())) return;

    const int lines = LinesPerPage(m_nPageHeight, m_dScaleY);
    std::size_t pos = static_cast<std::size_t>(start - text.data());
    for (int n = 0; n < lines; ++n) {
        const std::size_t colon = NextColon(text, pos);
        if (colon == std::string_view::npos) return;
        unsigned char count = 0;
        if (colon + 2 < text.size()) HexPairToByte(text.data() + colon + 1, &count);
        // The ':', the header and the data digits; the checksum and the line end stay off paper.
        const std::size_t length =
            std::min<std::size_t>(9 + 2 * std::size_t{count}, text.size() - colon);
        dc->TextOut(0, LineY(n, m_dScaleY), text.substr(colon, length));
        pos = colon + 1;
    }
}

void CtolvanView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CtolvanView::OnFilePrint() {
    AfxPrintView(*this, false);
}

void CtolvanView::OnFilePrintDirect() {
    AfxPrintView(*this, true);
}

void CtolvanView::OnFilePrintPreview() {
    AFXPrintPreview(this);
}
