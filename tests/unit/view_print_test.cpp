// Printing and print preview: pages of Intel HEX text lines without their checksums, laid out
// in screen-sized lines scaled to the printer.
#include "editor_fixture.h"
#include "platform/core/command_ids.h"
#include "tests/support/print_hooks.h"
#include "platform/testing/testing_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_backend::DrawOp;
using testing_backend::PrintedPage;
using testing_backend::PrintRun;
using testing_backend::TestPrinting;

namespace {

// A document and a view that logs its print hooks, joined to a recording host and a recording
// printer. The tests load text, set the printer's measures, start a job by a menu command and then
// look at the recorded pages.
struct PrintEditor {
    PrintEditor() {
        view.AttachHost(&host);
        view.SetDocument(&doc);
    }
    // Runs before the members are destroyed, so the view lets go of the document while both still
    // exist.
    ~PrintEditor() { view.SetDocument(nullptr); }

    // Returns the loader's result; the tests take 1 as success.
    int Load(const std::string& text) { return LoadHexText(doc, text); }
    // The printer's resolution, and a printable height of exactly `lines` lines of 16 screen
    // pixels at that resolution (plus a remainder short of one more line).
    void SetPrinter(int dpi, int lines, int remainder = 0) {
        // At 600 dots per inch over a screen of 96, ten lines need 10 * 16 * 600 / 96 = 1000
        // printer pixels, 100 for each. Multiplying before dividing keeps the fraction that 600 /
        // 96 would lose in whole numbers. The screen's resolution is the divisor, so it must be
        // set beforehand and must not be zero.
        printing.printer.logPixelsY = dpi;
        printing.printer.vertRes = lines * 16 * dpi / host.metrics.logPixelsY + remainder;
    }
    // Sends the command that prints without a dialog and returns the job recorded last. It relies
    // on the command having recorded one, since back() needs an element.
    const PrintRun& PrintDirect() {
        view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
        return printing.jobs.back();
    }
    const PrintRun& Preview() {
        view.OnCmdMsg(ID_FILE_PRINT_PREVIEW);
        return printing.previews.back();
    }

