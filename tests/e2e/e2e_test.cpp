// The real editor in a private X server: started with the 64 KiB sample, it shows the window
// titled "tolvan 1.1" with the first byte selected and its high digit on red; the arrow keys,
// a click on a byte and a click in the vertical bar's trough move the grid and the caret as
// the view decides, and the page keys do nothing to the grid. Every check is made on
// screenshots, as a user would see the screen.
#include "tests/e2e/e2e_support.h"
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// What the close box does (x11_close.cpp: Xlib's names do not mix with the test framework's).
bool AskToClose(unsigned long window);

namespace {

bool g_underXvfb = false;

using e2e::Have;
using e2e::Output;
using e2e::Poll;
using e2e::Sh;
using e2e::Trimmed;

// The editor with the file, in a home of its own.
class Editor : public e2e::Editor {
  public:
    explicit Editor(const std::string& file) : e2e::Editor("tolvan-e2e", {file}, true, {}, false) {}
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry WindowGeometry(const std::string& id) {
    Geometry g;
    const std::string out = Output("xdotool getwindowgeometry --shell " + id);
    auto value = [&](const char* key) {
        const auto at = out.find(std::string(key) + "=");
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::strlen(key) + 1);
    };
    g.x = value("X");
    g.y = value("Y");
    g.width = value("WIDTH");
    g.height = value("HEIGHT");
    return g;
}

// A screenshot, kept in the shots folder.
QImage Screenshot(const std::string& name) {
    return e2e::Screenshot("", name);
}

using e2e::Grid;
using e2e::RedCell;

bool RowsShifted(const QImage& before, const QImage& after, const Grid& g, int by, int rows) {
    for (int k = 0; k + by < rows; ++k)
        if (after.copy(g.Row(k)) != before.copy(g.Row(k + by))) return false;
    return true;
}

// Rows drawn: each has ink in its header and a white margin left of it; below the last whole
// row the client area is white, and the bar and the screen beyond are not white.
int VisibleRows(const QImage& shot, const Grid& g) {
    auto all = [&](QRect r, auto pred) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!pred(shot.pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    };
    auto white = [](QRgb p) { return p == 0xFFFFFF; };
    int rows = 0;
    for (;; ++rows) {
        const int top = g.y0 + rows * g.lh;
        if (top + g.lh > shot.height()) break;
        const QRect margin(g.x0, top, grid_layout::kHeaderColumn * g.cw, g.lh);
        const QRect header(g.ColumnX(grid_layout::kHeaderColumn), top,
                           grid_layout::kHeaderCells * g.cw, g.lh);
        if (!all(margin, white) || all(header, white)) break;
    }
    return rows;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = e2e::WhyItCannotRun(g_underXvfb); !why.empty())
            GTEST_SKIP() << why;
    }

    // Starts the editor with the sample and waits for its window and its first painting.
    void Start() {
        editor = std::make_unique<Editor>(TOLVAN_SAMPLES "/image64k.hex");
        window = Output("timeout 20 xdotool search --sync --onlyvisible --name '^tolvan 1\\.1$' "
                        "| head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r'))
            window.pop_back();
        ASSERT_FALSE(window.empty()) << "no window titled \"tolvan 1.1\" appeared";
        geometry = WindowGeometry(window);
        Sh("xdotool windowfocus " + window);
        std::optional<QRect> red;
        ASSERT_TRUE(Poll([&] {
            shot = Screenshot("start");
            red = RedCell(shot);
            return red.has_value();
        })) << "the caret's red cell never showed";
        grid = Grid::FromCaretOnFirstByte(*red);
    }

    std::unique_ptr<Editor> editor;
    std::string window;
    Geometry geometry;
    QImage shot;
    Grid grid;
};

