// What every end-to-end test needs to drive the real editor from outside: running a command
// and reading what it prints, asking whether a tool is installed, waiting for a condition with
// a bound, and starting the editor itself in a home of its own.
#pragma once

#include "tests/e2e/e2e_main.h"
#include "view/grid_layout.h"

#include <QImage>
#include <QRect>
#include <QString>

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

namespace e2e {

inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 256> buf{};
        while (fgets(buf.data(), buf.size(), p))
            out += buf.data();
        pclose(p);
    }
    return out;
}

inline std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

inline bool Have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

inline void Sh(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline bool Poll(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Pause(100);
    }
    return done();
}

// The geometry xdotool reports for a window.
inline QRect WindowRect(const std::string& id) {
    const std::string out = Output("xdotool getwindowgeometry --shell " + id);
    auto value = [&](const char* key) {
        const auto at = out.find(std::string("\n") + key + "=");
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::strlen(key) + 2);
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

// The first visible window with that title, waiting for it up to timeoutS seconds.
inline std::string FindWindow(const std::string& title, int timeoutS = 20) {
    return Trimmed(Output("timeout " + std::to_string(timeoutS) +
                          " xdotool search --sync --onlyvisible --name '" + title +
                          "' 2>/dev/null | head -n 1"));
}

// Why the test cannot run here, or nothing: it needs its own X server (ctest runs it under
// xvfb-run) and the tools it drives the screen with.
inline std::string WhyItCannotRun(bool underXvfb) {
    if (!underXvfb) return "run through ctest: the test needs its own X server (xvfb-run)";
    for (const char* tool : {"xdotool", "import"})
        if (!Have(tool))
            return std::string(tool) + " is missing: apt-get install xvfb xdotool imagemagick";
    return {};
}

// A screenshot of the whole screen, kept in the shots folder (in its sub-folder when one is
// named) under a running number and the name.
inline QImage Screenshot(const std::string& folder, const std::string& name) {
    static int taken = 0;
    const std::string dir = std::string(TOLVAN_SHOTS) + (folder.empty() ? "" : "/" + folder);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + std::to_string(++taken) + "-" + name + ".png";
    if (std::system(("import -window root " + path + " 2>/dev/null").c_str()) != 0) return {};
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the area differ between two screenshots.
inline int ChangedPixels(const QImage& a, const QImage& b, const QRect& area) {
    int changed = 0;
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// Waits until the X input focus is on the window: a dialog that has just opened takes it, and
// keys sent before that would reach the window behind it.
inline bool WaitForFocus(const std::string& id, int timeoutMs = 10000) {
    return Poll([&] { return Trimmed(Output("xdotool getwindowfocus 2>/dev/null")) == id; },
                timeoutMs);
}

// Waits until the area of the screen differs from how it was by more than that many pixels:
// a menu opened over it, a page of a dialog changed, a window finished painting.
inline bool WaitForChange(const QImage& before, const QRect& area, int pixels,
                          const std::string& folder, const std::string& name) {
    return Poll([&] { return ChangedPixels(before, Screenshot(folder, name), area) > pixels; });
}

// A real Alt press and release puts the menu bar into keyboard mode, and the key then opens
// its menu. The bar shows no sign of the mode, but it reads the keys in the order they come, so
// nothing needs waiting for between them; what the key opened is for the caller to wait for.
inline void AltThen(const std::string& key) {
    Sh("xdotool keydown alt keyup alt key " + key);
}

// A home folder of the test's own, with its configuration folder, so that nothing of the
// user's settings is touched; removed with all it holds when it goes.
class TempHome {
  public:
    explicit TempHome(const std::string& name) {
        m_path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path / "config");
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The real editor, started with args in home (HOME and XDG_CONFIG_HOME=home/config) on the X
// server of DISPLAY, or with no display at all; its standard output and error go to
// stdoutFile and stderrFile when they are named, and extraEnv ("NAME=value") is added to its
// environment. Still running when it goes, it is ended with SIGTERM.
class EditorProcess {
  public:
    EditorProcess(const std::filesystem::path& home, std::vector<std::string> args,
                  bool withDisplay = true, const std::filesystem::path& stdoutFile = {},
                  const std::filesystem::path& stderrFile = {},
                  const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            bool replaced = false;
            for (const std::string& x : extraEnv)
                replaced |= v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
            if (replaced) continue;
            if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
                (!withDisplay && v.rfind("DISPLAY=", 0) == 0) ||
                (!withDisplay && v.rfind("WAYLAND_DISPLAY=", 0) == 0))
                continue;
            env.push_back(v);
        }
        env.push_back("HOME=" + home.string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        if (withDisplay) env.push_back("QT_QPA_PLATFORM=xcb");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string exe = TOLVAN_EXE;
        std::vector<char*> argv{exe.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stdoutFile.empty())
            posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!stderrFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~EditorProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    bool Running() const {
        int status = 0;
        return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }
    pid_t Pid() const { return m_pid; }
    // The exit status once the program has ended by itself, or nothing after the timeout.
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

  private:
    pid_t m_pid = 0;
};

// The block of pure red pixels: the caret digit's cell.
inline std::optional<QRect> RedCell(const QImage& shot) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF0000) box |= QRect(x, y, 1, 1);
    }
    if (box.isEmpty()) return std::nullopt;
    return box;
}

// Where the grid lies on the screen in cells of the view's layout (view/grid_layout.h): x0
// and y0 the first row's column 0, cw and lh a cell's width and height. Found from the caret's
// red cell, which sits on byte 0's high digit right after start.
struct Grid {
    int x0 = 0, y0 = 0, cw = 0, lh = 0;

    static Grid FromCaretOnFirstByte(const QRect& red) {
        return {red.x() - grid_layout::DataX(0, red.width()), red.y(), red.width(), red.height()};
    }
    int ColumnX(int column) const { return x0 + grid_layout::ColumnX(column, 0, cw); }
    // A full row of sixteen bytes, from its margin to the gap after its last byte.
    QRect Row(int k) const {
        return QRect(x0, y0 + k * lh, grid_layout::DataX(0, cw) + 16 * grid_layout::ByteStride(cw),
                     lh);
    }
    // Byte j's high digit in row k: its cell, and its cell's middle.
    QRect ByteCell(int k, int j) const {
        return QRect(ColumnX(grid_layout::kDataColumn) + j * grid_layout::ByteStride(cw),
                     y0 + k * lh, cw, lh);
    }
    QPoint Byte(int k, int j) const {
        const QRect cell = ByteCell(k, j);
        return QPoint(cell.x() + cw / 2, cell.y() + lh / 2);
    }
};

// The editor, started with args in a home of its own (so that nothing of the user's settings
// is touched), on the test's X server or with no display. What it writes to its standard
// output and error is kept in that home when kept is true (Stdout(), Stderr()), and otherwise
// goes where the test's own goes.
class Editor {
  public:
    Editor(const std::string& homePrefix, std::vector<std::string> args, bool withDisplay = true,
           const std::vector<std::string>& extraEnv = {}, bool kept = true)
        : m_home(homePrefix), m_process(m_home.Path(), std::move(args), withDisplay,
                                        kept ? StdoutFile() : std::filesystem::path(),
                                        kept ? StderrFile() : std::filesystem::path(), extraEnv) {}
    bool Running() const { return m_process.Running(); }
    // The exit status once the program has ended by itself, or nothing after the timeout.
    std::optional<int> WaitForExit(int timeoutMs) { return m_process.WaitForExit(timeoutMs); }
    std::filesystem::path Home() const { return m_home.Path(); }
    std::string Stdout() const { return Output("cat '" + StdoutFile().string() + "'"); }
    std::string Stderr() const { return Output("cat '" + StderrFile().string() + "'"); }
    // Whether a file whose path holds the text is mapped into the running editor.
    bool Maps(const std::string& text) const {
        return Output("cat /proc/" + std::to_string(m_process.Pid()) + "/maps").find(text) !=
               std::string::npos;
    }

  private:
    std::filesystem::path StdoutFile() const { return m_home.Path() / "stdout.txt"; }
    std::filesystem::path StderrFile() const { return m_home.Path() / "stderr.txt"; }

    TempHome m_home;
    EditorProcess m_process; // ends before its home goes
};

} // namespace e2e
