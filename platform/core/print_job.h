// The framework's printing, shared by every backend: the order in which a view's printing
// hooks run for one print job or preview, and which pages a job prints. A backend supplies the
// printer (IPrintSurface for a job, its own pages for a preview); the view only draws.
#pragma once

#include "platform/core/view.h"

#include <vector>

// Set by CPrintInfo until a view tells the job its last page.
inline constexpr UINT kPageCountUnknown = 0xFFFF;

// What a backend gives a print job: the printer's device context and one for each page.
class IPrintSurface {
  public:
    virtual ~IPrintSurface() = default;
    // The printer's device context for OnBeginPrinting; null when the printer cannot be opened.
    virtual CDC* PrinterDC() = 0;
    // Starts the next page and returns the device context to draw it on; null ends the job.
    virtual CDC* StartPage() = 0;
    virtual void EndPage() {}
};

// One print job or preview of a view. Each step runs its hook at most once and only after the
// step before it: Prepare (OnPreparePrinting), Begin (OnBeginPrinting), PrintPage (OnPrint, per
// page), End (OnEndPrinting, also run by the destructor when the job began).
class CPrintJob {
  public:
    CPrintJob(CView& view, CPrintInfo& info) : m_view(view), m_info(info) {}
    ~CPrintJob() { End(); }
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // False when the view declined, as when the print dialog was cancelled.
    bool Prepare();
    // The printer's context must outlive the job: OnEndPrinting gets it too.
    void Begin(CDC& printerDC);
    // The pages to print, in order: the range the user asked for inside the job's range. A job
    // whose view never set its last page has one page; a preview shows the whole range.
    std::vector<UINT> Pages() const;
    void PrintPage(CDC& pageDC, UINT page);
    void End();

    bool Begun() const { return m_begun; }
    CPrintInfo& Info() { return m_info; }

  private:
    CView& m_view;
    CPrintInfo& m_info;
    CDC* m_printerDC = nullptr;
    bool m_prepared = false;
    bool m_begun = false;
    bool m_ended = false;
};

// A whole print job on the surface: prepare, begin, every page, end. Returns the number of
// pages printed, or -1 when the job never began (declined, or no printer).
int RunPrintJob(CView& view, CPrintInfo& info, IPrintSurface& surface);

// The framework's print commands, through the installed printing service: printing with the
// print dialog, or at once with the current options (direct); the print preview.
void AfxPrintView(CView& view, bool direct);
void AFXPrintPreview(CView* view);
