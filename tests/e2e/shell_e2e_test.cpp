// The shell of the real editor in a private X server, driven from the keyboard as a user
// drives it: a real Alt press and release, then a menu's access key, opens each menu; the
// accelerators fill, copy and leave the grid alone; the Help menu opens the About box, which
// Escape closes; Caps Lock and Num Lock light their status-bar panes. --help and --version
// answer on the terminal without any display. Screenshots of the window, of each menu open
// and of the About box go to the shots folder.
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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool g_underXvfb = false;

using e2e::FindWindow;
using e2e::Have;
using e2e::Output;
using e2e::Poll;
using e2e::Sh;
using e2e::Trimmed;
using e2e::WindowRect;

// The editor with a home of its own, so that no settings of the user are touched.
class Editor {
  public:
    Editor(std::vector<std::string> args, bool withDisplay) {
        m_home = std::filesystem::temp_directory_path() /
                 ("tolvan-shell-e2e-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_home / "config");
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
                (!withDisplay && v.rfind("DISPLAY=", 0) == 0) ||
                (!withDisplay && v.rfind("WAYLAND_DISPLAY=", 0) == 0))
                continue;
            env.push_back(v);
        }
        env.push_back("HOME=" + m_home.string());
        env.push_back("XDG_CONFIG_HOME=" + (m_home / "config").string());
        if (withDisplay) env.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> envp;
        for (auto& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string exe = TOLVAN_EXE;
        std::vector<char*> argv{exe.data()};
        m_args = std::move(args);
        for (auto& a : m_args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        m_out = m_home / "stdout.txt";
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Editor() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    std::optional<int> WaitForExit(int timeoutMs) {
        std::optional<int> code;
        Poll(
            [&] {
                int status = 0;
                if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
                m_pid = 0;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            timeoutMs);
        return code;
    }
    std::string Stdout() const { return Output("cat '" + m_out.string() + "'"); }

  private:
    pid_t m_pid = 0;
    std::vector<std::string> m_args;
    std::filesystem::path m_home;
    std::filesystem::path m_out;
};

int g_shot = 0;

QImage Screenshot(const std::string& name) {
    const std::string dir = std::string(TOLVAN_SHOTS) + "/shell";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + std::to_string(++g_shot) + "-" + name + ".png";
    if (std::system(("import -window root " + path + " 2>/dev/null").c_str()) != 0) return {};
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area) {
    int changed = 0;
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// The caret digit's cell: the block of pure red pixels.
std::optional<QRect> RedCell(const QImage& shot) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF0000) box |= QRect(x, y, 1, 1);
    }
    if (box.isEmpty()) return std::nullopt;
    return box;
}

bool WindowShown(const std::string& title) {
    return !Trimmed(Output("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null"))
                .empty();
}

TEST(ShellTerminal, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* option;
        const char* says;
    };
    for (const Case c :
         {Case{"--help", "Usage: tolvan [FILE]"}, Case{"--version", "tolvan 1.1.0.1"}}) {
        Editor editor({c.option}, false);
        EXPECT_EQ(editor.WaitForExit(10000), std::optional<int>(0)) << c.option;
        EXPECT_NE(editor.Stdout().find(c.says), std::string::npos) << editor.Stdout();
    }
}

class ShellEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_underXvfb)
            GTEST_SKIP() << "run through ctest: the test needs its own X server (xvfb-run)";
        for (const char* tool : {"xdotool", "import"})
            if (!Have(tool))
                GTEST_SKIP() << tool << " is missing: apt-get install xvfb xdotool imagemagick";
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

    // A real Alt press and release puts the menu bar into keyboard mode; the key then opens
    // its menu.
    void AltThen(const std::string& key) {
        Sh("xdotool keydown alt");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Sh("xdotool keyup alt");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Sh("xdotool key " + key);
    }

    std::unique_ptr<Editor> editor;
    std::string window;
    QRect frame;
    QImage shot;
};

TEST_F(ShellEndToEnd, AltThenTheAccessKeyOpensEachMenu) {
    const QImage closed = shot;
    // Below the menu bar, where an open menu covers the toolbar and the grid.
    const QRect below(frame.x(), frame.y() + 24, 400, 300);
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

    Sh("xdotool key ctrl+z alt+BackSpace F6 shift+F6");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Screenshot("after-undo-keys").copy(cell), before) << "nothing handles these";

    Sh("xdotool key ctrl+x");
    QImage filled;
    EXPECT_TRUE(Poll([&] {
        filled = Screenshot("after-ctrl-x").copy(cell);
        return filled != before;
    })) << "Ctrl+X fills the selected byte with FF";

    if (Have("xclip")) {
        Sh("xdotool key ctrl+c");
        EXPECT_TRUE(Poll([&] {
            return Trimmed(Output("timeout 5 xclip -o -selection clipboard 2>/dev/null")) == "FF";
        })) << "Ctrl+C copies the byte as FF";
    }
}

TEST_F(ShellEndToEnd, TheHelpMenuOpensTheAboutBoxAndEscapeClosesIt) {
    AltThen("h");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Sh("xdotool key a");
    const std::string about = FindWindow("^关于 tolvan$", 10);
    ASSERT_FALSE(about.empty()) << "the About box should open";
    const QRect box = WindowRect(about);
    EXPECT_GT(box.width(), 150);
    EXPECT_GT(box.height(), 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Screenshot("about-box");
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
    return RUN_ALL_TESTS();
}
