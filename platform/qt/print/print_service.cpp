#include "platform/qt/print/print_service.h"
#include "platform/core/framework_texts.h"

#include "platform/core/document.h"
#include "platform/core/services.h"
#include "platform/qt/print/print_dc.h"
#include "platform/qt/print/print_preview.h"
#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

#include <optional>
#include <string>

namespace {

// A print job on the printer: the painter opens the document when the job asks for the
// printer's context, and each page after the first begins with a new sheet.
class PrinterSurface : public IPrintSurface {
  public:
    explicit PrinterSurface(QPrinter& printer) : m_printer(printer) {}
    ~PrinterSurface() override {
        m_page.reset();
        m_job.reset();
        if (m_painter.isActive()) m_painter.end();
    }

    CDC* PrinterDC() override {
        if (!m_painter.isActive()) {
            // A PDF printer asked to begin without a file fails and then refuses a file name
            // until it is reset: give it one first.
            if (m_printer.outputFormat() == QPrinter::PdfFormat &&
                m_printer.outputFileName().isEmpty())
                m_printer.setOutputFileName(QString::fromStdString(
                    QtPrinting::DefaultPdfPath(m_printer.docName().toStdString())));
            if (!m_painter.begin(&m_printer)) {
                m_failure =
                    m_printer.outputFormat() == QPrinter::PdfFormat
                        ? texts::kCannotPrintToFileOpen + m_printer.outputFileName().toStdString() +
                              texts::kQuotedNameClose
                        : texts::kCannotOpenPrinterOpen + m_printer.printerName().toStdString() +
                              texts::kQuotedNameClose;
                return nullptr;
            }
        }
        if (!m_job) m_job.emplace(&m_painter, m_printer);
        return &*m_job;
    }

    CDC* StartPage() override {
        if (!m_painter.isActive()) return nullptr;
        if (m_pages++ > 0 && !m_printer.newPage()) return nullptr;
        // Each page starts from the printer's defaults, whatever the page before selected.
        m_page.emplace(&m_painter, m_printer);
        return &*m_page;
    }

    void EndPage() override { m_page.reset(); }

    // Why the printer could not be opened; empty when it was, or was never asked.
    const std::string& Failure() const { return m_failure; }

  private:
    QPrinter& m_printer;
    QPainter m_painter;
    std::optional<QtPrintDC> m_job;
    std::optional<QtPrintDC> m_page;
    int m_pages = 0;
    std::string m_failure;
};

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// The name the print queue shows and a PDF is named after: the document's file, else the
// program's title.
std::string TitleOf(CView& view) {
    if (const CDocument* doc = view.GetDocument(); doc && !doc->GetPathName().empty())
        return QFileInfo(QString::fromStdString(doc->GetPathName()))
            .completeBaseName()
            .toStdString();
    return AfxGetAppTitle();
}

} // namespace

QtPrinting::QtPrinting() = default;
QtPrinting::~QtPrinting() = default;

QtPrinting* QtPrinting::Current() {
    return dynamic_cast<QtPrinting*>(CView::GetPrinting());
}

QPrinter& QtPrinting::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

std::string QtPrinting::DefaultPdfPath(const std::string& name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    const QString base = name.empty() ? QStringLiteral("tolvan") : QString::fromStdString(name);
    return QDir(dir).filePath(base + QStringLiteral(".pdf")).toStdString();
}

bool QtPrinting::PreparePrinting(CPrintInfo& info) {
    if (info.m_bDirect || info.m_bPreview) return true;
    QPrintDialog dialog(&Printer(), DialogParent());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(static_cast<int>(info.GetMinPage()), static_cast<int>(info.GetMaxPage()));
    if (dialog.exec() != QDialog::Accepted) return false;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
        info.SetPrintRange(static_cast<UINT>(dialog.fromPage()),
                           static_cast<UINT>(dialog.toPage()));
    else
        info.SetPrintRange(0, 0);
    return true;
}

void QtPrinting::RunPrintJob(CView& view, CPrintInfo& info) {
    QPrinter& printer = Printer();
    printer.setDocName(QString::fromStdString(TitleOf(view)));
    std::string failure;
    {
        PrinterSurface surface(printer);
        ::RunPrintJob(view, info, surface);
        failure = surface.Failure();
    }
    // A job that could not start must not pass for printed.
    if (!failure.empty()) AfxMessageBox(failure);
}

void QtPrinting::ShowPreview(CView& view) {
    if (m_presenter) {
        m_presenter(view);
        return;
    }
    // A window of its own, modal, so that the bytes being shown cannot change under it.
    auto self = std::make_shared<QPointer<QWidget>>();
    std::unique_ptr<QWidget> pane = MakePrintPreview(view, &Printer(), [self] {
        if (*self) (*self)->close();
    });
    if (!pane) return;
    QWidget* window = pane.release();
    *self = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(QString::fromStdString(AfxGetAppTitle()));
    if (QWidget* main = DialogParent())
        window->resize(main->size());
    else
        window->resize(900, 1000);
    window->show();
}

std::unique_ptr<QWidget> MakePrintPreview(CView& view, std::function<void()> onClose) {
    QtPrinting* printing = QtPrinting::Current();
    return MakePrintPreview(view, printing ? &printing->Printer() : nullptr, std::move(onClose));
}

std::unique_ptr<QWidget> QtPrinting::MakePreview(CView& view, std::function<void()> onClose) {
    return MakePrintPreview(view, &Printer(), std::move(onClose));
}

void QtPrinting::ShowPrintSetup() {
    QPageSetupDialog dialog(&Printer(), DialogParent());
    dialog.exec();
}
