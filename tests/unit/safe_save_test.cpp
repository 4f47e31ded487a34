// Saving under attack: no room for a new file, a file-size limit, pipes and sockets in place of
// the target, links another user planted, ACLs and extended attributes, a target protected by
// its bits, a path near the length limit, temporary files of killed saves. Whatever happens,
// the file the user had stays whole, and nobody gains access to it.
#include "editor_fixture.h"
#include "file_test_support.h"
#include "platform/core/file.h"
#include "platform/core/safe_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/xattr.h>

namespace {

using file_test::Entries;
using file_test::ModeOf;
using file_test::ReadAll;
using file_test::TempDir;
using file_test::WriteAll;
namespace fs = std::filesystem;

const std::string kOld = ":0201000012AB40\r\n:00000001FF\r\n"; // what the target held before
const std::string kNew = Editor::UniformRecords(64, 16);       // 2893 bytes

struct Attack : ::testing::Test {
    void SetUp() override { ASSERT_EQ(e.Load(kNew), 1); }
    // 0 when the document's save succeeded, else the reason it gives.
    int Save(const fs::path& target) {
        errno = 0;
        if (e.doc.WriteHexFile(target.c_str())) return 0;
        return errno ? errno : -1;
    }
    Editor e;
    TempDir dir;
};

// ---- no complete new file, no save ------------------------------------------------------------

constexpr int kNoMount = 250;

// Runs fn in a child that sees a tmpfs with the given options over folder (the mount lives in
// the child's own namespace and goes with it); kNoMount when none can be mounted here.
int InSmallTmpfs(const fs::path& folder, const std::string& options,
                 const std::function<int()>& fn) {
    return file_test::InChild([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0) return kNoMount;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoMount;
        if (::mount("tolvan-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0)
            return kNoMount;
        return fn();
    });
}

struct FullCase {
    const char* name;
    const char* options;
};

class FullFileSystem : public Attack, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullFileSystem, FailsTheSaveAndNeverWritesTheTargetInPlace) {
    // The target itself may be written: only a temporary file beside it cannot be made whole.
    const fs::path small = dir / "small";
    fs::create_directory(small);
    const fs::path target = small / "image.hex";
    const int result = InSmallTmpfs(small, GetParam().options, [&]() -> int {
        WriteAll(target, kOld);
        if (ReadAll(target) != kOld) return 251;
        const int saved = Save(target);
        if (saved == 0) return 252;
        if (ReadAll(target) != kOld) return 253;
        if (Entries(small) != std::vector<std::string>{"image.hex"}) return 254;
        return saved;
    });
    if (result == kNoMount) GTEST_SKIP() << "no tmpfs can be mounted here (needs CAP_SYS_ADMIN)";
    EXPECT_NE(result, 252) << "saved, so written in place";
    EXPECT_NE(result, 253) << "the old file was changed";
    EXPECT_NE(result, 254) << "a temporary file was left behind";
    EXPECT_EQ(result, ENOSPC);
}

INSTANTIATE_TEST_SUITE_P(
    Saving, FullFileSystem,
    ::testing::Values(FullCase{"NoInodeForATemporaryFile", "size=64k,nr_inodes=2"},
                      FullCase{"NoSpaceForTheNewText", "size=4k"}),
    [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

TEST(KilledSaves, LeaveTheTargetEitherWhollyOldOrWhollyNew) {
    // A child saves over and over and is killed at a random moment: in even rounds counted
    // from its start (before, during or after its first save), in odd rounds after its first
    // save has replaced the target (in the middle of a later one).
    Editor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(256, 255)), 1);
    TempDir dir;
    const fs::path target = dir / "image.hex";
    std::string fresh;
    const auto start = std::chrono::steady_clock::now();
    {
        const fs::path probe = dir / "probe.hex";
        ASSERT_EQ(e.doc.WriteHexFile(probe.c_str()), 1);
        fresh = ReadAll(probe);
        fs::remove(probe);
    }
    const auto once = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    const auto inode = [&] {
        struct stat st {};
        return ::stat(target.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    std::mt19937 random(20261219);
    std::uniform_int_distribution<long> moment(0, 2 * once + 500);
    int mixed = 0, replaced = 0;
    for (int round = 0; round < 40; ++round) {
        WriteAll(target, kOld);
        const ino_t before = inode();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;)
                e.doc.WriteHexFile(target.c_str());
        }
        if (round % 2) {
            for (int wait = 0; wait < 100000 && inode() == before; ++wait)
                ::usleep(100);
        }
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = ReadAll(target);
        if (now == fresh)
            ++replaced;
        else if (now != kOld)
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "targets left neither old nor new";
    EXPECT_GE(replaced, 20) << "every odd round replaced the target";
}

TEST_F(Attack, AFileSizeLimitFailsTheSaveWithoutEndingTheProgram) {
    // SIGXFSZ keeps its default in the child, which would end it; the new text is 2893 bytes.
    const fs::path target = dir / "image.hex";
    WriteAll(target, kOld);
    struct sigaction before {};
    ::sigaction(SIGXFSZ, nullptr, &before);
    const int result = file_test::InChild(
        [&] {
            const int saved = Save(target);
            struct sigaction after {};
            ::sigaction(SIGXFSZ, nullptr, &after);
            // The save leaves the program's own handling as it found it.
            if (after.sa_handler != SIG_DFL) return 200;
            return saved;
        },
        file_test::WithFileSizeLimit(1024));
    EXPECT_EQ(result, EFBIG);
    EXPECT_EQ(ReadAll(target), kOld);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"image.hex"});
}

