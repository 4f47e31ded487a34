/*
 * Shows a view's print job in a widget with a toolbar, drawn on a printer that belongs to the
 * preview alone. The constructor prepares and begins the job before it builds the widgets; the
 * preview widget then asks for its pages by signal, and Render draws the whole job through a
 * QtPrintDC. Closing and printing both go through Leave, which hands control back to the owner
 * from the event loop. The job ends only when the pane is destroyed, so pages can be drawn again
 * at any time until then.
 */
#include "platform/qt/print/print_preview.h"
#include "platform/core/framework_texts.h"

#include "platform/core/command_ids.h"
#include "platform/core/print_job.h"
#include "platform/core/services.h"
#include "platform/qt/print/print_dc.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

namespace {

// A command string holds the status prompt and the tooltip, joined by a line feed.
void SetTips(QAction* action, UINT commandId) {
    // For "Print the document\nPrint" the status tip is "Print the document" and the tooltip
    // "Print". Without a line feed the whole text is the status tip and the tooltip stays as it
    // was.
    const std::string text = AfxLoadString(commandId);
    if (text.empty()) return;
    const std::size_t cut = text.find('\n');
    action->setStatusTip(QString::fromStdString(text.substr(0, cut)));
    if (cut != std::string::npos) action->setToolTip(QString::fromStdString(text.substr(cut + 1)));
}

// A printer of the preview's own with the settings of the one given: Qt's preview keeps every
// page it drew (some 26 kB each) in the printer it drew on until that printer goes, so the
// session's printer would hold them after the preview closed (620 MB for 18,383 pages).
std::unique_ptr<QPrinter> PreviewPrinterLike(const QPrinter* settings) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!settings) return printer;
    printer->setOutputFormat(settings->outputFormat());
    // Naming a valid printer switches QPrinter to native output, so the name is copied only when
    // the output is native; otherwise a PDF setting would be lost.
    if (settings->outputFormat() == QPrinter::NativeFormat)
        printer->setPrinterName(settings->printerName());
    printer->setResolution(settings->resolution());
    printer->setPageLayout(settings->pageLayout());
    printer->setFullPage(settings->fullPage());
    printer->setColorMode(settings->colorMode());
    printer->setDocName(settings->docName());
    return printer;
}

// Usable only if Started() is true: when the job does not begin, no toolbar or preview exists and
// the pointers to them stay null. Make checks this before it lets a pane out.
class PrintPreviewPane : public QWidget {
  public:
    PrintPreviewPane(CView& view, QPrinter* printer, std::function<void()> onClose)
        : m_view(view), m_ownPrinter(PreviewPrinterLike(printer)), m_printer(m_ownPrinter.get()),
          m_onClose(std::move(onClose)), m_job(view, m_info) {
        // Set before Prepare, the first call that puts the job to work.
        m_info.m_bPreview = true;
        // No page is being drawn yet, so this context has no painter and only answers questions
        // about the printer.
        m_attributes = std::make_unique<QtPrintDC>(nullptr, *m_printer);
        if (!m_job.Prepare()) return;
        m_job.Begin(*m_attributes);
        Build();
    }

    ~PrintPreviewPane() override {
        // The job ends while the printer and its context still exist. The preview is then deleted
        // by hand, since as a child widget it would otherwise go in QWidget's destructor, which
        // runs after the members, the printer included, are gone.
        m_job.End();
        // Before its printer, whose pages its scene still points at.
        delete m_preview;
        m_preview = nullptr;
    }

    bool Started() const { return m_job.Begun(); }

