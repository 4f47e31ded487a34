// The framework's printing on Qt PrintSupport: one printer whose options last for the
// session (chosen in the print dialog or the printer setup), print jobs that run the view's
// hooks on it, and the print preview. With no printer installed the printer writes PDF.
#pragma once

#include "platform/core/print_job.h"
#include "platform/qt/print/print_module.h"

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWidget;

class QtPrinting : public IQtPrintModule {
  public:
    QtPrinting();
    ~QtPrinting() override;
    QtPrinting(const QtPrinting&) = delete;
    QtPrinting& operator=(const QtPrinting&) = delete;

    // The print dialog, with the job's page range; the pages chosen there go into info. A
    // direct job or a preview asks nothing.
    bool PreparePrinting(CPrintInfo& info) override;
    void RunPrintJob(CView& view, CPrintInfo& info) override;
    // Through the presenter when one is set, else in a window of its own over the main window.
    void ShowPreview(CView& view) override;
    // Paper size, orientation and margins of the printer.
    void ShowPrintSetup() override;
    // The print preview widget on the printer.
    std::unique_ptr<QWidget> MakePreview(CView& view, std::function<void()> onClose) override;

    // The session's printer, made on first use.
    QPrinter& Printer();

    // Where the preview appears. The main frame sets one that puts the preview widget in place
    // of its view (see MakePrintPreview below).
    using PreviewPresenter = std::function<void(CView&)>;
    void SetPreviewPresenter(PreviewPresenter presenter) { m_presenter = std::move(presenter); }

    // The installed printing service when it is this one, else null.
    static QtPrinting* Current();

    // The file a PDF printer without a file name writes to: <name>.pdf in the user's
    // documents folder (their home when there is none).
    static std::string DefaultPdfPath(const std::string& name);

  private:
    std::unique_ptr<QPrinter> m_printer;
    PreviewPresenter m_presenter;
};

// The print preview widget (print_preview.h) on the installed printing service's printer, or on
// a fresh one without it.
std::unique_ptr<QWidget> MakePrintPreview(CView& view, std::function<void()> onClose);