// ---- targets that are no regular file -----------------------------------------------------------

TEST_F(Attack, APipeOrASocketAsTheTargetIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((dir / "pipe.hex").c_str(), 0644), 0);
    fs::create_symlink("pipe.hex", dir / "link-to-pipe.hex");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "socket.hex").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::vector<std::string> before = Entries(dir.path());
    for (const char* name : {"pipe.hex", "link-to-pipe.hex", "socket.hex"}) {
        // Nobody reads the pipe: a save that opened it would wait for ever.
        const int result =
            file_test::InChild([&] { return Save(dir / name); }, file_test::Within(5));
        EXPECT_EQ(result, kNotRegularFile) << name;
    }
    ::close(sock);
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(fs::status(dir / "pipe.hex").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-pipe.hex"));
}

TEST_F(Attack, ATargetWithoutAWriteBitIsRefusedForEveryUserRootIncluded) {
    // Run as the tests' own user, root on the build machines, whose access checks pass anyway.
    for (const unsigned mode : {0444u, 0400u, 0555u, 0000u}) {
        const fs::path target = dir / "locked.hex";
        WriteAll(target, kOld);
        fs::permissions(target, fs::perms(mode));
        EXPECT_EQ(Save(target), EACCES) << std::oct << mode;
        EXPECT_EQ(ModeOf(target), mode);
        fs::permissions(target, fs::perms(0600));
        EXPECT_EQ(ReadAll(target), kOld) << std::oct << mode;
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"locked.hex"});
        fs::remove(target);
    }
}

// ---- links planted in a sticky folder
// ------------------------------------------------------------

constexpr uid_t kOther = 65534; // nobody

// Makes a symbolic link as another user, as an attacker would plant it.
bool PlantLinkAs(uid_t uid, const std::string& target, const fs::path& link) {
    const std::string id = std::to_string(uid);
    return file_test::Run({"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "ln",
                           "-s", target, link.string()})
                   .status == 0 &&
           fs::is_symlink(link);
}

struct LinkCase {
    const char* name;
    unsigned folderMode;
    bool folderIsOthers; // the folder belongs to the other user, else to the saver
    bool linkIsOthers;   // the link was planted by the other user, else by the saver
    bool linkToFolder;   // the link names the victim's folder, not the file
    bool follows;
};

class PlantedLinks : public Attack, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PlantedLinks, AreFollowedOnlyWhereTheKernelWouldFollowThem) {
    const LinkCase& c = GetParam();
    if (!file_test::RunningAsRoot() || !file_test::HaveProgram("setpriv"))
        GTEST_SKIP() << "planting a link as another user needs root and setpriv";
    const fs::path victim = dir / "victim";
    fs::create_directory(victim);
    const fs::path file = victim / "image.hex";
    WriteAll(file, kOld);
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    if (c.folderIsOthers) {
        ASSERT_EQ(::chown(shared.c_str(), kOther, kOther), 0);
    }
    fs::permissions(shared, fs::perms(c.folderMode));
    const fs::path link = shared / "link";
    const std::string to = c.linkToFolder ? victim.string() : file.string();
    if (c.linkIsOthers)
        ASSERT_TRUE(PlantLinkAs(kOther, to, link));
    else
        fs::create_symlink(to, link);
    const fs::path through = c.linkToFolder ? link / "image.hex" : link;

