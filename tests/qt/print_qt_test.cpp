// Printing on Qt PrintSupport with no printer installed: a whole 64 KiB file printed to PDF
// holds every record line in order, and the preview widget shows the same pages.
#include "tests/unit/editor_fixture.h"
#include "tests/unit/file_test_support.h"
#include "platform/core/command_ids.h"
#include "tests/support/print_hooks.h"
#include "platform/core/print_job.h"
#include "platform/qt/print/print_preview.h"
#include "platform/qt/print/print_service.h"
#include "res/resources.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <vector>

namespace {

// The view in a recording window (the screen is 96 dpi, as offscreen and Xvfb report), the
// document, and the Qt printing service installed, its printer writing PDF into the build
// folder.
struct QtPrintEditor {
    // CView holds the printing service through a static setter, so the last editor built decides
    // which QtPrinting every view prints with. It is installed before the view gets its host and
    // document.
    QtPrintEditor() {
        InstallResources();
        CView::SetPrinting(&printing);
        view.AttachHost(&host);
        view.SetDocument(&doc);
    }
    ~QtPrintEditor() {
        // The document is detached while both objects are still alive. Then the static pointer is
        // cleared, because `printing` is a member and dies with this struct, while CView's pointer
        // to it would outlive it.
        view.SetDocument(nullptr);
        CView::SetPrinting(nullptr);
    }
    // Hands on LoadHexText's result; the tests take 1 as a successful load.
    int Load(const std::string& text) { return LoadHexText(doc, text); }
    // Points the session's printer at a PDF in the current directory. A file left by an earlier
    // run is removed first, so a later QFile::exists proves that this run wrote it.
    QString PdfTo(const char* name) {
        const QString path = QDir::current().filePath(QString::fromUtf8(name));
        QFile::remove(path);
        printing.Printer().setOutputFormat(QPrinter::PdfFormat);
        printing.Printer().setOutputFileName(path);
        return path;
    }

    // Members are built in this order and destroyed in reverse: the view goes first, then the
    // document and the printer it uses, and the test services last.
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    QtPrinting printing;
    CtolvanDoc doc;
    HookLogView view;
};

// The output of a poppler tool, or nothing when the tool is missing.
std::optional<std::string> RunTool(const QString& tool, const QStringList& args) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(tool, args);
    // Nothing is also returned when the tool runs longer than 60 seconds or exits with a code
    // other than 0.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput().toStdString();
}

// The page count pdfinfo reports, or -1 when there is no output or no "Pages:" entry in it.
// Callers that skip test for a negative value.
int PdfPages(const QString& pdf) {
    const auto info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    if (!info) return -1;
    const std::size_t at = info->find("Pages:");
    // The 6 steps over "Pages:"; stoi then skips the padding and stops after the digits, so
    // "Pages:     64" gives 64.
    return at == std::string::npos ? -1 : std::stoi(info->substr(at + 6));
}

// How many of the lines occur in the text, one after the other, in order.
std::size_t InOrder(const std::string& text, const std::vector<std::string>& lines) {
    // The search resumes behind each match, so equal lines need as many occurrences, and text
    // between lines, such as a page break, does no harm. It stops at the first line not found, so
    // the result is also that line's index.
    std::size_t pos = 0;
    std::size_t found = 0;
    for (const std::string& line : lines) {
        const std::size_t at = text.find(line, pos);
        if (at == std::string::npos) break;
        pos = at + line.size();
        ++found;
    }
    return found;
}

// The number of pages a job of the records has on an A4 page of the default printer: lines of
// 16 screen pixels scaled to the printer, as many as fit the printable height.
UINT ExpectedPages(QPrinter& printer, int records) {
    const double scale = printer.logicalDpiY() / 96.0;
    // The cast cuts off the fraction: a line that would fit only in part belongs to the next page.
    const int lines = static_cast<int>(printer.height() / (scale * 16.0));
    // A job prints one line more than it has records, hence the + 1 after a division that rounds
    // down. With 65 lines to a page, 64 records make 65 lines and 64 / 65 + 1 = 1 page, while 65
    // records need 65 / 65 + 1 = 2.
    return static_cast<UINT>(records / lines + 1);
}

// Counts the pixels whose grey value is below 96 of 255, a rough measure of how much text an image
// shows: black strokes count, white paper does not.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96) ++dark;
    return dark;
}

