// The shell of the real editor in a private X server, driven from the keyboard as a user
// drives it: a real Alt press and release, then a menu's access key, opens each menu; the
// accelerators fill, copy and leave the grid alone; the Help menu opens the About box, which
// Escape closes; Caps Lock and Num Lock light their status-bar panes. --help and --version
// answer on the terminal without any display; a wrong command line is one line on stderr and
// no window; of two files the first opens; a GB18030 file name opens. Screenshots of the window, of
// each menu open and of the About box go to the shots folder.
#include "tests/e2e/e2e_support.h"
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

bool g_underXvfb = false;

using e2e::AltThen;
using e2e::ChangedPixels;
using e2e::FindWindow;
using e2e::Have;
using e2e::Output;
using e2e::Poll;
using e2e::Sh;
using e2e::Trimmed;
using e2e::WindowRect;

// The editor with a home of its own.
class Editor : public e2e::Editor {
  public:
    Editor(std::vector<std::string> args, bool withDisplay,
           const std::vector<std::string>& extraEnv = {})
        : e2e::Editor("tolvan-shell-e2e", std::move(args), withDisplay, extraEnv) {}
};

// A screenshot, kept in the shots folder.
QImage Screenshot(const std::string& name) {
    return e2e::Screenshot("shell", name);
}

using e2e::RedCell;

bool WindowShown(const std::string& title) {
    return !Trimmed(Output("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null"))
                .empty();
}

TEST(ShellTerminal, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* option;
        const char* says;
    };
    for (const Case c : {Case{"--help", "Usage: tolvan [OPTION]... [--] [FILE]"},
                         Case{"--version", "tolvan 1.1.0.1"}}) {
        Editor editor({c.option}, false);
        EXPECT_EQ(editor.WaitForExit(10000), std::optional<int>(0)) << c.option;
        EXPECT_NE(editor.Stdout().find(c.says), std::string::npos) << editor.Stdout();
    }
}

// The lines of a text, without the toolkit's own diagnostics ("qt.qpa...: ...",
// "QStandardPaths: ..."), which the test machine's setting may cause and which are not the
// program's.
std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.rfind("qt.", 0) != 0 && line.rfind("QStandardPaths: ", 0) != 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST(ShellTerminal, AWrongCommandLineIsOneLineOnStderrAStatusOf2AndNoWindow) {
    // With a display when there is one of the test's own: the window must not come up.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"-x", "a.hex"},
          std::vector<std::string>{"a.hex", "-platform"}}) {
        Editor editor(args, g_underXvfb);
        EXPECT_EQ(editor.WaitForExit(10000), std::optional<int>(2)) << args[0];
        const std::vector<std::string> lines = ProgramLines(editor.Stderr());
        ASSERT_EQ(lines.size(), 1u) << editor.Stderr();
        EXPECT_EQ(lines[0].rfind("tolvan: ", 0), 0u) << lines[0];
        EXPECT_TRUE(editor.Stdout().empty()) << editor.Stdout();
        if (g_underXvfb) {
            EXPECT_FALSE(WindowShown("^tolvan 1\\.1$"));
        }
    }
    Editor editor({"--bogus"}, false);
    ASSERT_EQ(editor.WaitForExit(10000), std::optional<int>(2));
    EXPECT_NE(editor.Stderr().find("'bogus'"), std::string::npos) << editor.Stderr();
}

// Files on the command line, opened by the real editor in the test's X server: the first of
// two opens and the second is named on stderr; a file spelled in GB18030 opens under a
// GB18030 locale.
class ShellCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = e2e::WhyItCannotRun(g_underXvfb); !why.empty())
            GTEST_SKIP() << why;
        // An editor of an earlier test may still be closing.
        ASSERT_TRUE(Poll([] { return !WindowShown("^tolvan 1\\.1$"); }));
    }
    // Whether the editor's window shows a file: the caret's red cell is drawn.
    static bool FileShows() {
        const std::string window = FindWindow("^tolvan 1\\.1$");
        if (window.empty()) return false;
        return Poll([] { return RedCell(Screenshot("command-line")).has_value(); });
    }
};

TEST_F(ShellCommandLine, OfTwoFilesTheFirstOpensAndTheOtherIsNamedOnStderr) {
    Editor editor({TOLVAN_SAMPLES "/small.hex", "other file.hex"}, true);
    EXPECT_TRUE(FileShows()) << editor.Stderr();
    EXPECT_TRUE(editor.Running());
    const std::vector<std::string> lines = ProgramLines(editor.Stderr());
    ASSERT_EQ(lines.size(), 1u) << editor.Stderr();
    EXPECT_NE(lines[0].find("\"other file.hex\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("small.hex"), std::string::npos) << lines[0];
}

TEST_F(ShellCommandLine, AFileSpelledInGb18030OpensUnderAGb18030Locale) {
    if (!std::filesystem::exists(TOLVAN_TEST_LOCPATH "/zh_CN.GB18030/LC_CTYPE"))
        GTEST_SKIP() << "no zh_CN.GB18030 locale was made (apt-get install locales)";
    e2e::TempHome files("tolvan-gb18030-name");
    // "数据.hex" (data) in GB18030.
    const std::filesystem::path named = files.Path() / "\xCA\xFD\xBE\xDD.hex";
    std::filesystem::copy_file(TOLVAN_SAMPLES "/small.hex", named);
    Editor editor({named.string()}, true,
                  {"LOCPATH=" TOLVAN_TEST_LOCPATH, "LC_ALL=zh_CN.GB18030", "LANG=zh_CN.GB18030"});
    EXPECT_TRUE(FileShows()) << editor.Stderr();
    // No message box: the one window is the editor's.
    EXPECT_TRUE(WindowShown("^tolvan 1\\.1$"));
    EXPECT_FALSE(WindowShown("^tolvan$")) << "a message box came up";
}

class ShellEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = e2e::WhyItCannotRun(g_underXvfb); !why.empty())
            GTEST_SKIP() << why;
        editor = std::make_unique<Editor>(std::vector<std::string>{TOLVAN_SAMPLES "/image64k.hex"},
                                          true);
        window = FindWindow("^tolvan 1\\.1$");
        ASSERT_FALSE(window.empty()) << "no window titled \"tolvan 1.1\" appeared";
        frame = WindowRect(window);
        Sh("xdotool windowfocus --sync " + window);
        ASSERT_TRUE(Poll([&] {
            shot = Screenshot("window-with-file");
            return RedCell(shot).has_value();
        })) << "the file never showed";
    }

    // Below the menu bar, where an open menu covers the toolbar and the grid.
    QRect BelowMenuBar() const { return QRect(frame.x(), frame.y() + 24, 400, 300); }

    std::unique_ptr<Editor> editor;
    std::string window;
    QRect frame;
    QImage shot;
};