    const int result = Save(through);
    if (c.follows) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadAll(file), kNew);
    } else {
        EXPECT_EQ(result, EACCES);
        EXPECT_EQ(ReadAll(file), kOld);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Entries(victim), std::vector<std::string>{"image.hex"});
    EXPECT_EQ(Entries(shared), std::vector<std::string>{"link"});
}

INSTANTIATE_TEST_SUITE_P(
    Saving, PlantedLinks,
    ::testing::Values(
        LinkCase{"AnotherUsersLinkInAStickyFolder", 01777, false, true, false, false},
        LinkCase{"AnotherUsersLinkToAFolderInAStickyFolder", 01777, false, true, true, false},
        LinkCase{"TheUsersOwnLinkInAStickyFolder", 01777, false, false, false, true},
        LinkCase{"TheFolderOwnersLinkInItsStickyFolder", 01777, true, true, false, true},
        LinkCase{"AnotherUsersLinkInAFolderWithoutTheStickyBit", 0777, false, true, false, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// ---- permissions and extended attributes
// ---------------------------------------------------------

// The ACL as getfacl shows it, numeric and without the file's name; empty when it fails.
std::string Acl(const fs::path& path) {
    const file_test::RunResult r = file_test::Run({"getfacl", "-c", "-n", path.string()});
    return r.status == 0 ? r.out : "";
}

bool SetAcl(const std::string& spec, const fs::path& path) {
    return file_test::Run({"setfacl", "-m", spec, path.string()}).status == 0;
}

std::string Attribute(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "" : std::string(value, static_cast<std::size_t>(n));
}

// In the calling process from now on, setting an extended attribute fails as on a file system
// that takes none.
bool RefuseSettingAttributes() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsetxattr, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

struct Attributes : Attack {
    void SetUp() override {
        Attack::SetUp();
        if (!file_test::HaveProgram("setfacl") || !file_test::HaveProgram("getfacl"))
            GTEST_SKIP() << "setfacl and getfacl (package acl) are not installed";
        // A file readable by its group, and by one more user who may also write it: the
        // group bits of the mode are then the ACL's mask, rw-, not the group's r--.
        WriteAll(target, kOld);
        fs::permissions(target, fs::perms(0640));
        if (!SetAcl("u:" + std::to_string(kOther) + ":rw-", target))
            GTEST_SKIP() << "the file system of " << dir.path() << " takes no ACL";
        ASSERT_EQ(ModeOf(target), 0660u);
        acl = Acl(target);
        ASSERT_NE(acl.find("group::r--"), std::string::npos) << acl;
        userAttribute = ::setxattr(target.c_str(), "user.tolvan.origin", "bench", 5, 0) == 0;
    }
    fs::path target = dir / "image.hex";
    std::string acl;
    bool userAttribute = false;
};

TEST_F(Attributes, TheAclAndTheExtendedAttributesAreCarriedOver) {
    ASSERT_EQ(Save(target), 0);
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(Acl(target), acl);
    EXPECT_EQ(ModeOf(target), 0660u);
    if (userAttribute) {
        EXPECT_EQ(Attribute(target, "user.tolvan.origin"), "bench");
    }
}

TEST_F(Attributes, WhereTheAclCannotBeCarriedNobodyGainsAccess) {
    const int result = file_test::InChild([&] {
        if (!RefuseSettingAttributes()) return 200;
        return Save(target);
    });
    if (result == 200) GTEST_SKIP() << "no seccomp filter can be installed here";
    // The save goes through without the ACL, the owning group keeps r--, and the extra user
    // loses the access only the ACL gave.
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(ModeOf(target), 0640u);
    const std::string now = Acl(target);
    EXPECT_NE(now.find("group::r--"), std::string::npos) << now;
    EXPECT_EQ(now.find("user:" + std::to_string(kOther)), std::string::npos) << now;
}

TEST_F(Attack, AFoldersDefaultAclGivesTheReplacedFileNothingItDidNotHave) {
    if (!file_test::HaveProgram("setfacl") || !file_test::HaveProgram("getfacl"))
        GTEST_SKIP() << "setfacl and getfacl (package acl) are not installed";
    const fs::path target = dir / "image.hex";
    WriteAll(target, kOld);
    fs::permissions(target, fs::perms(0640));
    const std::string before = Acl(target);
    // Set after the file was made: new files in the folder get the entry, this one has not.
    if (!SetAcl("d:u:" + std::to_string(kOther) + ":rw-", dir.path()))
        GTEST_SKIP() << "the file system of " << dir.path() << " takes no ACL";
    ASSERT_EQ(Save(target), 0);
    EXPECT_EQ(Acl(target), before);
    EXPECT_EQ(ModeOf(target), 0640u);
}

// ---- long paths and leftovers
// --------------------------------------------------------------------

TEST_F(Attack, AValidPathOf4086CharactersIsSaved) {
    // A short name in a deep folder: the temporary file's full path would pass the limit.
    constexpr std::size_t kLength = 4086;
    const std::string name = "image.hex";
    fs::path folder = dir.path();
    while (folder.string().size() + 1 + 250 + 1 + name.size() <= kLength)
        folder /= std::string(250, 'd');
    folder /= std::string(kLength - folder.string().size() - 2 - name.size(), 'e');
    fs::create_directories(folder);
    const fs::path target = folder / name;
    ASSERT_EQ(target.string().size(), kLength);

    ASSERT_EQ(Save(target), 0) << "a new file";
    EXPECT_EQ(ReadAll(target), kNew);
    WriteAll(target, kOld);
    ASSERT_EQ(Save(target), 0) << "over an existing file";
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
}

TEST_F(Attack, OnlyTheUsersOwnStaleTemporaryFilesOfTheSameTargetAreRemoved) {
    const fs::path target = dir / "image.hex";
    WriteAll(target, kOld);
    struct Leftover {
        const char* name;
        int ageSeconds;
        bool others; // owned by another user
        bool link;
        bool removed;
    };
    std::vector<Leftover> leftovers = {
        {".image.hex.k3v9x0aa.tmp", 120, false, false, true},
        {".image.hex.00000000.tmp", 3600, false, false, true},
        {".image.hex.k3v9x0ab.tmp", 5, false, false, false},  // a save still running
        {".image.hex.k3v9x0ac.tmp", 120, false, true, false}, // a link, not a file of ours
        {".other.hex.k3v9x0aa.tmp", 120, false, false, false},
        {".image.hex.k3v9x0a.tmp", 120, false, false, false},
        {".image.hex.K3V9X0AA.tmp", 120, false, false, false},
        {"image.hex.k3v9x0aa.tmp", 120, false, false, false},
        {".image.hex.k3v9x0aa.tmp~", 120, false, false, false},
    };
    if (file_test::RunningAsRoot())
        leftovers.push_back({".image.hex.k3v9x0ad.tmp", 120, true, false, false});
    std::vector<std::string> expected = {"image.hex"};
    for (const Leftover& l : leftovers) {
        const fs::path p = dir / l.name;
        if (l.link)
            fs::create_symlink("image.hex", p);
        else
            WriteAll(p, "partial");
        if (l.others) {
            ASSERT_EQ(::lchown(p.c_str(), kOther, kOther), 0);
        }
        const timespec when[2] = {{::time(nullptr) - l.ageSeconds, 0},
                                  {::time(nullptr) - l.ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
        if (!l.removed) expected.push_back(l.name);
    }
    std::sort(expected.begin(), expected.end());

    ASSERT_EQ(Save(target), 0);
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(Entries(dir.path()), expected);
}

} // namespace

namespace {

// What a save killed part-way leaves beside its target: a child makes the temporary file,
// writes into it and ends without a word; the file is then made older than a running save's.
void LeaveAKilledSave(const fs::path& target) {
    const int status = file_test::InChild([&] {
        CSafeSaveFile file;
        if (!file.Open(target.c_str()) || !file.Write("partial", 7)) return 1;
        ::_exit(0);
    });
    ASSERT_EQ(status, 0) << target;
}

void AgeEverythingIn(const fs::path& folder, int seconds) {
    const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    for (const auto& e : fs::directory_iterator(folder))
        ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(Attack, TwoLongNamesThatShareTheirFirst200BytesKeepTheirOwnTemporaryFiles) {
    const std::string common(220, 'a');
    const fs::path x = dir / (common + "X.hex");
    const fs::path y = dir / (common + "Y.hex");
    WriteAll(x, kOld);
    WriteAll(y, kOld);
    LeaveAKilledSave(x);
    const std::vector<std::string> withX = Entries(dir.path());
    ASSERT_EQ(withX.size(), 3u);
    LeaveAKilledSave(y);
    ASSERT_EQ(Entries(dir.path()).size(), 4u);
    AgeEverythingIn(dir.path(), 120);

    // Y's own leftover goes, X's stays.
    ASSERT_EQ(Save(y), 0);
    EXPECT_EQ(ReadAll(y), kNew);
    EXPECT_EQ(Entries(dir.path()), withX);
    for (const std::string& name : withX)
        EXPECT_LE(name.size(), 255u);
    ASSERT_EQ(Save(x), 0);
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{x.filename().string(), y.filename().string()}));
}

// ---- signals during a save ------------------------------------------------------------------

// Runs a save in a child that stops half-way through its writing, tells the parent so through
// a pipe and waits; the parent sends it signal and returns how it ended (the wait status).
int SignalASaveHalfWay(const fs::path& target, const std::string& text, int signal) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(ready[0]);
        CSafeSaveFile file;
        if (!file.Open(target.c_str()) || !file.Write(text.data(), text.size() / 2)) ::_exit(1);
        if (::write(ready[1], "w", 1) != 1) ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool halfWay = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (halfWay) ::kill(pid, signal);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return halfWay ? status : -1;
}

TEST_F(Attack, AHangupAnInterruptOrATerminationDuringASaveLeavesOnlyTheOldFile) {
    const fs::path target = dir / "image.hex";
    const std::string big(8 << 20, 'x');
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        WriteAll(target, kOld);
        const int status = SignalASaveHalfWay(target, big, signal);
        ASSERT_NE(status, -1) << strsignal(signal);
        // The program ends of the signal itself, as it would have without a save under way.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << strsignal(signal) << ": status " << status;
        EXPECT_EQ(ReadAll(target), kOld) << strsignal(signal);
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"image.hex"}) << strsignal(signal);
    }
}