    // The order of these members matters: they are destroyed from the bottom up, so the view goes
    // first, while the document and the host it points to still exist, and the services go last.
    testing_backend::ScopedTestServices services;
    TestPrinting printing;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    HookLogView view;
};

std::vector<std::string> TextsOf(const PrintedPage& page) {
    std::vector<std::string> texts;
    for (const DrawOp& op : page.ops)
        texts.push_back(op.text);
    return texts;
}

// Joins the pages' texts in order, so that a job can be compared with the lines of the whole file,
// whatever the page breaks. A line lost or printed twice at a break shows up here.
std::vector<std::string> AllTexts(const PrintRun& run) {
    std::vector<std::string> texts;
    for (const PrintedPage& page : run.pages)
        for (const DrawOp& op : page.ops)
            texts.push_back(op.text);
    return texts;
}

std::vector<UINT> NumbersOf(const PrintRun& run) {
    std::vector<UINT> numbers;
    for (const PrintedPage& page : run.pages)
        numbers.push_back(page.number);
    return numbers;
}

// The page numbers of a complete job: consecutive from 1 to n, and an empty list for 0.
std::vector<UINT> OneTo(UINT n) {
    std::vector<UINT> v;
    for (UINT i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

struct ScaleCase {
    int printerDpi;
    int screenDpi; // as the screen reports it
    // The resolution the view works with, which differs from the reported one when that is zero or
    // negative.
    int screenTaken;
    double scale;
    // Line n is expected at n * 16 * scale, cut to a whole pixel.
    std::vector<int> firstYs; // of lines 0, 1, 2, 3
};

TEST(Printing, LinesAreSixteenScreenPixelsScaledToThePrinter) {
    const ScaleCase cases[] = {
        {600, 96, 96, 6.25, {0, 100, 200, 300}},
        {1200, 96, 96, 12.5, {0, 200, 400, 600}},
        {96, 96, 96, 1.0, {0, 16, 32, 48}},
        {600, 120, 120, 5.0, {0, 80, 160, 240}},
        {300, 72, 72, 300.0 / 72, {0, 66, 133, 200}}, // truncated, not rounded
        // A printer far coarser than the screen: lines of one printer pixel, still one apart.
        {6, 96, 96, 0.0625, {0, 1, 2, 3}},
        // A screen that reports no resolution is taken to have 96 dots per inch; one that
        // reports 1 has 1.
        {600, 0, 96, 6.25, {0, 100, 200, 300}},
        {600, -120, 96, 6.25, {0, 100, 200, 300}},
        {6, 1, 1, 6.0, {0, 96, 192, 288}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.printerDpi) + " over " + std::to_string(c.screenDpi));
        PrintEditor e;
        e.host.metrics.logPixelsY = c.screenDpi;
        ASSERT_EQ(e.Load(Editor::UniformRecords(10, 4)), 1);
        e.printing.printer.logPixelsY = c.printerDpi;
        // High enough for the four lines checked below in each case; at 1200 dots per inch a line
        // takes 200 pixels, and 30 of them fit.
        e.printing.printer.vertRes = 6000;
        const PrintRun& run = e.PrintDirect();

        EXPECT_EQ(e.view.m_nScreenDpiY, c.screenTaken);
        EXPECT_EQ(e.view.m_nPageHeight, 6000);
        EXPECT_DOUBLE_EQ(e.view.m_dScaleY, c.scale);
        ASSERT_FALSE(run.pages.empty());
        const std::vector<DrawOp>& ops = run.pages[0].ops;
        // The loop below reads four operations, so a shorter page has to end the test here.
        ASSERT_GE(ops.size(), 4u);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(ops[n].x, 0);
            EXPECT_EQ(ops[n].y, c.firstYs[n]);
        }
    }
}

// The end record is printed as a line too, so a file has records + 1 lines, and the number of
// pages is that sum divided by the lines per page, rounded up.
struct PagingCase {
    const char* name;
    int records;
    int linesPerPage;
    int remainder; // printer pixels beyond the whole lines, short of one more line
    UINT pages;
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, SplitsTheLinesIntoPagesOfWholeLines) {
    const PagingCase& c = GetParam();
    PrintEditor e;
    const std::string text = Editor::UniformRecords(c.records, 16);
    ASSERT_EQ(e.Load(text), 1);
    e.SetPrinter(600, c.linesPerPage, c.remainder);
    const PrintRun& run = e.PrintDirect();

    EXPECT_EQ(run.minPage, 1u);
    EXPECT_EQ(run.maxPage, c.pages);
    ASSERT_EQ(NumbersOf(run), OneTo(c.pages));
    // The pages together give each line of the file once and in order.
    EXPECT_EQ(AllTexts(run), PrintedLinesOf(text));
    for (const PrintedPage& page : run.pages) {
        EXPECT_LE(page.ops.size(), static_cast<std::size_t>(c.linesPerPage));
        for (std::size_t n = 0; n < page.ops.size(); ++n) {
            EXPECT_EQ(page.ops[n].x, 0);
            // Positions start again at 0 on each page, and a line is 100 printer pixels high at
            // this resolution.
            EXPECT_EQ(page.ops[n].y, static_cast<int>(100 * n));
        }
    }
}

// The cases lie around the page limits. Nine records and the end line fill ten lines, and 99 spare
// pixels are one too few for an eleventh; a tenth record pushes the end line to page 2. 499
// records make 500 lines and exactly 50 pages, 600 make 601 lines and 61 pages.
INSTANTIATE_TEST_SUITE_P(Printing, Paging,
                         ::testing::Values(PagingCase{"OnePageWithRoomToSpare", 5, 10, 0, 1},
                                           PagingCase{"EndLineFillsTheLastLine", 9, 10, 99, 1},
                                           PagingCase{"EndLineAloneOnTheNextPage", 10, 10, 0, 2},
                                           PagingCase{"TwoFullPagesAndTheEndLine", 20, 10, 50, 3},
                                           PagingCase{"OneLinePerPage", 3, 1, 0, 4},
                                           PagingCase{"FiftyFullPages", 499, 10, 0, 50},
                                           PagingCase{"BeyondFiftyPages", 600, 10, 0, 61}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Printing, TwiceTheLinesOfAPageLeaveTheEndLineAloneOnAThirdPage) {
    PrintEditor e;
    // 14 records and the end line make 15 lines, so pages of seven leave one line over.
    ASSERT_EQ(e.Load(Editor::UniformRecords(2 * 7, 2)), 1);
    e.SetPrinter(600, 7);
    const PrintRun& run = e.PrintDirect();
    ASSERT_EQ(run.pages.size(), 3u);
    EXPECT_EQ(run.pages[0].ops.size(), 7u);
    EXPECT_EQ(run.pages[1].ops.size(), 7u);
    EXPECT_EQ(TextsOf(run.pages[2]), std::vector<std::string>{":00000001"});
    EXPECT_EQ(run.pages[2].ops[0].y, 0);
}

TEST(Printing, ARecordOfNoBytesPrintsItsColonAndHeaderDigits) {
    PrintEditor e;
    // The second record has count 00, so only its count, address and type are left to print once
    // the last two digits are dropped.
    ASSERT_EQ(e.Load(":0200000012AB41\r\n:00001000F0\r\n:01000300CD2F\r\n:00000001FF\r\n"), 1);
    const PrintRun& run = e.PrintDirect();
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(TextsOf(run.pages[0]),
              (std::vector<std::string>{":0200000012AB", ":00001000", ":01000300CD", ":00000001"}));
}

TEST(Printing, ThePrintedTextHasUpperCaseDigitsWhateverTheFileHad) {
    PrintEditor e;
    // Lower-case digits in the file come out in upper case, so the lines cannot simply be copied
    // from the text that was loaded.
    ASSERT_EQ(e.Load(":02000000abcd00\r\n:00000001ff\r\n"), 1);
    const PrintRun& run = e.PrintDirect();
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(TextsOf(run.pages[0]), (std::vector<std::string>{":02000000ABCD", ":00000001"}));
}

TEST(Printing, AWholeSixtyFourKilobyteImagePrintsEveryLine) {
    PrintEditor e;
    // 4096 records of 16 bytes are 65536 bytes, and with the end record 4097 lines.
    const std::string text = Editor::UniformRecords(4096, 16);
    ASSERT_EQ(e.Load(text), 1);
    e.SetPrinter(600, 60);
    const PrintRun& run = e.PrintDirect();

    const std::vector<std::string> expected = PrintedLinesOf(text);
    ASSERT_EQ(expected.size(), 4097u);
    // 4097 lines at 60 to a page need 69 pages. The whole-number division 4096 / 60 gives 68, and
    // adding 1 rounds 4097 / 60 up.
    EXPECT_EQ(run.maxPage, 4096u / 60 + 1);
    EXPECT_EQ(NumbersOf(run), OneTo(4096 / 60 + 1));
    EXPECT_EQ(AllTexts(run), expected);
    EXPECT_EQ(TextsOf(run.pages.back()).back(), ":00000001");
}

TEST(Printing, APageShorterThanOneLineStillPrintsOneLine) {
    PrintEditor e;
    const std::string text = Editor::UniformRecords(5, 3);
    ASSERT_EQ(e.Load(text), 1);
    e.printing.printer.logPixelsY = 600;
    // Dividing 99 by 100 would give no line per page and the job would get nowhere, so at least
    // one line is expected on each page: five records and the end line make six pages.
    e.printing.printer.vertRes = 99; // one line is 100 printer pixels
    const PrintRun& run = e.PrintDirect();

    EXPECT_EQ(run.maxPage, 6u);
    ASSERT_EQ(run.pages.size(), 6u);
    for (const PrintedPage& page : run.pages) {
        ASSERT_EQ(page.ops.size(), 1u);
        EXPECT_EQ(page.ops[0].y, 0);
    }
    EXPECT_EQ(AllTexts(run), PrintedLinesOf(text));
}

TEST(Printing, APrinterWithoutHeightOrResolutionPrintsOneLinePerPage) {
    // Each pair is the resolution, then the height. Without a resolution a line has no height of
    // its own, so even 6000 pixels must not lead to more than one line on a page.
    const int printers[][2] = {{600, 0}, {0, 6000}, {0, 0}};
    for (const auto& p : printers) {
        SCOPED_TRACE(std::to_string(p[0]) + " dpi, height " + std::to_string(p[1]));
        PrintEditor e;
        ASSERT_EQ(e.Load(Editor::UniformRecords(2, 1)), 1);
        e.printing.printer.logPixelsY = p[0];
        e.printing.printer.vertRes = p[1];
        const PrintRun& run = e.PrintDirect();
        // Two records and the end line, one to a page.
        EXPECT_EQ(NumbersOf(run), OneTo(3));
        for (const PrintedPage& page : run.pages) {
            ASSERT_EQ(page.ops.size(), 1u);
            EXPECT_EQ(page.ops[0].y, 0);
        }
    }
}

TEST(Printing, PrintingSetsNoFontColourOrBackground) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    const PrintRun& run = e.PrintDirect();
    ASSERT_EQ(run.pages.size(), 1u);
    // The expected values are those of a context on which nothing was set: no font chosen, black
    // on white.
    for (const DrawOp& op : run.pages[0].ops) {
        EXPECT_EQ(op.kind, DrawOp::Text);
        EXPECT_EQ(op.fontHeight, 0); // the context's own font
        EXPECT_EQ(op.fg, RGB(0, 0, 0));
        EXPECT_EQ(op.bg, RGB(255, 255, 255));
    }
    EXPECT_TRUE(run.printerOps.empty());
}

// With an unknown page count the job still runs through its hooks once for page 1 and then ends.
// The log shows the same four steps for the job and for the preview.
TEST(Printing, WithNoImageTheJobPrintsOneBlankPageAndThePreviewShowsIt) {
    PrintEditor e;
    const PrintRun& job = e.PrintDirect();
    EXPECT_EQ(job.maxPage, kPageCountUnknown); // no page count was set
    ASSERT_EQ(NumbersOf(job), std::vector<UINT>{1});
    EXPECT_TRUE(job.pages[0].ops.empty());

    const PrintRun& preview = e.Preview();
    ASSERT_EQ(NumbersOf(preview), std::vector<UINT>{1});
    EXPECT_TRUE(preview.pages[0].ops.empty());
    EXPECT_EQ(e.view.log, (std::vector<std::string>{"prepare", "begin", "print 1", "end", "prepare",
                                                    "begin", "print 1", "end"}));
}

TEST(Printing, AfterAFailedLoadNothingOfTheEarlierFileIsPrinted) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    // This job fills the view's page data, so that anything kept from it would show up in the
    // second job.
    e.PrintDirect();
    // The first record announces two bytes and ends after its type, so the file cannot be loaded.
    const std::string bad = Editor::TempFile(":02000000\r\n:00000001FF\r\n");
    EXPECT_FALSE(e.doc.OnOpenDocument(bad.c_str()));
    std::filesystem::remove(bad);
    // The failed load has cleared the image, and the job comes down to a single blank page.
    const PrintRun& run = e.PrintDirect();
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_TRUE(run.pages[0].ops.empty());
}