TEST_F(ShellEndToEnd, AltThenTheAccessKeyOpensEachMenu) {
    const QImage closed = shot;
    const QRect below = BelowMenuBar();
    struct Case {
        const char* key;
        const char* name;
    };
    for (const Case c : {Case{"f", "menu-file"}, Case{"e", "menu-edit"}, Case{"v", "menu-view"},
                         Case{"h", "menu-help"}}) {
        AltThen(c.key);
        QImage open;
        EXPECT_TRUE(Poll([&] {
            open = Screenshot(c.name);
            return ChangedPixels(closed, open, below) > 1000;
        })) << c.key
            << " should open its menu";
        Sh("xdotool key Escape");
        Sh("xdotool key Escape");
        EXPECT_TRUE(Poll([&] {
            return ChangedPixels(closed, Screenshot(std::string(c.name) + "-closed"), below) < 50;
        })) << c.key
            << ": Escape should close the menu";
    }
}

TEST_F(ShellEndToEnd, TheAcceleratorsFillAndCopyAndTheUndoKeysDoNothing) {
    const std::optional<QRect> red = RedCell(shot);
    ASSERT_TRUE(red.has_value());
    // The caret's byte: its two digits.
    const QRect cell(red->x(), red->y(), 2 * red->width(), red->height());
    const QImage before = shot.copy(cell);

    // Caps Lock after them lights its pane once the editor has read every key before it: only
    // then does an unchanged byte say that nothing handled them.
    const QRect panes(frame.right() - 200, frame.bottom() - 24, 200, 24);
    Sh("xdotool key ctrl+z alt+BackSpace F6 shift+F6 Caps_Lock");
    ASSERT_TRUE(e2e::WaitForChange(shot, panes, 20, "shell", "undo-keys-then-caps-lock"));
    EXPECT_EQ(Screenshot("after-undo-keys").copy(cell), before) << "nothing handles these";
    Sh("xdotool key Caps_Lock");
    EXPECT_TRUE(Poll([&] { return ChangedPixels(shot, Screenshot("caps-lock-off"), panes) == 0; }));

    Sh("xdotool key ctrl+x");
    QImage filled;
    EXPECT_TRUE(Poll([&] {
        filled = Screenshot("after-ctrl-x").copy(cell);
        return filled != before;
    })) << "Ctrl+X fills the selected byte with FF";

    if (!Have("xclip")) GTEST_SKIP() << "xclip is not installed: Ctrl+C's copy is not checked";
    Sh("xdotool key ctrl+c");
    EXPECT_TRUE(Poll([&] {
        return Trimmed(Output("timeout 5 xclip -o -selection clipboard 2>/dev/null")) == "FF";
    })) << "Ctrl+C copies the byte as FF";
}

TEST_F(ShellEndToEnd, TheHelpMenuOpensTheAboutBoxAndEscapeClosesIt) {
    AltThen("h");
    ASSERT_TRUE(e2e::WaitForChange(shot, BelowMenuBar(), 1000, "shell", "menu-help"))
        << "the Help menu should open";
    Sh("xdotool key a");
    const std::string about = FindWindow("^关于 tolvan$", 10);
    ASSERT_FALSE(about.empty()) << "the About box should open";
    const QRect box = WindowRect(about);
    EXPECT_GT(box.width(), 150);
    EXPECT_GT(box.height(), 60);
    EXPECT_TRUE(e2e::WaitForChange(shot, box, 1000, "shell", "about-box"))
        << "the About box should be painted over the grid";
    Sh("xdotool key Escape");
    EXPECT_TRUE(Poll([&] { return !WindowShown("^关于 tolvan$"); })) << "Escape closes it";
    EXPECT_TRUE(WindowShown("^tolvan 1\\.1$"));
}

TEST_F(ShellEndToEnd, CapsLockAndNumLockLightTheirPanes) {
    // The lock panes lie at the right end of the status bar, at the bottom of the window.
    const QRect panes(frame.right() - 200, frame.bottom() - 24, 200, 24);
    for (const char* key : {"Caps_Lock", "Num_Lock"}) {
        const QImage before = Screenshot(std::string("before-") + key);
        Sh(std::string("xdotool key ") + key);
        EXPECT_TRUE(Poll([&] {
            return ChangedPixels(before, Screenshot(std::string("lit-") + key), panes) > 20;
        })) << key
            << " should show its indicator";
        Sh(std::string("xdotool key ") + key);
        EXPECT_TRUE(Poll([&] {
            return ChangedPixels(before, Screenshot(std::string("unlit-") + key), panes) == 0;
        })) << key
            << " off again blanks it";
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--under-xvfb") g_underXvfb = true;
    return e2e::RunAllCases();
}