TEST_F(Attack, TheEditorsSaveEndedByATerminationLeavesOnlyTheOldFile) {
    // The document's own save of a 16 MB text, as a logout's SIGTERM finds it: sent as soon as
    // the temporary file appears.
    std::string text = Editor::UniformRecords(1, 16);
    text.resize(text.size() - std::string(":00000001FF\r\n").size());
    text.reserve(text.size() + 13 * 1250000 + 16);
    for (int i = 0; i < 1250000; ++i)
        text += ":0000000000\r\n";
    text += ":00000001FF\r\n";
    Editor big;
    ASSERT_EQ(big.Load(text), 1);
    const fs::path folder = dir / "out";
    fs::create_directory(folder);
    const fs::path target = folder / "image.hex";
    WriteAll(target, kOld);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        big.doc.WriteHexFile(target.c_str());
        ::_exit(0);
    }
    pollfd p{watch, POLLIN, 0};
    const bool appeared = ::poll(&p, 1, 20000) == 1;
    ::kill(pid, SIGTERM);
    ::close(watch);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(appeared) << "no temporary file appeared";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(ReadAll(target), kOld);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"image.hex"});
}

void CountSignal(int) {
    static volatile sig_atomic_t count = 0;
    count = count + 1;
}

TEST_F(Attack, ASignalTheProgramIgnoresOrHandlesItselfIsLeftToItAndOutsideASaveNothingChanges) {
    const fs::path target = dir / "image.hex";
    WriteAll(target, kOld);
    const int result = file_test::InChild([&]() -> int {
        // As under nohup, and a program with a handler of its own.
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, CountSignal);
        const auto same = [] {
            struct sigaction hup {
            }, intr{}, term{};
            ::sigaction(SIGHUP, nullptr, &hup);
            ::sigaction(SIGINT, nullptr, &intr);
            ::sigaction(SIGTERM, nullptr, &term);
            return hup.sa_handler == SIG_IGN && intr.sa_handler == CountSignal &&
                   term.sa_handler == SIG_DFL;
        };
        for (const bool commit : {true, false}) {
            CSafeSaveFile file;
            if (!file.Open(target.c_str()) || !file.Write(kNew.data(), kNew.size())) return 10;
            struct sigaction hup {
            }, intr{}, term{};
            ::sigaction(SIGHUP, nullptr, &hup);
            ::sigaction(SIGINT, nullptr, &intr);
            ::sigaction(SIGTERM, nullptr, &term);
            if (hup.sa_handler != SIG_IGN || intr.sa_handler != CountSignal) return 11;
            if (term.sa_handler == SIG_DFL) return 12; // taken for the save
            ::raise(SIGHUP);
            ::raise(SIGINT);
            if (Entries(dir.path()).size() != 2) return 13; // the temporary file is still there
            if (commit ? !file.Commit() : (file.Abandon(), false)) return 14;
            if (!same()) return 15;
        }
        // Another save in the same folder while one is under way: both stay listed.
        CSafeSaveFile first, second;
        if (!first.Open(target.c_str()) || !second.Open((dir / "other.hex").c_str())) return 16;
        first.Abandon();
        struct sigaction term {};
        ::sigaction(SIGTERM, nullptr, &term);
        if (term.sa_handler == SIG_DFL) return 17;
        second.Abandon();
        return same() ? 0 : 18;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"image.hex"});
}