TEST(Printing, PreviewShowsExactlyThePagesThatPrintingProduces) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(95, 16)), 1);
    // 95 records and the end line are 96 lines: four pages of 20 and one of 16, hence the five
    // pages in the expected hooks.
    e.SetPrinter(600, 20, 37);
    // The run is copied, not referred to, so the comparison does not depend on what the preview
    // does to the recorded jobs.
    const PrintRun job = e.PrintDirect();
    const std::vector<std::string> jobHooks = e.view.log;
    // Cleared between the two runs, so that the log then holds the preview's hooks alone.
    e.view.log.clear();
    const PrintRun preview = e.Preview();

    EXPECT_TRUE(preview.preview);
    EXPECT_EQ(e.view.log, jobHooks);
    std::vector<std::string> expectedHooks = {"prepare", "begin"};
    for (UINT p = 1; p <= 5; ++p)
        expectedHooks.push_back("print " + std::to_string(p));
    expectedHooks.push_back("end");
    EXPECT_EQ(jobHooks, expectedHooks);

    ASSERT_EQ(preview.pages.size(), job.pages.size());
    for (std::size_t i = 0; i < job.pages.size(); ++i) {
        const auto& a = job.pages[i].ops;
        const auto& b = preview.pages[i].ops;
        ASSERT_EQ(a.size(), b.size()) << "page " << i + 1;
        for (std::size_t n = 0; n < a.size(); ++n) {
            EXPECT_EQ(a[n].text, b[n].text);
            EXPECT_EQ(a[n].x, b[n].x);
            EXPECT_EQ(a[n].y, b[n].y);
        }
    }
}

