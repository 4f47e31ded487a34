#include "platform/core/safe_save.h"

#include "platform/core/file.h"
#include "platform/core/system_names.h"

#include <acl/libacl.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::size_t kMaxStem = 200;
constexpr std::size_t kRandomLetters = 8;
constexpr std::string_view kTempSuffix = ".tmp";
// A save writes and renames in well under this; a temporary file left longer belongs to a save
// that was killed.
constexpr time_t kStaleSeconds = 60;
constexpr const char* kAccessAcl = "system.posix_acl_access";

// The names of a path, "." left out. Whether the path itself names a folder (a trailing "/",
// "/." or "/..") is told apart by NamesAFolder.
std::deque<std::string> Names(std::string_view path) {
    std::deque<std::string> names;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view name = path.substr(i, j - i);
        if (!name.empty() && name != ".") names.emplace_back(name);
        i = j + 1;
    }
    return names;
}

bool NamesAFolder(std::string_view path) {
    const auto endsWith = [&](std::string_view s) {
        return path.size() >= s.size() && path.substr(path.size() - s.size()) == s;
    };
    return path == "." || path == ".." || endsWith("/") || endsWith("/.") || endsWith("/..");
}

void Replace(int& fd, int with) {
    if (fd >= 0) ::close(fd);
    fd = with;
}

int OpenFolder(int at, const char* name) {
    return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The kernel's rule for links in sticky folders that anyone may write (protected_symlinks):
// followed only when the link is the follower's own or the folder owner's. It is applied here
// whatever the system's setting, since the links are followed by hand.
bool MayFollow(int dir, const struct stat& link) {
    struct stat folder {};
    if (::fstat(dir, &folder) != 0) return false;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

int ReadLink(int dir, const std::string& name, const struct stat& st, std::string& out) {
    std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(dir, name.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) < link.size()) {
            link.resize(static_cast<std::size_t>(n));
            out = std::move(link);
            return 0;
        }
        if (link.size() > (std::size_t{1} << 20)) return ENAMETOOLONG;
        link.resize(link.size() * 2);
    }
}

struct Resolved {
    int dir = -1;      // the folder the file is in, or is to be made in
    std::string name;  // its name there
    std::string shown; // the path walked, for messages
    bool exists = false;
    struct stat st {};
};

// Walks path one name at a time from an open folder, following symbolic links by hand, to the
// file a save must replace (or create: a new file, or the missing end of a dangling link).
// 0, or the errno that stopped it.
int Resolve(const std::string& path, Resolved& out) {
    const bool absolute = path[0] == '/';
    std::deque<std::string> todo = Names(path);
    bool folder = NamesAFolder(path);
    std::string shown = absolute ? "/" : "";
    int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const auto fail = [&](int err) {
        ::close(dir);
        return err;
    };
    int hops = 0;
    while (!todo.empty()) {
        std::string name = std::move(todo.front());
        todo.pop_front();
        const bool last = todo.empty();
        if (name == "..") {
            if (last) return fail(EISDIR);
            const int up = OpenFolder(dir, "..");
            if (up < 0) return fail(errno);
            Replace(dir, up);
            shown += "../";
            continue;
        }
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int err = errno;
            if (err != ENOENT || !last) return fail(err);
            if (folder) return fail(EISDIR);
            out.dir = dir;
            out.name = std::move(name);
            out.shown = shown + out.name;
            out.exists = false;
            return 0;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops) return fail(ELOOP);
            if (!MayFollow(dir, st)) return fail(EACCES);
            std::string target;
            if (const int err = ReadLink(dir, name, st, target)) return fail(err);
            if (target.empty()) return fail(ENOENT);
            if (last) folder = folder || NamesAFolder(target);
            const std::deque<std::string> more = Names(target);
            todo.insert(todo.begin(), more.begin(), more.end());
            if (target[0] == '/') {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return fail(errno);
                Replace(dir, root);
                shown = "/";
            }
            continue;
        }
        if (last) {
            if (folder) return fail(S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR);
            out.dir = dir;
            out.name = std::move(name);
            out.shown = shown + out.name;
            out.exists = true;
            out.st = st;
            return 0;
        }
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
        const int down = OpenFolder(dir, name.c_str());
        if (down < 0) return fail(errno);
        Replace(dir, down);
        shown += name + "/";
    }
    return fail(EISDIR); // the path names a folder: "/", or a link to one
}

