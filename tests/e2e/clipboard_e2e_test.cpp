// Pasting from another program's clipboard on a real X server: xclip owns the clipboard, and
// the editor reads only the start of its text, as Qt's whole read would give it, whether the
// text comes in one property or in an incremental transfer of many megabytes; the owner is
// never left waiting half-way. Also, offline, the cut of a text at any byte gives what the
// whole text's UTF-8 round trip gives.
#include "tests/e2e/e2e_main.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool g_underXvfb = false;

using x11_clipboard::Outcome;
using x11_clipboard::ReadStart;
using x11_clipboard::TextStart;

std::string Whole(const std::string& bytes) {
    std::string text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

TEST(ClipboardTextStart, GivesTheStartOfTheWholeTextsRoundTripWhereverItIsCut) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
    };
    const std::vector<Case> cases = {
        {"hexadecimal pairs", "0A1B2C3D", 4},
        {"a NUL before the cut",
         std::string("0A\0"
                     "1B2C",
                     7),
         6},
        {"a three-byte character across the cut",
         "0A\xE2\x82\xAC"
         "1B",
         3},
        {"a malformed byte at the cut",
         "0A\xFF"
         "1B2C",
         3},
        {"a truncated sequence before ASCII",
         "\xE2\x82"
         "0A1B2C3D4E5F",
         8},
        {"four-byte characters",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "AB",
         5},
        {"nothing asked", "0A1B", 0},
    };
    for (const Case& c : cases) {
        std::string expected = Whole(c.bytes);
        if (expected.size() > c.limit) expected.resize(c.limit);
        EXPECT_EQ(TextStart(c.bytes, c.limit, true), expected) << c.name;
        // Given only the start the reader keeps: 2 * limit + 8 bytes.
        const std::string start = c.bytes.substr(0, 2 * c.limit + 8);
        EXPECT_EQ(TextStart(start, c.limit, start.size() == c.bytes.size()), expected) << c.name;
    }
    // Every cut of random bytes, dense in what breaks UTF-8.
    std::mt19937 random(20270102);
    const char alphabet[] = {'0',    'A',    'f',    '\0',   '\x7F', '\x80', '\xBF',
                             '\xC2', '\xE2', '\xED', '\xF0', '\xF4', '\xF8', '\xFF'};
    for (int round = 0; round < 4000; ++round) {
        std::string bytes(random() % 48, '\0');
        for (char& b : bytes)
            b = alphabet[random() % sizeof alphabet];
        const std::size_t limit = random() % 24;
        std::string expected = Whole(bytes);
        if (expected.size() > limit) expected.resize(limit);
        const std::string start = bytes.substr(0, 2 * limit + 8);
        ASSERT_EQ(TextStart(start, limit, start.size() == bytes.size()), expected)
            << "round " << round << ", limit " << limit;
    }
}

// xclip owning the clipboard with these bytes, as the given target, in the foreground until
// the test ends it.
class XclipOwner {
  public:
    XclipOwner(const std::string& bytes, const std::string& target = "UTF8_STRING") {
        char path[] = "/tmp/tolvan-clip-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0) return;
        m_file = path;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        std::vector<std::string> args = {"xclip", "-quiet", "-selection", "clipboard",
                                         "-t",    target,   "-i",         m_file};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "xclip", &actions, nullptr, argv.data(), environ) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Until it owns the clipboard.
        for (int i = 0; i < 100 && m_pid; ++i) {
            if (ReadStart(nullptr, 0, 200).outcome != Outcome::kNoText) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~XclipOwner() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (!m_file.empty()) ::unlink(m_file.c_str());
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    bool Running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

  private:
    pid_t m_pid = 0;
    std::string m_file;
};

std::string WhyItCannotRun() {
    if (!g_underXvfb) return "run through ctest: the test needs its own X server (xvfb-run)";
    if (std::system("command -v xclip >/dev/null 2>&1") != 0)
        return "xclip is missing: apt-get install xclip";
    return {};
}

// What xclip reads back of the clipboard, to show the owner still serves it whole.
std::size_t BytesXclipReads() {
    FILE* p = ::popen("timeout 30 xclip -o -selection clipboard -t UTF8_STRING | wc -c", "r");
    if (!p) return 0;
    unsigned long long n = 0;
    if (std::fscanf(p, "%llu", &n) != 1) n = 0;
    ::pclose(p);
    return static_cast<std::size_t>(n);
}

TEST(ClipboardOnX11, ASmallTextIsReadWholeAndAnOwnerRefusingUtf8IsLeftToQt) {
    if (const std::string why = WhyItCannotRun(); !why.empty()) GTEST_SKIP() << why;
    {
        XclipOwner owner("0A1B2C\xE2\x82\xAC");
        ASSERT_TRUE(owner.Running());
        const x11_clipboard::Result r = ReadStart(nullptr, 1000);
        EXPECT_EQ(r.outcome, Outcome::kText);
        EXPECT_EQ(r.text, "0A1B2C\xE2\x82\xAC");
        EXPECT_EQ(ReadStart(nullptr, 3).text, "0A1");
    }
    {
        XclipOwner owner("0A1B", "image/png");
        ASSERT_TRUE(owner.Running());
        EXPECT_EQ(ReadStart(nullptr, 1000).outcome, Outcome::kNotUtf8);
    }
}

TEST(ClipboardOnX11, OfTwentyFourMegabytesOnlyTheStartIsKeptAndTheOwnerIsServedToItsEnd) {
    if (const std::string why = WhyItCannotRun(); !why.empty()) GTEST_SKIP() << why;
    std::string big(24u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = "0123456789ABCDEF"[(i * 7 + i / 16) % 16];
    XclipOwner owner(big);
    ASSERT_TRUE(owner.Running());
    for (const std::size_t limit : {std::size_t{131072}, std::size_t{2}, std::size_t{1} << 20}) {
        const x11_clipboard::Result r = ReadStart(nullptr, limit);
        EXPECT_EQ(r.outcome, Outcome::kText) << limit;
        EXPECT_EQ(r.text, big.substr(0, limit)) << limit;
        EXPECT_TRUE(owner.Running()) << limit;
    }
    // The transfers above ran to their ends: the owner answers the next one whole.
    EXPECT_EQ(BytesXclipReads(), big.size());

    // The editor's clipboard takes that way for another program's text, its own way for its own.
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(clipboard.GetText(131072), big.substr(0, 131072));
    ASSERT_TRUE(clipboard.SetText("00FF00FF"));
    EXPECT_EQ(clipboard.GetText(3), std::optional<std::string>("00F"));
    EXPECT_EQ(clipboard.GetText(), std::optional<std::string>("00FF00FF"));
    clipboard.Close();
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--under-xvfb") g_underXvfb = true;
    // The editor's clipboard on the X server, for the cases that have one.
    std::vector<char*> qtArgs = {argv[0]};
    int qtArgc = 1;
    std::optional<QGuiApplication> app;
    if (g_underXvfb) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        app.emplace(qtArgc, qtArgs.data());
    }
    return e2e::RunAllCases();
}