// 41 lines at ten to a page make five pages. The dialog answers with pages 2 to 3, while the job's
// own last page stays 5.
TEST(Printing, ThePrintDialogOffersTheJobsRangeAndPrintsThePagesAskedFor) {
    PrintEditor e;
    const std::string text = Editor::UniformRecords(40, 1);
    ASSERT_EQ(e.Load(text), 1);
    e.SetPrinter(600, 10);
    e.printing.dialogRange = std::pair<UINT, UINT>{2, 3};
    e.view.OnCmdMsg(ID_FILE_PRINT);

    ASSERT_EQ(e.printing.dialogs.size(), 1u);
    EXPECT_EQ(e.printing.dialogs[0].minPage, 1u);
    ASSERT_EQ(e.printing.jobs.size(), 1u);
    const PrintRun& run = e.printing.jobs[0];
    EXPECT_FALSE(run.direct);
    EXPECT_EQ(run.maxPage, 5u);
    EXPECT_EQ(NumbersOf(run), (std::vector<UINT>{2, 3}));
    const std::vector<std::string> lines = PrintedLinesOf(text);
    EXPECT_EQ(AllTexts(run), std::vector<std::string>(lines.begin() + 10, lines.begin() + 30));
}

TEST(Printing, ARangeBeyondTheLastPageStopsAtTheLastPage) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(25, 1)), 1);
    e.SetPrinter(600, 10);
    // 26 lines make three pages, so of the range 2 to 99 only pages 2 and 3 exist.
    e.printing.dialogRange = std::pair<UINT, UINT>{2, 99};
    e.view.OnCmdMsg(ID_FILE_PRINT);
    ASSERT_EQ(e.printing.jobs.size(), 1u);
    EXPECT_EQ(NumbersOf(e.printing.jobs[0]), (std::vector<UINT>{2, 3}));
}