TEST_F(EndToEnd, TheSampleOpensWithItsFirstByteSelectedAndTheHighDigitOnRed) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(grid.cw, 8);
    EXPECT_EQ(grid.lh, 16);
    EXPECT_GE(grid.x0, geometry.x);
    EXPECT_GE(grid.y0, geometry.y);
    EXPECT_LT(grid.y0, geometry.y + geometry.height / 2);
    // The low digit sits on the selection colour: neither white nor red.
    const QRgb low = shot.pixel(grid.x0 + 15 * grid.cw, grid.y0) & 0xFFFFFF;
    EXPECT_NE(low, 0xFFFFFFu);
    EXPECT_NE(low, 0xFF0000u);
    // The gap after the byte and the next byte are on white.
    EXPECT_EQ(shot.pixel(grid.x0 + 16 * grid.cw, grid.y0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(grid.x0 + 17 * grid.cw, grid.y0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(VisibleRows(shot, grid), 10);
    EXPECT_TRUE(editor->Running());
}

TEST_F(EndToEnd, KeysAClickAndTheTroughMoveTheGridAsTheViewSays) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const int rows = VisibleRows(shot, grid);
    ASSERT_GT(rows, 10);

    // Three Down presses: the grid moves up by three rows; the caret's byte leaves the screen.
    QImage before = shot;
    Sh("xdotool key Down Down Down");
    EXPECT_TRUE(Poll([&] {
        shot = Screenshot("down3");
        return RowsShifted(before, shot, grid, 3, rows);
    })) << "three Down presses should move the grid by three rows";
    EXPECT_FALSE(RedCell(shot).has_value());

    // A click on byte 5 of the third visible row puts the caret on its high digit.
    const QPoint target = grid.Byte(2, 5);
    Sh("xdotool mousemove " + std::to_string(target.x()) + " " + std::to_string(target.y()) +
       " click 1");
    std::optional<QRect> red;
    EXPECT_TRUE(Poll([&] {
        shot = Screenshot("click");
        red = RedCell(shot);
        return red && *red == grid.ByteCell(2, 5);
    })) << "the red cell should be on the clicked byte";

    // The page keys do nothing to the grid: after them one Down moves it by exactly one row.
    before = shot;
    Sh("xdotool key Next Prior Next");
    Sh("xdotool key Down");
    EXPECT_TRUE(Poll([&] {
        shot = Screenshot("pagekeys-then-down");
        return RowsShifted(before, shot, grid, 1, rows);
    })) << "Page Down and Page Up should leave the grid where it was";

    // A click in the vertical bar's trough, below the thumb: a page of all rows but one.
    before = shot;
    const int barX = geometry.x + geometry.width - 7;
    const int barY = geometry.y + geometry.height * 3 / 4;
    Sh("xdotool mousemove " + std::to_string(barX) + " " + std::to_string(barY) + " click 1");
    EXPECT_TRUE(Poll([&] {
        shot = Screenshot("trough");
        return RowsShifted(before, shot, grid, rows - 1, rows);
    })) << "a trough click should page by "
        << rows - 1 << " rows";
    EXPECT_TRUE(editor->Running());
}

TEST_F(EndToEnd, TheCloseBoxEndsTheProgramWhichKeepsTheFileInItsRecentList) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AskToClose(std::stoul(window)));
    EXPECT_EQ(editor->WaitForExit(10000), std::optional<int>(0));
    const auto ini = editor->Home() / "config" / "应用程序向导生成的本地应用程序" / "tolvan.ini";
    ASSERT_TRUE(std::filesystem::exists(ini)) << ini;
    const std::string text = Output("cat '" + ini.string() + "'");
    EXPECT_NE(text.find(TOLVAN_SAMPLES "/image64k.hex"), std::string::npos) << text;
}

