#include "platform/qt/print/print_service.h"
#include "platform/core/framework_texts.h"

#include "platform/core/document.h"
#include "platform/core/safe_save.h"
#include "platform/core/services.h"
#include "platform/qt/print/print_dc.h"
#include "platform/qt/print/print_preview.h"
#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Whether the PDF at path was written whole: the writer says nothing of a failed write (a full
// disk, a file-size limit), so its end is checked instead. A PDF ends with "startxref", the
// offset of its cross-reference table, and "%%EOF"; a file that lost any part of it has no
// such end, or its table is not at that offset.
bool PdfWrittenWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size < 32 || !file.seek(size - std::min<qint64>(size, 63))) return false;
    const QByteArray end = file.read(63);
    const qsizetype at = end.lastIndexOf("startxref");
    if (at < 0) return false;
    QByteArray number = end.mid(at + 9);
    const qsizetype eof = number.indexOf("%%EOF");
    if (eof < 0 || !number.mid(eof + 5).trimmed().isEmpty()) return false;
    number = number.left(eof).trimmed();
    bool ok = false;
    const qint64 xref = number.toLongLong(&ok);
    if (!ok || xref <= 0 || xref + 4 >= size || !file.seek(xref)) return false;
    return file.read(4) == "xref";
}

// A print job on the printer: the painter opens the document when the job asks for the
// printer's context, and each page after the first begins with a new sheet. A PDF goes to a
// temporary file beside the one asked for, which takes that file's place only once the
// painter has ended and the PDF is whole, as a save does; a job that fails leaves no file.
class PrinterSurface : public IPrintSurface {
  public:
    explicit PrinterSurface(QPrinter& printer) : m_printer(printer) {}
    ~PrinterSurface() override {
        m_page.reset();
        m_job.reset();
        if (m_painter.isActive()) m_painter.end();
        RestoreFileName();
    }

    // Ends the job: the painter ends, and a PDF takes its file's place if it was written
    // whole. Failure() says when it was not.
    void Finish() {
        m_page.reset();
        m_job.reset();
        if (!m_painter.isActive()) return;
        bool whole = m_painter.end() && m_printer.printerState() != QPrinter::Error;
        if (!m_toFile) return;
        RestoreFileName();
        whole = whole && PdfWrittenWhole(TemporaryName());
        if (!whole) {
            m_file.Abandon();
        } else if (m_file.Commit()) {
            return;
        }
        m_failure = FileFailure();
    }

    CDC* PrinterDC() override {
        if (!m_painter.isActive()) {
            // A PDF printer asked to begin without a file fails and then refuses a file name
            // until it is reset: give it one first.
            if (m_printer.outputFormat() == QPrinter::PdfFormat &&
                m_printer.outputFileName().isEmpty())
                m_printer.setOutputFileName(QString::fromStdString(
                    QtPrinting::DefaultPdfPath(m_printer.docName().toStdString())));
            if (m_printer.outputFormat() == QPrinter::PdfFormat) {
                m_target = m_printer.outputFileName();
                if (!m_file.Open(m_target.toStdString().c_str())) {
                    m_failure = FileFailure();
                    return nullptr;
                }
                m_toFile = true;
                m_printer.setOutputFileName(TemporaryName());
            }
            if (!m_painter.begin(&m_printer)) {
                RestoreFileName();
                m_file.Abandon();
                m_failure = m_toFile ? FileFailure()
                                     : texts::kCannotOpenPrinterOpen +
                                           m_printer.printerName().toStdString() +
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

    // Why the printer could not be opened, or the file not written; empty when it was, or was
    // never asked.
    const std::string& Failure() const { return m_failure; }

  private:
    std::string FileFailure() const {
        return texts::kCannotPrintToFileOpen + m_target.toStdString() + texts::kQuotedNameClose;
    }
    QString TemporaryName() const {
        return QStringLiteral("/proc/self/fd/%1").arg(m_file.Descriptor());
    }
    // The printer names the file asked for again, not the temporary one.
    void RestoreFileName() {
        if (m_toFile && !m_painter.isActive()) m_printer.setOutputFileName(m_target);
    }

    QPrinter& m_printer;
    CSafeSaveFile m_file; // the PDF's temporary file, while a job prints to a file
    QString m_target;     // the file the PDF is for
    bool m_toFile = false;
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
        surface.Finish();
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