TEST(Printing, ACancelledPrintDialogPrintsNothing) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    e.printing.dialogAccepts = false;
    e.view.OnCmdMsg(ID_FILE_PRINT);
    EXPECT_EQ(e.printing.dialogs.size(), 1u);
    EXPECT_TRUE(e.printing.jobs.empty());
    // The job ends while it is being prepared: its begin hook has not run, and so no end hook
    // follows either.
    EXPECT_EQ(e.view.log, std::vector<std::string>{"prepare"});
}

TEST(Printing, PrintingAtOnceShowsNoDialog) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    const PrintRun& run = e.PrintDirect();
    EXPECT_TRUE(run.direct);
    EXPECT_TRUE(e.printing.dialogs.empty());
    EXPECT_EQ(run.pages.size(), 1u);
}

TEST(Printing, EachJobRebuildsItsPagesFromTheCurrentBytes) {
    PrintEditor e;
    ASSERT_EQ(e.Load(":0200000012AB41\r\n:00000001FF\r\n"), 1);
    e.PrintDirect();
    // Changes the byte in the view without loading again. The second job must print CD, so text
    // made for the first job may not be used again.
    e.view.m_pData[1] = 0xCD;
    const PrintRun& run = e.PrintDirect();
    EXPECT_EQ(TextsOf(run.pages[0]), (std::vector<std::string>{":0200000012CD", ":00000001"}));
}

