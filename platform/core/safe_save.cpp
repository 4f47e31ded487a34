#include "platform/core/safe_save.h"

#include "platform/core/file.h"
#include "platform/core/system_names.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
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

std::string Stem(const std::string& name) {
    return "." + name.substr(0, kMaxStem) + ".";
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

// Temporary files beside a target are named "." + the target's name (at most its first 200
// bytes) + "." + 8 letters or digits + ".tmp".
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

// The permissions of the owning group's own entry in an ACL as the kernel stores it (a
// little-endian version 2 header, then tag, permissions and id per entry); 0 when the value is
// not such an ACL.
unsigned GroupEntryOfAcl(const std::string& acl) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(acl[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
    };
    constexpr unsigned kVersion = 2, kGroupObject = 0x04;
    if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || u16(0) != kVersion || u16(2) != 0) return 0;
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8)
        if (u16(at) == kGroupObject) return u16(at + 2) & 7;
    return 0;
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
        m_fd = ::openat(m_dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        m_targetExists ? 0600 : 0666);
        if (m_fd >= 0) {
            m_temp = std::move(name);
            return true;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    // Without a new file beside it the target cannot be replaced whole, and it is never
    // written in place.
    return Fail(err);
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
    // Whether the old file's ACL is known (read, or known to be absent), and its value.
    bool aclKnown = false;
    bool hadAcl = false;
    bool aclCarried = true;
    std::string acl;
    std::vector<char> names;
    if (m_old >= 0) {
        for (;;) {
            const ssize_t want = list(nullptr, 0);
            if (want < 0) {
                // A file system without extended attributes has no ACL either.
                aclKnown = errno == ENOTSUP;
                break;
            }
            names.resize(static_cast<std::size_t>(want));
            const ssize_t got = list(names.data(), names.size());
            if (got >= 0) {
                names.resize(static_cast<std::size_t>(got));
                aclKnown = true;
                break;
            }
            if (errno != ERANGE) break;
        }
    }
    if (!aclKnown) names.clear();
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.empty()) continue;
        const bool isAcl = name == kAccessAcl;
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
        if (!read) {
            if (isAcl) aclKnown = false;
            continue;
        }
        if (isAcl) {
            hadAcl = true;
            acl = value;
        }
        // Labels and capabilities the user may not set are given up; so may an ACL be.
        if (::fsetxattr(m_fd, name.c_str(), value.data(), value.size(), 0) != 0 && isAcl)
            aclCarried = false;
    }
    // The folder's default ACL gave the new file entries the old one did not have.
    bool inheritedStays = false;
    if (!hadAcl && ::fremovexattr(m_fd, kAccessAcl) != 0)
        inheritedStays = errno != ENODATA && errno != ENOTSUP;

    // With an ACL the group bits are its mask, the most any entry may give, not what the owning
    // group had: without the ACL they would give the owning group more.
    unsigned user = (mode >> 6) & 7;
    unsigned group = (mode >> 3) & 7;
    const unsigned other = mode & 7;
    if (!aclKnown || inheritedStays)
        group = 0;
    else if (hadAcl && !aclCarried)
        group &= GroupEntryOfAcl(acl);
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