// Answers the next modal dialog from the event loop.
void WhenDialogShows(std::function<void(QDialog&)> answer) {
    // This must be called before the action that opens the dialog. A modal dialog blocks the test
    // in its own event loop, and the timer fires inside that loop. The assertion in the lambda
    // returns from the lambda alone, so a missing dialog fails the test without calling the
    // answer.
    QTimer::singleShot(50, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(QtPrinting, A64KiBFilePrintsToPdfWithEveryRecordLineInOrder) {
    QtPrintEditor e;
    // 4096 records of 16 bytes are 65536 bytes, the 64 KiB of the test's name.
    const std::string text = Editor::UniformRecords(4096, 16);
    ASSERT_EQ(e.Load(text), 1);
    const QString pdf = e.PdfTo("print_64k.pdf");
    // Worked out after PdfTo, since resolution and page height depend on the output format set
    // there.
    const UINT pages = ExpectedPages(e.printing.Printer(), 4096);

    e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);

    EXPECT_TRUE(e.services.messageBoxes.texts.empty());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(e.view.m_nScreenDpiY, 96);
    EXPECT_EQ(e.view.m_nPageHeight, e.printing.Printer().height());
    EXPECT_DOUBLE_EQ(e.view.m_dScaleY, e.printing.Printer().logicalDpiY() / 96.0);
    // One entry for each page, and three more: "prepare", "begin" and "end".
    ASSERT_EQ(e.view.log.size(), pages + 3);
    EXPECT_EQ(e.view.log.back(), "end");

    const auto extracted = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The checks above need no outside tool; without one, just those on the PDF's content are
    // skipped.
    if (!extracted) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<std::string> lines = PrintedLinesOf(text);
    ASSERT_EQ(lines.size(), 4097u);
    EXPECT_EQ(InOrder(*extracted, lines), lines.size());
    // No checksum digits reach the paper: the first record's line ends with its data.
    EXPECT_EQ(extracted->find(lines[0] + "F0"), std::string::npos);
    EXPECT_EQ(PdfPages(pdf), static_cast<int>(pages));
}

TEST(QtPrinting, ThePreviewShowsThePagesOfTheJobAndRendersItsFirstAndLastPage) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(4096, 16)), 1);
    const QString pdf = e.PdfTo("print_preview_job.pdf");
    const UINT pages = ExpectedPages(e.printing.Printer(), 4096);

    int closes = 0;
    std::unique_ptr<QWidget> pane = MakePrintPreview(e.view, [&] { ++closes; });
    ASSERT_NE(pane, nullptr);
    pane->resize(700, 900);
    pane->show();
    QApplication::processEvents();
    auto* preview = pane->findChild<QPrintPreviewWidget*>(QStringLiteral("printPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), static_cast<int>(pages));

    // The preview draws every page of the job at once, but "end" is not logged yet: the job stays
    // open as long as the pane exists.
    std::vector<std::string> hooks = {"prepare", "begin"};
    for (UINT p = 1; p <= pages; ++p)
        hooks.push_back("print " + std::to_string(p));
    EXPECT_EQ(e.view.log, hooks);

    EXPECT_TRUE(
        pane->grab().save(QDir::current().filePath(QStringLiteral("print_preview_pane.png"))));

    auto* next = pane->findChild<QAction*>(QStringLiteral("previewNext"));
    auto* previous = pane->findChild<QAction*>(QStringLiteral("previewPrevious"));
    ASSERT_TRUE(next && previous);
    // On page 1 there is a page after but none before, and the two actions have to follow each
    // change of page.
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
    next->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_TRUE(previous->isEnabled());
    previous->trigger();
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_FALSE(previous->isEnabled());

    const struct {
        int page;
        const char* png;
    } shots[] = {{1, "print_preview_first.png"}, {preview->pageCount(), "print_preview_last.png"}};
    // Set by the first pass of the loop and compared with in the second, so page 1 has to stay
    // first in `shots`.
    int firstDark = 0;
    for (const auto& shot : shots) {
        preview->setCurrentPage(shot.page);
        QApplication::processEvents();
        const QImage image = preview->grab().toImage();
        EXPECT_TRUE(image.save(QDir::current().filePath(QString::fromUtf8(shot.png))));
        const int dark = DarkPixels(image);
        EXPECT_GT(dark, 0) << "page " << shot.page;
        if (shot.page == 1)
            firstDark = dark;
        else
            EXPECT_LT(dark, firstDark / 2) << "the last page holds a quarter of a page";
    }

    auto* close = pane->findChild<QAction*>(QStringLiteral("previewClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->statusTip().toStdString(), "关闭打印预览模式");
    EXPECT_EQ(close->toolTip().toStdString(), "取消预览");
    EXPECT_EQ(close->data().toUInt(), ID_PREVIEW_CLOSE);
    close->trigger();
    EXPECT_EQ(closes, 0) << "the owner is told from the event loop, not from the click";
    QApplication::processEvents();
    EXPECT_EQ(closes, 1);
    // Destroying the pane is what ends the preview's job, so "end" appears in the log now.
    pane.reset();
    EXPECT_EQ(e.view.log.back(), "end");

    // A job prints as many pages as the preview showed.
    e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
    const int printed = PdfPages(pdf);
    if (printed < 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(printed, static_cast<int>(pages));
}

// Finds a visible top-level window that contains the preview widget, or returns null. The
// presenter test relies on the null to show that no window was opened.
QWidget* OpenPreviewWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QPrintPreviewWidget*>(QStringLiteral("printPreview")))
            return w;
    return nullptr;
}

TEST(QtPrinting, WithoutAPresenterThePreviewIsAModalWindowThatEscapeCloses) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 16)), 1);
    e.view.OnCmdMsg(ID_FILE_PRINT_PREVIEW);
    QApplication::processEvents();
    // A QPointer turns null when its widget is deleted, which is how the test sees below that
    // closing also destroyed the window.
    QPointer<QWidget> window = OpenPreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isModal());
    // Three records fit on one page, so the job has a single "print" entry.
    EXPECT_EQ(e.view.log, (std::vector<std::string>{"prepare", "begin", "print 1"}));

    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    // processEvents called outside a running event loop leaves deferred deletions in the queue, so
    // they are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(e.view.log.back(), "end");
}