TEST(Printing, APageTheJobDoesNotHavePrintsNothing) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    CPrintInfo info;
    testing_backend::RecordingDC printer(nullptr, e.printing.printer);
    // The begin hook is called directly, without the print loop, so that page numbers the loop
    // would not ask for can be passed below.
    e.view.OnBeginPrinting(&printer, &info);
    ASSERT_EQ(info.GetMaxPage(), 1u);
    // Pages count from 1 and this job has just one, so 0 lies before it, 2 is the first number
    // past the end and 1000 is far beyond.
    for (UINT page : {0u, 2u, 1000u}) {
        std::vector<DrawOp> ops;
        testing_backend::RecordingDC dc(&ops, e.printing.printer);
        info.m_nCurPage = page;
        e.view.OnPrint(&dc, &info);
        EXPECT_TRUE(ops.empty()) << "page " << page;
    }
}

TEST(Printing, AViewWithoutAWindowPrintsAsForAScreenOfNinetySixDotsPerInch) {
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    // Without a host there is no screen to ask for its resolution, so 96 is taken and the scale is
    // 600 / 96 = 6.25.
    e.view.AttachHost(nullptr);
    e.printing.printer.logPixelsY = 600;
    const PrintRun& run = e.PrintDirect();
    EXPECT_EQ(e.view.m_nScreenDpiY, 96);
    EXPECT_DOUBLE_EQ(e.view.m_dScaleY, 6.25);
    ASSERT_EQ(run.pages.size(), 1u);
    ASSERT_EQ(run.pages[0].ops.size(), 4u);
    // The second line lies 16 * 6.25 = 100 printer pixels down.
    EXPECT_EQ(run.pages[0].ops[1].y, 100);
}

// The print hooks called on their own, with what the framework's loop always passes missing
// or gone: no page is set up or printed, and nothing is read from what is not there.
TEST(Printing, AJobWithoutItsImageDocumentOrDeviceContextPrintsNothing) {
    struct Case {
        const char* name;
        bool beginWithPrinter;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer; a new case has to reach its objects through the argument.
        void (*between)(PrintEditor&); // after the job began, before page 1 is printed
        bool withDc;
        bool withInfo;
    };
    // Each case spoils one thing and leaves the rest in order, so an empty page can be put down to
    // that one thing.
    const Case cases[] = {
        {"begun without a device context", false, [](PrintEditor&) {}, true, true},
        {"page 1 without a device context", true, [](PrintEditor&) {}, false, true},
        {"page 1 without its print information", true, [](PrintEditor&) {}, true, false},
        {"the image taken away by a failed load", true,
         [](PrintEditor& e) {
             const std::string bad = Editor::TempFile(":02000000\r\n:00000001FF\r\n");
             EXPECT_FALSE(e.doc.OnOpenDocument(bad.c_str()));
             std::filesystem::remove(bad);
         },
         true, true},
        {"the document gone", true, [](PrintEditor& e) { e.view.SetDocument(nullptr); }, true,
         true},
        // A text buffer grown since: the page starts point into the text it held before.
        {"the text moved to a larger buffer", true,
         [](PrintEditor& e) { e.doc.TextBuffer(16 * e.doc.TextBufferSize() + 4096); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintEditor e;
        ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
        CPrintInfo info;
        testing_backend::RecordingDC printer(nullptr, e.printing.printer);
        // Given null, the begin hook has no printer to measure; it must survive that and leave
        // nothing that page 1 could print.
        e.view.OnBeginPrinting(c.beginWithPrinter ? &printer : nullptr, &info);
        c.between(e);
        std::vector<DrawOp> ops;
        testing_backend::RecordingDC dc(&ops, e.printing.printer);
        info.m_nCurPage = 1;
        // The qualified name calls CtolvanView's own function without virtual dispatch, so an
        // override in the derived view plays no part when the pointers are null.
        e.view.CtolvanView::OnPrint(c.withDc ? &dc : nullptr, c.withInfo ? &info : nullptr);
        EXPECT_TRUE(ops.empty());
    }
    // A view that lost its document before the job began sets up no page.
    PrintEditor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(3, 2)), 1);
    e.view.SetDocument(nullptr);
    CPrintInfo info;
    testing_backend::RecordingDC printer(nullptr, e.printing.printer);
    e.view.OnBeginPrinting(&printer, &info);
    // The page count keeps its initial value, which shows that the begin hook gave up before
    // setting one.
    EXPECT_EQ(info.GetMaxPage(), kPageCountUnknown);
    EXPECT_TRUE(e.view.m_apPageStart.empty());
}