  private:
    void Build() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("printPreviewToolBar"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->setMovable(false);
        layout->addWidget(bar);

        m_preview = new QPrintPreviewWidget(m_printer, this);
        m_preview->setObjectName(QStringLiteral("printPreview"));
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
        layout->addWidget(m_preview, 1);
        // The pages are drawn when the widget asks for them, not here; by then the job has begun,
        // because Build runs after Begin.
        QObject::connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
                         [this](QPrinter* printer) { Render(printer); });
        // The page count changes when the pages have been drawn, so the buttons are brought up to
        // date on this signal too.
        QObject::connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
                         [this] { UpdateActions(); });

        QAction* print = Add(bar, "previewPrint", texts::kPreviewPrint);
        SetTips(print, ID_FILE_PRINT);
        QObject::connect(print, &QAction::triggered, this, [this] { Leave(true); });
        m_next = Add(bar, "previewNext", texts::kPreviewNextPage);
        QObject::connect(m_next, &QAction::triggered, this, [this] { Step(1); });
        m_previous = Add(bar, "previewPrevious", texts::kPreviewPreviousPage);
        QObject::connect(m_previous, &QAction::triggered, this, [this] { Step(-1); });
        m_twoPages = Add(bar, "previewTwoPages", texts::kPreviewTwoPages);
        QObject::connect(m_twoPages, &QAction::triggered, this, [this] { ToggleTwoPages(); });
        QAction* zoomIn = Add(bar, "previewZoomIn", texts::kPreviewZoomIn);
        QObject::connect(zoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
        QAction* zoomOut = Add(bar, "previewZoomOut", texts::kPreviewZoomOut);
        QObject::connect(zoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
        QAction* close = Add(bar, "previewClose", texts::kPreviewClose);
        close->setData(ID_PREVIEW_CLOSE);
        SetTips(close, ID_PREVIEW_CLOSE);
        close->setShortcut(QKeySequence(Qt::Key_Escape));
        close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut's context is the widget the action belongs to and its children. Adding the
        // action to the pane as well as the toolbar makes Escape work with the focus on the
        // preview.
        addAction(close);
        QObject::connect(close, &QAction::triggered, this, [this] { Leave(false); });
        UpdateActions();
    }

    QAction* Add(QToolBar* bar, const char* name, const char* text) {
        QAction* action = bar->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        return action;
    }

    // Every page of the job, each on a sheet of the preview's printer.
    void Render(QPrinter* printer) {
        QPainter painter;
        if (!painter.begin(printer)) return;
        bool first = true;
        for (UINT page : m_job.Pages()) {
            // begin() already opened the first sheet, so newPage comes only between pages: three
            // pages take two calls. A sheet that cannot be started ends the drawing.
            if (!first && !printer->newPage()) break;
            first = false;
            // A new context for each page, so a selected font or text colour does not carry over
            // from the page before.
            QtPrintDC dc(&painter, *printer);
            m_job.PrintPage(dc, page);
        }
        painter.end();
    }

    void Step(int by) {
        // Pages count from 1. On page 5 of 5 a step of 1 gives 6, which is out of range and leaves
        // the page as it is.
        const int page = m_preview->currentPage() + by;
        if (page >= 1 && page <= m_preview->pageCount()) m_preview->setCurrentPage(page);
        UpdateActions();
    }

    void ToggleTwoPages() {
        m_two = !m_two;
        m_preview->setViewMode(m_two ? QPrintPreviewWidget::FacingPagesView
                                     : QPrintPreviewWidget::SinglePageView);
        // The button names the view the next click brings, not the one now shown.
        m_twoPages->setText(
            QString::fromUtf8(m_two ? texts::kPreviewOnePage : texts::kPreviewTwoPages));
    }

    void UpdateActions() {
        const int page = m_preview->currentPage();
        m_next->setEnabled(page < m_preview->pageCount());
        m_previous->setEnabled(page > 1);
    }

    // The owner destroys this widget in onClose: let the click that got here finish first.
    void Leave(bool thenPrint) {
        // A second click can arrive before the timer fires; without this flag onClose would run
        // twice.
        if (m_leaving) return;
        m_leaving = true;
        CView* view = &m_view;
        // The lambda takes a copy of onClose and the view's address, never this, and is tied to
        // qApp, because the pane may be gone before it finishes. The view has to outlive the pane.
        QTimer::singleShot(0, qApp, [onClose = m_onClose, view, thenPrint] {
            if (onClose) onClose();
            // Printing starts after the preview is closed, as an ordinary print command sent to
            // the view.
            if (thenPrint) view->OnCmdMsg(ID_FILE_PRINT);
        });
    }

    CView& m_view;
    std::unique_ptr<QPrinter> m_ownPrinter;
    // Points at m_ownPrinter, not at the printer the caller passed, whose settings were only
    // copied.
    QPrinter* m_printer;
    std::function<void()> m_onClose;
    // Declaration order counts from here to m_job: the job is constructed from m_info and begun on
    // m_attributes, so both are declared before it and destroyed after it.
    CPrintInfo m_info;
    std::unique_ptr<QtPrintDC> m_attributes;
    CPrintJob m_job;
    QPrintPreviewWidget* m_preview = nullptr;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_twoPages = nullptr;
    bool m_two = false;
    bool m_leaving = false;
};

std::unique_ptr<QWidget> Make(CView& view, QPrinter* printer, std::function<void()> onClose) {
    auto pane = std::make_unique<PrintPreviewPane>(view, printer, std::move(onClose));
    // When the job did not begin, the pane is destroyed here and the caller gets null; onClose is
    // not called.
    if (!pane->Started()) return nullptr;
    return pane;
}

} // namespace

std::unique_ptr<QWidget> MakePrintPreview(CView& view, QPrinter* printer,
                                          std::function<void()> onClose) {
    return Make(view, printer, std::move(onClose));
}
