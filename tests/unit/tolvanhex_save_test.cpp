// tolvanhex's saves ended by a signal, and what they say of attributes they could not carry.
#include "editor_fixture.h"
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/xattr.h>

namespace {

using file_test::Entries;
using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
namespace fs = std::filesystem;

// A record of 16 bytes and 1.25 million empty ones: a 16 MB text whose save takes long enough to
// be caught part-way.
std::string ManyEmptyRecords() {
    std::string text = tolvanhex_test::Record(16, 0);
    const std::string record = ":0000000000\r\n";
    // Each empty record is 13 characters, so the loop appends 13 * 1250000 = 16250000; the 64 on
    // top leave room for the first record, and the appends never reallocate.
    text.reserve(record.size() * 1250000 + 64);
    for (int i = 0; i < 1250000; ++i)
        text += record;
    return text + tolvanhex_test::kEof;
}

// Runs `tolvanhex rewrite in out` and sends it signal as soon as a file appears in out's
// folder, which is its temporary file; the wait status, or -1 when no file appeared.
int SignalTheRewriteWhenItsTemporaryFileAppears(const fs::path& in, const fs::path& out,
                                                int signal) {
    // The watch must exist before the fork, or a temporary file created early could be missed.
    // Being new on each call, it carries no events over from an earlier signal's round. IN_CLOEXEC
    // keeps the descriptor out of the tool.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0) return -1;
    if (::inotify_add_watch(watch, out.parent_path().c_str(), IN_CREATE) < 0) {
        ::close(watch);
        return -1;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execl(tolvanhex_test::kTool.c_str(), tolvanhex_test::kTool.c_str(), "rewrite", in.c_str(),
                out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pollfd p{watch, POLLIN, 0};
    // The event itself is never read: one becoming readable within 20 seconds is enough. On a
    // timeout no signal is sent, and the waitpid below blocks until the tool ends by itself.
    const bool appeared = ::poll(&p, 1, 20000) == 1;
    if (appeared) ::kill(pid, signal);
    ::close(watch);
    int status = 0;
    // The child is reaped whether or not it was signalled; until then its pid cannot be reused, so
    // the kill above cannot hit another process.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return appeared ? status : -1;
}

TEST(TolvanhexSave, AHangupAnInterruptOrATerminationMidSaveRemovesTheTemporaryFileAndEndsOfIt) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    // The output has a folder of its own, so the watch sees no other file being created and the
    // listing below shows whatever the save left behind.
    const fs::path folder = dir / "out";
    fs::create_directory(folder);
    const fs::path out = folder / "out.hex";
    WriteAll(in, ManyEmptyRecords());
    const std::string old = Editor::Records({2});
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        WriteAll(out, old);
        const int status = SignalTheRewriteWhenItsTemporaryFileAppears(in, out, signal);
        ASSERT_NE(status, -1) << "no temporary file appeared: " << strsignal(signal);
        // The tool must die of the signal itself: an ordinary exit, even with status 128 + signal,
        // fails here, as does a save that finished first.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << strsignal(signal) << ": status " << status;
        EXPECT_EQ(ReadAll(out), old) << strsignal(signal);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"out.hex"}) << strsignal(signal);
    }
}

TEST(TolvanhexSave, AnAttributeOfAnOutputTheUserMayOnlyWriteIsNamedOnStandardError) {
    if (!file_test::RunningAsRoot() || !file_test::HaveProgram("setpriv"))
        GTEST_SKIP() << "needs root and setpriv, to save as another user";
    TempDir dir;
    const fs::path folder = dir / "theirs";
    fs::create_directory(folder);
    // The other user needs to own the folder to create the temporary file in it.
    file_test::GiveToOrdinaryUser(folder);
    const fs::path in = dir / "in.hex";
    const fs::path out = folder / "out.hex";
    WriteAll(in, Editor::UniformRecords(4, 16));
    for (const char* command : {"rewrite", "patch"}) {
        // Text, attribute, owner and mode are all set again for each command, because the save
        // before replaced them.
        WriteAll(out, Editor::Records({2}));
        if (::setxattr(out.c_str(), "user.tolvan.origin", "bench", 5, 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " takes no user attribute";
        file_test::GiveToOrdinaryUser(out);
        // With mode 0200 the owner can list the attribute's name but not read its value, since
        // reading a user attribute takes read permission on the file.
        fs::permissions(out, fs::perms(0200));
        std::vector<std::string> args{command, in.string(), out.string()};
        if (std::string(command) == "patch") args.push_back("0=00");
        const RunResult r = tolvanhex_test::ToolAsAnotherUser(args);
        // Saved all the same, as the editor saves.
        EXPECT_EQ(r.status, 0) << command << ": " << r.err;
        EXPECT_EQ(r.err, "tolvanhex: " + out.string() +
                             ": extended attribute user.tolvan.origin not carried over\n")
            << command;
        EXPECT_EQ(file_test::ModeOf(out), 0200u) << command;
        // Sixteen data bytes (10) at address 0000, type 00: the new text, as the old one began
        // with a record of 2 bytes. The patch changes only data after these nine characters.
        EXPECT_EQ(ReadAll(out).substr(0, 9), ":10000000") << command;
    }
}

} // namespace