// The framework's print loop, on a view that draws its page number.
class NumberView : public CView {
  public:
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC*, CPrintInfo* info) override {
        // With 0 the count is left alone, as a view that does not know its number of pages would
        // do.
        if (pages) info->SetMaxPage(pages);
    }
    // Writes the number of the page being printed, so a page's content also shows which page the
    // loop asked for.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        dc->TextOut(0, 0, std::to_string(info->m_nCurPage));
    }
    UINT pages = 0;
};

// The range 0 to 0 stands for the whole job. A range is cut at the job's last page, 3 to 9 of four
// pages giving 3 and 4; one that starts beyond it prints nothing, though the job is still
// recorded. With no page count set, a single page is printed.
TEST(PrintJob, PrintsTheRangeAskedForWithinTheJobsPages) {
    struct Case {
        UINT pages; // 0: the view sets no page count
        UINT from, to;
        std::vector<UINT> printed;
    };
    const Case cases[] = {
        {4, 0, 0, {1, 2, 3, 4}}, {4, 2, 3, {2, 3}}, {4, 3, 9, {3, 4}},
        {4, 5, 9, {}},           {0, 0, 0, {1}},    {1, 0, 0, {1}},
    };
    for (const Case& c : cases) {
        testing_backend::ScopedTestServices services;
        // Created after the services, because it is this object that provides the printing they
        // offer; the last test leaves it out to have none.
        TestPrinting printing;
        printing.dialogRange = std::pair<UINT, UINT>{c.from, c.to};
        NumberView view;
        view.pages = c.pages;
        // Passing false goes through the dialog, which is where the range set above comes from.
        AfxPrintView(view, false);
        ASSERT_EQ(printing.jobs.size(), 1u);
        EXPECT_EQ(NumbersOf(printing.jobs[0]), c.printed)
            << c.pages << " " << c.from << "-" << c.to;
    }
}

TEST(PrintJob, APreviewShowsEveryPageOfTheJob) {
    testing_backend::ScopedTestServices services;
    TestPrinting printing;
    NumberView view;
    view.pages = 3;
    AFXPrintPreview(&view);
    ASSERT_EQ(printing.previews.size(), 1u);
    EXPECT_EQ(NumbersOf(printing.previews[0]), OneTo(3));
    // A preview asks for no range, so no dialog may appear and the whole job is shown.
    EXPECT_TRUE(printing.dialogs.empty());
}

TEST(PrintJob, WithoutAPrintingServiceTheCommandsDoNothing) {
    testing_backend::ScopedTestServices services;
    NumberView view;
    // For these two calls it is enough that they return: there is nowhere to record a job or a
    // preview.
    AfxPrintView(view, true);
    AFXPrintPreview(&view);
    CPrintInfo info;
    // Preparing reports failure, which tells a caller not to go on with the job.
    EXPECT_FALSE(view.DoPreparePrinting(&info));
}

} // namespace