// ---- a path longer than the system takes whole
// ---------------------------------------------------

TEST_F(Attack, APathOf5047CharactersThatASaveWritesOpensAgain) {
    constexpr std::size_t kLength = 5047;
    const std::string name = "image.hex";
    fs::path folder = dir.path();
    std::vector<std::string> parts;
    while (folder.string().size() + 1 + 250 + 1 + name.size() <= kLength) {
        parts.push_back(std::string(250, 'd'));
        folder /= parts.back();
    }
    parts.push_back(std::string(kLength - folder.string().size() - 2 - name.size(), 'e'));
    folder /= parts.back();
    // Made one level at a time: the whole path is too long for the system to take.
    {
        int at = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY);
        ASSERT_GE(at, 0);
        for (const std::string& part : parts) {
            ASSERT_EQ(::mkdirat(at, part.c_str(), 0755), 0) << part;
            const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY);
            ::close(at);
            ASSERT_GE(next, 0);
            at = next;
        }
        ::close(at);
    }
    const std::string target = (folder / name).string();
    ASSERT_EQ(target.size(), kLength);

    ASSERT_EQ(Save(target), 0);
    Editor again;
    ASSERT_EQ(again.doc.LoadHexFile(target.c_str()), 1);
    EXPECT_EQ(again.view.m_nDataLen, e.view.m_nDataLen);
    EXPECT_EQ(
        std::vector<unsigned char>(again.view.m_pData, again.view.m_pData + again.view.m_nDataLen),
        std::vector<unsigned char>(e.view.m_pData, e.view.m_pData + e.view.m_nDataLen));
    // And a name under it that does not exist is the usual failure, not another.
    try {
        again.doc.LoadHexFile((folder / "missing.hex").c_str());
        ADD_FAILURE() << "a missing file opened";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.OsError(), ENOENT);
    }
    // tolvanhex reads it too, and writes it back.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{TOLVANHEX, "info", target},
          std::vector<std::string>{TOLVANHEX, "rewrite", target, target}}) {
        const file_test::RunResult r = file_test::Run(args);
        EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
    }
    // rm walks any depth; the folder's own removal may not.
    EXPECT_EQ(file_test::Run({"rm", "-rf", (dir / std::string(250, 'd')).string()}).status, 0);
}