// "." + the name + ".", or for a name longer than 200 bytes "." + its first 200 bytes + "." +
// 16 hexadecimal digits of a hash of all of it + "."; at most 219 bytes, so the temporary
// file's name stays within a folder entry's 255.
std::string Stem(const std::string& name) {
    if (name.size() <= kMaxStem) return "." + name + ".";
    std::uint64_t hash = 0xCBF29CE484222325u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string stem = "." + name.substr(0, kMaxStem) + ".";
    for (int shift = 60; shift >= 0; shift -= 4)
        stem += kHex[(hash >> shift) & 0xF];
    return stem + ".";
}

bool IsRandomLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::uint64_t NextRandom() {
    static std::uint64_t state = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<std::uint64_t>(ts.tv_nsec) ^
               (static_cast<std::uint64_t>(ts.tv_sec) << 20) ^
               (static_cast<std::uint64_t>(::getpid()) << 40);
    }();
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Temporary files beside a target are named by its stem + 8 letters or digits + ".tmp".
bool IsTemporaryName(const std::string& name, const std::string& targetName) {
    const std::string stem = Stem(targetName);
    if (name.size() != stem.size() + kRandomLetters + kTempSuffix.size()) return false;
    if (name.compare(0, stem.size(), stem) != 0) return false;
    if (std::string_view(name).substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return false;
    for (std::size_t i = stem.size(); i < stem.size() + kRandomLetters; ++i)
        if (!IsRandomLetter(name[i])) return false;
    return true;
}

// Temporary files of killed saves of the same target, the user's own, are removed; anything
// else in the folder is left alone. A folder that cannot be listed is passed over.
void RemoveStaleTemporaries(int dir, const std::string& name) {
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    const time_t now = ::time(nullptr);
    const uid_t me = ::geteuid();
    while (const dirent* e = ::readdir(listing)) {
        const std::string entry = e->d_name;
        if (!IsTemporaryName(entry, name)) continue;
        struct stat st {};
        if (::fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != me || now - st.st_mtime < kStaleSeconds) continue;
        ::unlinkat(dir, entry.c_str(), 0);
    }
    ::closedir(listing);
}

// The permissions of the owning group's own entry in an ACL; 0 when it has none.
unsigned GroupEntryOfAcl(acl_t acl) {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t permissions = nullptr;
        if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ) continue;
        if (acl_get_permset(entry, &permissions) != 0) return 0;
        return (acl_get_perm(permissions, ACL_READ) == 1 ? 4u : 0u) |
               (acl_get_perm(permissions, ACL_WRITE) == 1 ? 2u : 0u) |
               (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1u : 0u);
    }
    return 0;
}

// An ACL from the system's library, freed when it goes.
struct Acl {
    acl_t acl = nullptr;
    Acl() = default;
    explicit Acl(acl_t a) : acl(a) {}
    Acl(const Acl&) = delete;
    Acl& operator=(const Acl&) = delete;
    ~Acl() {
        if (acl) acl_free(acl);
    }
};

// ---- temporary files a signal must not leave behind --------------------------------------------
//
// While a temporary file exists, SIGHUP, SIGINT and SIGTERM (a closed terminal, Ctrl+C, a
// logout or kill) are caught where their action is the default one, which would end the
// program and leave the file for a later save to clear. The handler may only do what is safe in
// a signal handler: it unlinks the files listed here, relative to their folders' descriptors,
// from storage set aside beforehand, puts the signal's default action back and raises it again,
// so the program ends of the same signal as it would have. A signal the program ignores (as
// under nohup) or handles itself is never taken over; once no temporary file exists, every
// action is put back as it was.

constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int kLiveSlots = 16; // saves under way at once; more are simply not listed

