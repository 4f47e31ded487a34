// What every end-to-end test needs to drive the real editor from outside: running a command
// and reading what it prints, asking whether a tool is installed, and waiting for a condition
// with a bound.
#pragma once

#include <QRect>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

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

} // namespace e2e