// No file is loaded here: the presenter is handed the view and nothing is prepared or drawn, so
// the log stays empty.
TEST(QtPrinting, APresenterGetsThePreviewToShow) {
    QtPrintEditor e;
    CView* shown = nullptr;
    e.printing.SetPreviewPresenter([&](CView& view) { shown = &view; });
    e.view.OnCmdMsg(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(shown, &e.view);
    EXPECT_EQ(OpenPreviewWindow(), nullptr);
    EXPECT_TRUE(e.view.log.empty()) << "the presenter decides when the preview is made";
}

TEST(QtPrinting, PrintingFromThePreviewClosesItThenShowsThePrintDialog) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 16)), 1);
    const QString pdf = e.PdfTo("print_from_preview.pdf");
    int closes = 0;
    // The callback destroys the pane, as a real owner may. It captures `pane` by reference, so it
    // must not run before MakePrintPreview has returned and the variable is set.
    std::unique_ptr<QWidget> pane = MakePrintPreview(e.view, [&] {
        ++closes;
        pane.reset();
    });
    ASSERT_NE(pane, nullptr);
    pane->show();
    QApplication::processEvents();
    bool dialogSeen = false;
    WhenDialogShows([&](QDialog& dialog) {
        dialogSeen = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
        // Checked while the dialog is open, which proves the order: the preview was closed before
        // the dialog appeared.
        EXPECT_EQ(closes, 1);
        dialog.accept();
    });
    pane->findChild<QAction*>(QStringLiteral("previewPrint"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(e.view.log.back(), "end");
}

TEST(QtPrinting, ThePrintDialogOffersTheJobsRangeAndPrintsThePagesChosen) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(300, 16)), 1);
    const QString pdf = e.PdfTo("print_range.pdf");
    // With more than three pages, the range 2 to 3 leaves out pages at both ends.
    ASSERT_GT(ExpectedPages(e.printing.Printer(), 300), 3u);
    int min = 0;
    int max = 0;
    WhenDialogShows([&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        ASSERT_NE(print, nullptr);
        // Copied out here because the dialog can no longer be asked once the print command has
        // returned.
        min = print->minPage();
        max = print->maxPage();
        // These are the object names of the widgets inside Qt's own print dialog. The range button
        // is checked first so that the two page numbers apply.
        dialog.findChild<QAbstractButton*>(QStringLiteral("printRange"))->setChecked(true);
        dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
        dialog.accept();
    });
    e.view.OnCmdMsg(ID_FILE_PRINT);
    EXPECT_EQ(min, 1);
    // The upper limit offered is 65535, not the number of pages the job really has.
    EXPECT_EQ(max, 0xFFFF);
    // The pages keep their numbers within the job: the first sheet printed is page 2, and the PDF
    // ends up with two pages.
    EXPECT_EQ(e.view.log,
              (std::vector<std::string>{"prepare", "begin", "print 2", "print 3", "end"}));
    const int printed = PdfPages(pdf);
    if (printed < 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(printed, 2);
}

TEST(QtPrinting, ACancelledPrintDialogWritesNothing) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 16)), 1);
    const QString pdf = e.PdfTo("print_cancelled.pdf");
    WhenDialogShows([](QDialog& dialog) { dialog.reject(); });
    e.view.OnCmdMsg(ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(pdf));
    // The dialog comes between "prepare" and "begin", so a cancelled job has neither "begin" nor
    // "end".
    EXPECT_EQ(e.view.log, std::vector<std::string>{"prepare"});
}