struct LiveTemporary {
    std::atomic<int> dir{-1}; // the folder's descriptor, -1 while the slot is free
    char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

LiveTemporary g_live[kLiveSlots];
int g_listed = 0; // slots in use; changed by the saving code only, never by the handler
struct sigaction g_before[std::size(kCleanupSignals)];
bool g_taken[std::size(kCleanupSignals)] = {};

extern "C" void RemoveTemporariesAndEnd(int signal) {
    const int savedErrno = errno;
    for (LiveTemporary& slot : g_live) {
        const int dir = slot.dir.load(std::memory_order_acquire);
        if (dir >= 0) ::unlinkat(dir, slot.name, 0);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // Blocked while this handler runs: it ends the program as soon as the handler returns.
    ::raise(signal);
    errno = savedErrno;
}

void TakeSignals() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        g_taken[i] = false;
        if (::sigaction(kCleanupSignals[i], nullptr, &g_before[i]) != 0) continue;
        if ((g_before[i].sa_flags & SA_SIGINFO) || g_before[i].sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&ours.sa_mask);
        // One cleaning handler at a time: a second of these signals waits for the first.
        for (const int other : kCleanupSignals)
            sigaddset(&ours.sa_mask, other);
        g_taken[i] = ::sigaction(kCleanupSignals[i], &ours, nullptr) == 0;
    }
}

void GiveSignalsBack() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (!g_taken[i]) continue;
        g_taken[i] = false;
        // Unless the program set an action of its own meanwhile.
        struct sigaction now {};
        if (::sigaction(kCleanupSignals[i], nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == RemoveTemporariesAndEnd)
            ::sigaction(kCleanupSignals[i], &g_before[i], nullptr);
    }
}

// Blocks the cleanup signals in this thread while a temporary file is made and listed, or
// unlisted: one that arrives meanwhile is handled once the list says what exists.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanupSignals)
            sigaddset(&set, signal);
        m_held = ::pthread_sigmask(SIG_BLOCK, &set, &m_before) == 0;
    }
    ~SignalsHeld() {
        if (m_held) ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t m_before{};
    bool m_held = false;
};

