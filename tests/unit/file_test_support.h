// Real files for the tests of saving, opening and the command-line tool: a temporary folder,
// whole-file reads and writes, child processes that run as an ordinary user (root ignores
// permission bits, and these tests run as root on the build machines) or under a file-size
// limit, and a runner for other programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace file_test {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

inline unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return static_cast<unsigned>(st.st_mode & 07777);
}

// The names in a folder, sorted: shows a temporary file left behind.
inline std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The user the permission tests run as: nobody when the tests run as root, else the tester.
inline uid_t OrdinaryUid() {
    return RunningAsRoot() ? 65534 : ::geteuid();
}
inline gid_t OrdinaryGid() {
    return RunningAsRoot() ? 65534 : ::getegid();
}

// Gives path to the ordinary user, so that its permission bits decide what that user may do.
inline void GiveToOrdinaryUser(const fs::path& path) {
    if (RunningAsRoot()) {
        ASSERT_EQ(::lchown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
    }
}

// A fresh folder that anyone may enter, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tolvan-files-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
        fs::permissions(m_path, fs::perms(0755));
    }
    ~TempDir() {
        std::error_code ec;
        // Folders made read-only by a test must be writable again to be emptied.
        for (auto it = fs::recursive_directory_iterator(m_path, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

  private:
    fs::path m_path;
};

struct ChildOptions {
    bool ordinaryUser = false;           // drop root's privileges first
    std::optional<rlim_t> fileSizeLimit; // writes beyond it raise SIGXFSZ, or fail with EFBIG
    unsigned seconds = 0;                // ends a child that hangs (as one waiting on a pipe)
};

inline ChildOptions AsOrdinaryUser() {
    ChildOptions o;
    o.ordinaryUser = true;
    return o;
}

// SIGXFSZ keeps its default, which ends the process: the code under test must cope itself.
inline ChildOptions WithFileSizeLimit(rlim_t bytes, bool ordinaryUser = false) {
    ChildOptions o;
    o.ordinaryUser = ordinaryUser;
    o.fileSizeLimit = bytes;
    return o;
}

inline ChildOptions Within(unsigned seconds) {
    ChildOptions o;
    o.seconds = seconds;
    return o;
}

// Runs fn in a child process and returns its result (0 to 255), or -1 when the child did not
// exit normally (killed by a signal, or by the alarm of options.seconds). The child starts with a
// copy of the test's objects.
inline int InChild(const std::function<int()>& fn, ChildOptions options = {}) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = 120;
        ::umask(022);
        if (options.seconds) ::alarm(options.seconds);
        if (options.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(121);
        }
        if (options.ordinaryUser && RunningAsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGid()) != 0 ||
                ::setuid(OrdinaryUid()) != 0)
                ::_exit(122);
        }
        try {
            code = fn();
        } catch (...) {
            code = 123;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct RunResult {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with its arguments; its output and errors are collected in files beside the
// test's temporary folder.
inline RunResult Run(const std::vector<std::string>& args, ChildOptions options = {}) {
    TempDir dir;
    const fs::path outPath = dir / "stdout";
    const fs::path errPath = dir / "stderr";
    // Made here, so that a child that is no longer root may still write them.
    for (const auto& p : {outPath, errPath}) {
        WriteAll(p, "");
        fs::permissions(p, fs::perms(0666));
    }
    RunResult result;
    result.status = InChild(
        [&]() -> int {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) return 124;
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            return 127;
        },
        options);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

// Whether a program can be found on the PATH.
inline bool HaveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    return false;
}

} // namespace file_test
