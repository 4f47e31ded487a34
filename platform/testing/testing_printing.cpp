#include "platform/testing/testing_printing.h"

namespace testing_backend {

namespace {

// A printer whose every page is a recording context of the printer's metrics. Each page is
// numbered from the print information once the view has drawn it.
class RecordingSurface : public IPrintSurface {
  public:
    RecordingSurface(PrintRun& run, DcMetrics metrics, const CPrintInfo& info)
        : m_run(run), m_metrics(metrics), m_info(info), m_printer(&run.printerOps, metrics) {
        m_printer.SetPrinting(true);
    }
    CDC* PrinterDC() override { return &m_printer; }
    CDC* StartPage() override {
        m_run.pages.emplace_back();
        m_page = std::make_unique<RecordingDC>(&m_run.pages.back().ops, m_metrics);
        m_page->SetPrinting(true);
        return m_page.get();
    }
    void EndPage() override {
        m_run.pages.back().number = m_info.m_nCurPage;
        m_page.reset();
    }

  private:
    PrintRun& m_run;
    DcMetrics m_metrics;
    const CPrintInfo& m_info;
    RecordingDC m_printer;
    std::unique_ptr<RecordingDC> m_page;
};

} // namespace

TestPrinting::TestPrinting() : m_saved(CView::GetPrinting()) {
    CView::SetPrinting(this);
}

TestPrinting::~TestPrinting() {
    CView::SetPrinting(m_saved);
}

bool TestPrinting::PreparePrinting(CPrintInfo& info) {
    if (info.m_bDirect) return true;
    dialogs.push_back({info.GetMinPage(), info.GetMaxPage()});
    if (!dialogAccepts) return false;
    if (dialogRange) info.SetPrintRange(dialogRange->first, dialogRange->second);
    return true;
}

void TestPrinting::RunPrintJob(CView& view, CPrintInfo& info) {
    PrintRun run;
    run.direct = info.m_bDirect;
    RecordingSurface surface(run, printer, info);
    if (::RunPrintJob(view, info, surface) < 0) return;
    run.minPage = info.GetMinPage();
    run.maxPage = info.GetMaxPage();
    jobs.push_back(std::move(run));
}

// A preview as a preview window shows it: prepared and begun when it opens, every page drawn
// once, ended when it closes.
void TestPrinting::ShowPreview(CView& view) {
    CPrintInfo info;
    info.m_bPreview = true;
    PrintRun run;
    run.preview = true;
    RecordingSurface surface(run, printer, info);
    {
        CPrintJob job(view, info);
        if (!job.Prepare()) return;
        job.Begin(*surface.PrinterDC());
        for (UINT page : job.Pages()) {
            job.PrintPage(*surface.StartPage(), page);
            surface.EndPage();
        }
    }
    run.minPage = info.GetMinPage();
    run.maxPage = info.GetMaxPage();
    previews.push_back(std::move(run));
}

} // namespace testing_backend