TEST(QtPrinting, WithNoImageTheJobIsOneBlankPage) {
    QtPrintEditor e;
    const QString pdf = e.PdfTo("print_blank.pdf");
    e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(e.view.log, (std::vector<std::string>{"prepare", "begin", "print 1", "end"}));
    const auto extracted = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!extracted) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Each printed record would bring a colon, so a text without one shows that no record was
    // drawn.
    EXPECT_EQ(extracted->find(':'), std::string::npos);
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST(QtPrinting, APrinterThatCannotBeOpenedIsReported) {
    QtPrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 16)), 1);
    // Set directly instead of through PdfTo, which would place the file in the current directory.
    e.printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    e.printing.Printer().setOutputFileName(QStringLiteral("/nonexistent-dir/none.pdf"));
    e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(e.services.messageBoxes.texts.size(), 1u);
    EXPECT_EQ(e.services.messageBoxes.texts[0], "无法打印到文件“/nonexistent-dir/none.pdf”。");
    // The job stops before "begin", so there is no "end" to match it.
    EXPECT_EQ(e.view.log, std::vector<std::string>{"prepare"});
}

// A PDF the disk cannot take whole: the writer says nothing of its failed writes, so the job
// used to end without a word and leave a file no reader could open.
TEST(QtPrinting, APdfThatCannotBeWrittenWholeIsReportedAndLeavesNoFile) {
    // The child's result when the small disk cannot be set up, kept apart from 0 for success and
    // from the failure codes 20 to 24.
    constexpr int kNoMount = 250;
    struct Case {
        const char* name;
        const char* tmpfs;    // a tmpfs this small over the folder, else none
        rlim_t fileSizeLimit; // else none
    };
    bool mounted = true;
    // Both cases leave 16 KiB of room, 16384 bytes as a limit or as a disk, which the PDF of 4096
    // records has to exceed.
    for (const Case& c :
         {Case{"a file-size limit", nullptr, 16384}, Case{"a full disk", "size=16k", 0}}) {
        SCOPED_TRACE(c.name);
        file_test::TempDir dir;
        const std::filesystem::path folder = dir / "out";
        std::filesystem::create_directory(folder);
        const QString pdf = QString::fromStdString((folder / "job.pdf").string());
        // Run in a child process because the file-size limit, the ignored signal and the mount
        // would otherwise stay in force for the tests that follow.
        const int result = file_test::InChild([&]() -> int {
            QtPrintEditor e;
            if (e.Load(Editor::UniformRecords(4096, 16)) != 1) return 21;
            if (c.tmpfs) {
                // The order matters: the child first gets a mount namespace of its own, then makes
                // all mounts in it private, and only then mounts the tmpfs. That keeps the mount
                // from spreading to the rest of the system, and it goes away with the child.
                if (::unshare(CLONE_NEWNS) != 0 ||
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("tolvan-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                            c.tmpfs) != 0)
                    return kNoMount;
            } else {
                // As the editor runs: a write beyond the limit fails instead of ending it.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
            }
            e.printing.Printer().setOutputFormat(QPrinter::PdfFormat);
            e.printing.Printer().setOutputFileName(pdf);
            e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
            if (e.services.messageBoxes.texts !=
                std::vector<std::string>{"无法打印到文件“" + pdf.toStdString() + "”。"})
                return 22;
            // The folder must be entirely empty: neither the PDF asked for nor a file under
            // another name may remain.
            if (!file_test::Entries(folder).empty()) return 23;
            // The printer still names the file asked for.
            if (e.printing.Printer().outputFileName() != pdf) return 24;
            return 0;
        });
        // A disk that cannot be mounted does not end the test at once; the skip is reported after
        // the loop, when the file-size case has been checked too.
        if (result == kNoMount) {
            mounted = false;
            continue;
        }
        // Two codes get words of their own; the others, such as 20, 21 or 24, show up as the
        // number in the last check.
        EXPECT_NE(result, 22) << "no failure message, or another";
        EXPECT_NE(result, 23) << "a file was left behind";
        EXPECT_EQ(result, 0);
    }
    if (!mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs CAP_SYS_ADMIN)";
}

TEST(QtPrinting, PrinterSetupShowsThePageSetupOfTheSessionsPrinter) {
    QtPrintEditor e;
    bool seen = false;
    WhenDialogShows([&](QDialog& dialog) {
        auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
        // The pointers are compared, so a dialog working on a copy of the printer would fail:
        // choices made here have to reach the printer that later jobs use.
        seen = setup && setup->printer() == &e.printing.Printer();
        dialog.reject();
    });
    e.printing.ShowPrintSetup();
    EXPECT_TRUE(seen);
}

} // namespace