// Lists a temporary file for the handler; its slot, or -1 when every slot is taken.
int ListTemporary(int dir, const std::string& name) {
    if (name.size() > NAME_MAX) return -1;
    for (int i = 0; i < kLiveSlots; ++i) {
        LiveTemporary& slot = g_live[i];
        if (slot.dir.load(std::memory_order_relaxed) >= 0) continue;
        if (g_listed++ == 0) TakeSignals();
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.dir.store(dir, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnlistTemporary(int i) {
    g_live[i].dir.store(-1, std::memory_order_release);
    if (--g_listed == 0) GiveSignalsBack();
}

} // namespace

CSafeSaveFile::~CSafeSaveFile() {
    Abandon();
}

bool CSafeSaveFile::Fail(int error) {
    m_error = error ? error : EIO;
    Abandon();
    errno = m_error;
    return false;
}

void CSafeSaveFile::CloseAll() {
    Replace(m_fd, -1);
    Replace(m_old, -1);
    Replace(m_dir, -1);
    m_oldReadable = false;
}

bool CSafeSaveFile::Open(const char* path) {
    Abandon();
    m_error = 0;
    m_targetExists = false;
    m_target.clear();
    m_name.clear();
    m_givenUp.clear();
    if (!path || !*path) return Fail(ENOENT);
    // Everything below asks the system, which spells names in the locale's bytes.
    const std::string systemPath = FileNameToSystem(path);
    path = systemPath.c_str();

    Resolved r;
    if (const int err = Resolve(path, r)) return Fail(err);
    m_dir = r.dir;
    m_name = std::move(r.name);
    m_target = std::move(r.shown);

    if (r.exists) {
        if (S_ISDIR(r.st.st_mode)) return Fail(EISDIR);
        // A device, a pipe or a socket cannot be replaced by a file, and writing into one could
        // hang or destroy something: it is not opened at all.
        if (!S_ISREG(r.st.st_mode)) return Fail(kNotRegularFile);
        // No write bit at all means the file was protected on purpose; root's access check
        // would let it through.
        if ((r.st.st_mode & 0222) == 0) return Fail(EACCES);
        if (::faccessat(m_dir, m_name.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
        m_targetExists = true;
        m_targetMode = static_cast<unsigned>(r.st.st_mode & 07777);
        m_targetUid = r.st.st_uid;
        m_targetGid = r.st.st_gid;
        // Kept open for its extended attributes, read when the new file is complete: for
        // reading where the user may (without blocking, in case it is swapped for a pipe),
        // else only as a name. Anything but the file just looked at is not used.
        m_old = ::openat(m_dir, m_name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        m_oldReadable = m_old >= 0;
        if (m_old < 0) m_old = ::openat(m_dir, m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat now {};
        if (m_old >= 0 &&
            (::fstat(m_old, &now) != 0 || now.st_dev != r.st.st_dev || now.st_ino != r.st.st_ino)) {
            Replace(m_old, -1);
            m_oldReadable = false;
        }
    }

    RemoveStaleTemporaries(m_dir, m_name);
    const std::string stem = Stem(m_name);
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::uint64_t random = NextRandom();
        std::string name = stem;
        for (std::size_t i = 0; i < kRandomLetters; ++i, random /= 36)
            name += kLetters[random % 36];
        name += kTempSuffix;
        // A replacement of an existing file starts private and takes the old bits at the
        // end; a new file gets the usual bits less the umask.
        err = MakeTemporary(name, m_targetExists ? 0600 : 0666);
        if (err == 0) return true;
        if (err != EEXIST) break;
    }
    // Without a new file beside it the target cannot be replaced whole, and it is never
    // written in place.
    return Fail(err);
}

int CSafeSaveFile::MakeTemporary(const std::string& name, unsigned mode) {
    // Made and listed with the cleanup signals held, so that no moment exists in which one of
    // them would end the program and leave the file.
    const SignalsHeld held;
    m_fd = ::openat(m_dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    if (m_fd < 0) return errno;
    m_temp = name;
    m_slot = ListTemporary(m_dir, m_temp);
    return 0;
}

void CSafeSaveFile::Unlist() {
    if (m_slot < 0) return;
    UnlistTemporary(m_slot);
    m_slot = -1;
}

bool CSafeSaveFile::Write(const void* data, std::size_t size) {
    if (m_fd < 0) return Fail(m_error ? m_error : EBADF);
    // Beyond a file-size limit the kernel sends SIGXFSZ, whose default ends the program; ignored,
    // the write fails with EFBIG instead and the save reports it.
    struct sigaction ignore {};
    struct sigaction saved {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool swapped = ::sigaction(SIGXFSZ, &ignore, &saved) == 0;
    const int err = WriteFully(m_fd, data, size);
    if (swapped) ::sigaction(SIGXFSZ, &saved, nullptr);
    if (err) return Fail(err);
    return true;
}

void CSafeSaveFile::CarryAttributes(unsigned& mode) {
    // Owner and group first: changing them afterwards could drop what is set below.
    struct stat st {};
    bool known = ::fstat(m_fd, &st) == 0;
    if (known && (st.st_uid != m_targetUid || st.st_gid != m_targetGid)) {
        // Where the owner cannot be given, the group alone may be; fstat below says what
        // was carried.
        [[maybe_unused]] const bool given =
            ::fchown(m_fd, m_targetUid, m_targetGid) == 0 ||
            ::fchown(m_fd, static_cast<uid_t>(-1), m_targetGid) == 0;
        known = ::fstat(m_fd, &st) == 0;
    }
    const bool ownerKept = known && st.st_uid == m_targetUid;
    const bool groupKept = known && st.st_gid == m_targetGid;

    // The old file's extended attributes, through its descriptor, or through its name in
    // /proc where it could not be opened for reading.
    const std::string proc = m_old >= 0 ? "/proc/self/fd/" + std::to_string(m_old) : "";
    const auto list = [&](char* buf, std::size_t size) {
        return m_oldReadable ? ::flistxattr(m_old, buf, size)
                             : ::listxattr(proc.c_str(), buf, size);
    };
    const auto get = [&](const char* name, void* buf, std::size_t size) {
        return m_oldReadable ? ::fgetxattr(m_old, name, buf, size)
                             : ::getxattr(proc.c_str(), name, buf, size);
    };
    // The ACL through the system's library: known when read, or known to be absent (a file
    // system without ACLs has none); the library makes a file without one an ACL of its bits.
    Acl acl;
    bool aclKnown = false;
    bool hadAcl = false;
    if (m_old >= 0) {
        acl.acl = m_oldReadable ? acl_get_fd(m_old) : acl_get_file(proc.c_str(), ACL_TYPE_ACCESS);
        if (acl.acl) {
            aclKnown = true;
            hadAcl = acl_equiv_mode(acl.acl, nullptr) != 0;
        } else {
            aclKnown = errno == ENOTSUP;
        }
    }
    bool aclCarried = true;
    if (hadAcl && acl_set_fd(m_fd, acl.acl) != 0) {
        aclCarried = false;
        m_givenUp.emplace_back(kAccessAcl);
    }
    // The folder's default ACL gave the new file entries the old one did not have: they go,
    // leaving the ACL of the old bits.
    bool inheritedStays = false;
    if (!hadAcl) {
        const int extended = acl_extended_fd(m_fd);
        if (extended == 1) {
            const Acl bits(acl_from_mode(static_cast<mode_t>(m_targetMode)));
            inheritedStays = !bits.acl || acl_set_fd(m_fd, bits.acl) != 0;
        } else if (extended < 0) {
            inheritedStays = errno != ENOTSUP;
        }
    }

    // Every other extended attribute as it is.
    std::vector<char> names;
    if (m_old >= 0) {
        for (;;) {
            const ssize_t want = list(nullptr, 0);
            if (want < 0) break; // none (ENOTSUP), or none that can be known
            names.resize(static_cast<std::size_t>(want));
            const ssize_t got = list(names.data(), names.size());
            if (got >= 0) {
                names.resize(static_cast<std::size_t>(got));
                break;
            }
            names.clear();
            if (errno != ERANGE) break;
        }
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty() || name == kAccessAcl) continue;
        std::string value;
        bool read = false;
        for (;;) {
            const ssize_t want = get(name.c_str(), nullptr, 0);
            if (want < 0) break;
            value.resize(static_cast<std::size_t>(want));
            const ssize_t got = get(name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                read = true;
                break;
            }
            if (errno != ERANGE) break;
        }
        // One of a file the user may not read, a label or a capability the user may not set.
        if (!read || ::fsetxattr(m_fd, name.c_str(), value.data(), value.size(), 0) != 0)
            m_givenUp.push_back(name);
    }

    // With an ACL the group bits are its mask, the most any entry may give, not what the owning
    // group had: without the ACL they would give the owning group more.
    unsigned user = (mode >> 6) & 7;
    unsigned group = (mode >> 3) & 7;
    const unsigned other = mode & 7;
    if (!aclKnown || inheritedStays)
        group = 0;
    else if (hadAcl && !aclCarried)
        group &= GroupEntryOfAcl(acl.acl);
    // Another group, or another owner, gets no more than it had before: the group what everyone
    // had, the new owner (the user) what the user had.
    if (!groupKept) group &= other;
    if (!ownerKept) {
        unsigned had = 0;
        if (::faccessat(m_dir, m_name.c_str(), R_OK, AT_EACCESS) == 0) had |= 4;
        if (::faccessat(m_dir, m_name.c_str(), W_OK, AT_EACCESS) == 0) had |= 2;
        if (::faccessat(m_dir, m_name.c_str(), X_OK, AT_EACCESS) == 0) had |= 1;
        user &= had;
    }
    mode = (mode & ~0777u) | (user << 6) | (group << 3) | other;
}

bool CSafeSaveFile::Commit() {
    if (m_fd < 0) return Fail(m_error ? m_error : EBADF);
    if (m_targetExists) {
        unsigned mode = m_targetMode;
        CarryAttributes(mode);
        // Last: it sets the ACL's mask and owner entries too.
        if (::fchmod(m_fd, mode) != 0) return Fail(errno);
    }
    if (::fsync(m_fd) != 0) return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return Fail(errno);
    if (::renameat(m_dir, m_temp.c_str(), m_dir, m_name.c_str()) != 0) return Fail(errno);
    // A signal from here on finds no file by the temporary name, or one of another save.
    Unlist();
    m_temp.clear();
    // The new name must survive a crash as well as the contents.
    if (const int dir = ::openat(m_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    CloseAll();
    return true;
}

void CSafeSaveFile::Abandon() {
    const int saved = errno;
    Replace(m_fd, -1);
    if (!m_temp.empty() && m_dir >= 0) ::unlinkat(m_dir, m_temp.c_str(), 0);
    Unlist();
    m_temp.clear();
    CloseAll();
    errno = saved;
}

int WriteFully(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}
