// What the print module (print/, built as a module of its own that links Qt PrintSupport) gives
// the program: the printing service, and the print preview as a widget for the main frame. The
// program loads the module on the first print, preview or printer setup (print_loader.h), so
// that PrintSupport is not mapped until printing is used.
//
// The module resolves what it uses of the framework (the view's hooks, the services, the
// application's title, the print job's order) against the program that loads it: the program
// exports exactly those symbols, as the build reads them off the module.
#pragma once

#include "platform/core/view.h"

#include <functional>
#include <memory>

class QWidget;

class IQtPrintModule : public IPrinting {
  public:
    // The print preview of the view on the service's printer, or null when the view declines to
    // print; print_preview.h has the widget and when onClose is called.
    virtual std::unique_ptr<QWidget> MakePreview(CView& view, std::function<void()> onClose) = 0;
};

// The module's one exported function, looked up by this name: a new service, which the caller
// owns.
inline constexpr const char* kPrintModuleEntry = "tolvan_print_module_create";
using PrintModuleEntry = IQtPrintModule* (*)();