// ---- what a save could not carry over ---------------------------------------------------------

TEST_F(Attack, AnAttributeOfAFileTheUserMayOnlyWriteIsNamedAsGivenUp) {
    if (!file_test::RunningAsRoot())
        GTEST_SKIP() << "needs root, to give the file and its folder to another user";
    const fs::path folder = dir / "mine";
    fs::create_directory(folder);
    file_test::GiveToOrdinaryUser(folder);
    const fs::path target = folder / "image.hex";
    WriteAll(target, kOld);
    if (::setxattr(target.c_str(), "user.tolvan.origin", "bench", 5, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " takes no user attribute";
    file_test::GiveToOrdinaryUser(target);
    for (const unsigned mode : {0200u, 0600u}) {
        fs::permissions(target, fs::perms(mode));
        const int result = file_test::InChild(
            [&]() -> int {
                CSafeSaveFile file;
                if (!file.Open(target.c_str()) || !file.Write(kNew.data(), kNew.size()) ||
                    !file.Commit())
                    return 10;
                const std::vector<std::string> expected =
                    mode == 0200 ? std::vector<std::string>{"user.tolvan.origin"}
                                 : std::vector<std::string>{};
                return file.AttributesGivenUp() == expected ? 0 : 11;
            },
            file_test::AsOrdinaryUser());
        EXPECT_EQ(result, 0) << std::oct << mode;
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(Attribute(target, "user.tolvan.origin"), mode == 0200 ? "" : "bench");
        ::setxattr(target.c_str(), "user.tolvan.origin", "bench", 5, 0);
    }
}

} // namespace
