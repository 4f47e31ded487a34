/*
 * Runs a view's printing hooks in order, guarded by three flags that make a step called out of
 * turn do nothing. RunPrintJob drives a job page by page over a surface, and view and job share
 * one CPrintInfo for range, current page and stopping.
 */
#include "platform/core/print_job.h"

#include <algorithm>

bool CPrintJob::Prepare() {
    if (m_prepared) return true;
    m_prepared = m_view.OnPreparePrinting(&m_info) != FALSE;
    return m_prepared;
}

void CPrintJob::Begin(CDC& printerDC) {
    if (!m_prepared || m_begun) return;
    m_printerDC = &printerDC;
    m_begun = true;
    m_view.OnBeginPrinting(&printerDC, &m_info);
}

std::vector<UINT> CPrintJob::Pages() const {
    std::vector<UINT> pages;
    if (!m_begun) return pages;
    const UINT min = m_info.GetMinPage();
    const UINT max = m_info.GetMaxPage();
    UINT first = min;
    UINT last = max;
    // With pages 1 to 10 and a request for 3 to 20, this gives 3 to 10; a request wholly outside
    // the range leaves first above last and the list empty.
    if (!m_info.m_bPreview) {
        first = std::max(m_info.GetFromPage(), min);
        last = std::min(m_info.GetToPage(), max);
    }
    // Without a page count the job cannot know where the document ends: one page is printed,
    // so the user still gets a sheet (blank when there is nothing to print).
    first = std::max(first, 1u);
    if (max == kPageCountUnknown) last = std::min(last, first);
    for (UINT page = first; page <= last; ++page) {
        pages.push_back(page);
        if (page == last) break; // last may be the largest UINT
    }
    return pages;
}

void CPrintJob::PrintPage(CDC& pageDC, UINT page) {
    if (!m_begun || m_ended) return;
    m_info.m_nCurPage = page;
    m_view.OnPrint(&pageDC, &m_info);
}

void CPrintJob::End() {
    if (!m_begun || m_ended) return;
    // Set before the hook runs, so the destructor's call to End cannot run it again.
    m_ended = true;
    m_view.OnEndPrinting(m_printerDC, &m_info);
}

int RunPrintJob(CView& view, CPrintInfo& info, IPrintSurface& surface) {
    CPrintJob job(view, info);
    if (!job.Prepare()) return -1;
    CDC* printer = surface.PrinterDC();
    if (!printer) return -1;
    job.Begin(*printer);
    int printed = 0;
    // The list is built once, after Begin, so a last page set in OnBeginPrinting still counts.
    for (UINT page : job.Pages()) {
        // Read before each page: a view that clears it in OnPrint still has that page ended and
        // counted.
        if (!info.m_bContinuePrinting) break;
        CDC* dc = surface.StartPage();
        if (!dc) break;
        job.PrintPage(*dc, page);
        surface.EndPage();
        ++printed;
    }
    job.End();
    return printed;
}

void AfxPrintView(CView& view, bool direct) {
    IPrinting* printing = CView::GetPrinting();
    if (!printing) return;
    CPrintInfo info;
    info.m_bDirect = direct;
    printing->RunPrintJob(view, info);
}

void AFXPrintPreview(CView* view) {
    IPrinting* printing = CView::GetPrinting();
    if (!printing || !view) return;
    printing->ShowPreview(*view);
}
