// The print preview of a view, as a widget the main frame shows in place of its view: a
// toolbar (print, next and previous page, one or two pages, zoom in and out, close) over the
// pages. The view's printing hooks run as for a print job, on the same printer, so the preview
// shows exactly the pages a job prints: OnPreparePrinting and OnBeginPrinting when the widget
// is made, OnPrint for every page when the preview paints, OnEndPrinting when it is destroyed.
//
// onClose is called from the event loop, never from inside the widget's own event handling,
// when the user closes the preview (the close button, command 61445, or Escape) or prints from
// it; the owner then destroys the widget (printing from the preview runs command 57607 on the
// view right after onClose). MakePrintPreview returns null when the view declines to print.
//
// Children a test can find by object name: "printPreview" (the QPrintPreviewWidget),
// "printPreviewToolBar", and the actions "previewPrint", "previewNext", "previewPrevious",
// "previewTwoPages", "previewZoomIn", "previewZoomOut", "previewClose".
#pragma once

#include <functional>
#include <memory>

class CView;
class QPrinter;
class QWidget;

// On a printer of its own with the given printer's settings (page layout, resolution, format),
// or the defaults when it is null; what the preview drew goes with the widget. print_service.h
// has the one with the installed service's printer.
std::unique_ptr<QWidget> MakePrintPreview(CView& view, QPrinter* printer,
                                          std::function<void()> onClose);
