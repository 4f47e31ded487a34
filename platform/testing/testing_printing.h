// The scripted printing backend: a printer with fixed metrics whose pages are recording device
// contexts, a print dialog that answers as the test says, and a preview that shows every page
// once and is then closed. Print jobs and previews run the framework's own print loop, so a
// test sees exactly the hooks and pages the Qt backend would produce.
#pragma once

#include "platform/core/print_job.h"
#include "platform/testing/testing_backend.h"

#include <optional>
#include <utility>
#include <vector>

namespace testing_backend {

struct PrintedPage {
    UINT number = 0;         // 1-based page number, as the view was given it
    std::vector<DrawOp> ops; // what the view drew on it
};

// One finished print job or preview.
struct PrintRun {
    bool preview = false;
    bool direct = false;
    UINT minPage = 0; // the job's range after OnBeginPrinting
    UINT maxPage = 0;
    std::vector<DrawOp> printerOps; // drawn on the printer's context outside any page
    std::vector<PrintedPage> pages;
};

class TestPrinting : public IPrinting {
  public:
    // Installs itself as the framework's printing service for its lifetime.
    TestPrinting();
    ~TestPrinting() override;
    TestPrinting(const TestPrinting&) = delete;
    TestPrinting& operator=(const TestPrinting&) = delete;

    bool PreparePrinting(CPrintInfo& info) override;
    void RunPrintJob(CView& view, CPrintInfo& info) override;
    void ShowPreview(CView& view) override;
    void ShowPrintSetup() override { ++setups; }

    // The printer: its resolution and printable height.
    DcMetrics printer{8, 16, 600, 6000};
    // The print dialog's answer: accepted or cancelled, and the pages the user asked for.
    bool dialogAccepts = true;
    std::optional<std::pair<UINT, UINT>> dialogRange;

    // What the dialog was shown with: the job's page range at that moment.
    struct DialogShown {
        UINT minPage;
        UINT maxPage;
    };
    std::vector<DialogShown> dialogs;
    int setups = 0;
    std::vector<PrintRun> jobs;     // print jobs that began, in order
    std::vector<PrintRun> previews; // previews shown

  private:
    IPrinting* m_saved;
};

} // namespace testing_backend