// Typing, fill, copy and paste through the real window and the X clipboard, then Save: the
// saved file holds exactly the edited bytes.
TEST_F(EndToEnd, DigitsFillCopyAndPasteReachTheSavedFile) {
    if (!Have("xclip")) GTEST_SKIP() << "xclip is not installed";
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The sample's first record: 00 25 4A 08 94 B9 DE 08 28 4D 72 08 BC E1 06 08.
    Sh("xdotool type --delay 40 abcd"); // bytes 0 and 1; the selection is now 0..2
    std::optional<QRect> red;
    EXPECT_TRUE(Poll([&] {
        shot = Screenshot("typed-abcd");
        red = RedCell(shot);
        return red && *red == grid.ByteCell(0, 2);
    })) << "after four digits the caret should be on byte 2's high digit";

    Sh("xdotool key ctrl+c");
    EXPECT_TRUE(Poll([&] {
        return Trimmed(Output("timeout 5 xclip -o -selection clipboard 2>/dev/null")) == "ABCD4A";
    })) << "the copied text should be the three selected bytes";

    const QPoint fill = grid.Byte(0, 5);
    Sh("xdotool mousemove " + std::to_string(fill.x()) + " " + std::to_string(fill.y()) +
       " click 1 key ctrl+x");
    // Text another program put on the clipboard, pasted at byte 8.
    Sh("printf 1122 | timeout 5 xclip -selection clipboard");
    const QPoint paste = grid.Byte(0, 8);
    Sh("xdotool mousemove " + std::to_string(paste.x()) + " " + std::to_string(paste.y()) +
       " click 1 key ctrl+v");
    Screenshot("filled-and-pasted");

    const auto saved = editor->Home() / "edited.hex";
    Sh("xdotool key ctrl+s");
    // The name is typed only once the dialog has the keyboard.
    const std::string dialog = e2e::FindWindow("^(Save As|另存为)$", 10);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S should open the save dialog";
    ASSERT_TRUE(e2e::WaitForFocus(dialog)) << "the save dialog should take the keyboard";
    Screenshot("save-dialog");
    Sh("xdotool type --delay 20 '" + saved.string() + "'");
    Sh("xdotool key Return");
    ASSERT_TRUE(Poll([&] { return std::filesystem::exists(saved); })) << saved;
    std::string first;
    EXPECT_TRUE(Poll([&] {
        // The editor's own reading: one line per record, as the grid shows it.
        const std::string dump =
            Output(std::string(TOLVANHEX) + " --editor dump '" + saved.string() + "'");
        first = dump.substr(0, dump.find('\n'));
        return first == "10000000:AB CD 4A 08 94 FF DE 08 11 22 72 08 BC E1 06 08";
    })) << first;
    EXPECT_TRUE(editor->Running());
}

// Printing comes in only when it is used: Qt PrintSupport is not mapped until Ctrl+P, whose
// print dialog then prints the file into a PDF (there is no printer here).
TEST_F(EndToEnd, PrintSupportIsLoadedByTheFirstPrintWhichWritesThePdf) {
    if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Return in the print dialog prints on its printer: only where none is set up, so that it
    // is the PDF writer.
    if (Have("lpstat") && Output("lpstat -d 2>/dev/null").find(':') != std::string::npos)
        GTEST_SKIP() << "a printer is set up here (lpstat -d); the test would print on it";
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(editor->Maps("libQt6PrintSupport")) << "mapped before anything printed";

    Sh("xdotool key ctrl+p");
    const std::string dialog = e2e::FindWindow("^(Print|打印)$", 10);
    ASSERT_FALSE(dialog.empty()) << "Ctrl+P should open the print dialog";
    ASSERT_TRUE(e2e::WaitForFocus(dialog)) << "the print dialog should take the keyboard";
    EXPECT_TRUE(editor->Maps("libQt6PrintSupport"));
    Screenshot("print-dialog");
    Sh("xdotool key Return");
    std::string text;
    EXPECT_TRUE(Poll([&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(editor->Home()))
            if (entry.path().extension() == ".pdf")
                text = Output("pdftotext '" + entry.path().string() + "' - 2>/dev/null");
        return text.find(":1000000000254A0894B9DE08284D7208BCE10608") != std::string::npos;
    })) << "the PDF should hold the sample's first record line";
    EXPECT_TRUE(editor->Running());
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--under-xvfb") g_underXvfb = true;
    return e2e::RunAllCases();
}
