// The printing service the program installs. It loads the print module (print_module.h) the
// first time printing is used, a print, a preview or the printer setup, and hands every request
// to it; until then nothing of Qt PrintSupport is mapped. When the module cannot be loaded, the
// request says so in a message box and nothing is printed.
#pragma once

#include "platform/core/view.h"

#include <functional>
#include <memory>
#include <string>

class IQtPrintModule;
class QWidget;

class QtPrintingService : public IPrinting {
  public:
    QtPrintingService();
    ~QtPrintingService() override;
    QtPrintingService(const QtPrintingService&) = delete;
    QtPrintingService& operator=(const QtPrintingService&) = delete;

    bool PreparePrinting(CPrintInfo& info) override;
    void RunPrintJob(CView& view, CPrintInfo& info) override;
    // Through the presenter when one is set, else in a window of its own over the main window.
    void ShowPreview(CView& view) override;
    void ShowPrintSetup() override;

    // Where the preview appears. The main frame sets one that puts the preview widget
    // (MakePreview) in place of its view.
    using PreviewPresenter = std::function<void(CView&)>;
    void SetPreviewPresenter(PreviewPresenter presenter) { m_presenter = std::move(presenter); }
    // The print preview widget of print_preview.h; null when the view declines to print or the
    // module cannot be loaded.
    std::unique_ptr<QWidget> MakePreview(CView& view, std::function<void()> onClose);

    // The installed printing service when it is this one, else null.
    static QtPrintingService* Current();

    // The module is print.so in this folder: by default the one the installation puts it in,
    // relative to the program's own folder (lib/tolvan/modules beside bin). A program laid out
    // otherwise, a test, names the folder before it prints.
    static void SetModuleFolder(const std::string& folder);
    static std::string ModulePath();

  private:
    // The loaded module; null, after a message box saying why, when it cannot be loaded.
    IQtPrintModule* Module();

    std::unique_ptr<IQtPrintModule> m_module;
    PreviewPresenter m_presenter;
};
