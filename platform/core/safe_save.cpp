#include "platform/core/safe_save.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger targets written in place are not copied first; a file the editor saves is far
// smaller.
constexpr std::size_t kMaxBackup = std::size_t{64} << 20;
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links until a path that is not one (or does not exist yet): the file a
// save must replace. 0, or the errno that stopped it.
int ResolveLinks(std::string path, std::string& out) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            out = path; // a new file, or the missing end of a dangling link
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = path;
            return 0;
        }
        if (hops == kMaxLinkHops) return ELOOP;
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        path = !link.empty() && link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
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

bool WriteAll(int fd, const char* data, std::size_t size, std::size_t& written) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool PwriteAll(int fd, const char* data, std::size_t size) {
    off_t at = 0;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

CSafeSaveFile::~CSafeSaveFile() {
    Abandon();
}

bool CSafeSaveFile::Fail(int error) {
    m_error = error ? error : EIO;
    Abandon();
    m_error = error ? error : EIO;
    errno = m_error;
    return false;
}

void CSafeSaveFile::CloseFd() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool CSafeSaveFile::Open(const char* path) {
    Abandon();
    m_error = 0;
    m_written = 0;
    m_targetExists = false;
    m_haveBackup = false;
    m_backup.clear();
    if (!path || !*path) return Fail(ENOENT);

    // Devices and pipes cannot be replaced, only written.
    struct stat followed {};
    if (::stat(path, &followed) == 0 && !S_ISREG(followed.st_mode) && !S_ISDIR(followed.st_mode)) {
        m_target = path;
        m_fd = ::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0) return Fail(errno);
        m_mode = Mode::Direct;
        return true;
    }

    if (const int err = ResolveLinks(path, m_target)) return Fail(err);

    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
        if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
        m_targetExists = true;
        m_targetMode = static_cast<unsigned>(st.st_mode & 07777);
        m_targetUid = st.st_uid;
        m_targetGid = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }

    const std::string dir = DirectoryOf(m_target);
    // Hidden, beside the target, and never longer than a name may be.
    std::string stem = "." + NameOf(m_target).substr(0, 200) + ".";
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::uint64_t r = NextRandom();
        std::string name = stem;
        for (int i = 0; i < 8; ++i, r /= 36)
            name += kDigits[r % 36];
        m_temp = dir + "/" + name + ".tmp";
        // A replacement of an existing file starts private and takes the old bits at the
        // end; a new file gets the usual bits less the umask.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      m_targetExists ? 0600 : 0666);
        if (m_fd >= 0) {
            m_mode = Mode::Temporary;
            return true;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    m_temp.clear();
    const bool noNewFile = err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT;
    if (m_targetExists && noNewFile) return OpenInPlace();
    return Fail(err);
}

bool CSafeSaveFile::OpenInPlace() {
    // Not truncated now: the old bytes stay until the new ones cover them, and can be put
    // back from the copy if the write fails.
    m_fd = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd >= 0) {
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= kMaxBackup) {
            m_backup.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < m_backup.size()) {
                const ssize_t n = ::pread(m_fd, m_backup.data() + got, m_backup.size() - got,
                                          static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            m_haveBackup = got == m_backup.size();
            if (!m_haveBackup) m_backup.clear();
        }
    } else {
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) return Fail(errno);
    }
    m_mode = Mode::InPlace;
    return true;
}

bool CSafeSaveFile::Write(const void* data, std::size_t size) {
    if (m_mode == Mode::Closed) return Fail(m_error ? m_error : EBADF);
    if (!WriteAll(m_fd, static_cast<const char*>(data), size, m_written)) return Fail(errno);
    return true;
}

bool CSafeSaveFile::Commit() {
    switch (m_mode) {
    case Mode::Closed:
        return Fail(m_error ? m_error : EBADF);
    case Mode::Direct: {
        const int r = ::close(m_fd);
        m_fd = -1;
        m_mode = Mode::Closed;
        if (r != 0) return Fail(errno);
        return true;
    }
    case Mode::InPlace:
        if (::ftruncate(m_fd, static_cast<off_t>(m_written)) != 0) return Fail(errno);
        if (::fsync(m_fd) != 0) return Fail(errno);
        if (::close(m_fd) != 0) {
            m_fd = -1;
            return Fail(errno);
        }
        m_fd = -1;
        m_mode = Mode::Closed;
        m_backup.clear();
        m_haveBackup = false;
        return true;
    case Mode::Temporary:
        break;
    }

    if (::fsync(m_fd) != 0) return Fail(errno);
    if (m_targetExists) {
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && (st.st_uid != m_targetUid || st.st_gid != m_targetGid)) {
            // Only the owner's group, or nothing, may be allowed; the bits matter more.
            if (::fchown(m_fd, m_targetUid, m_targetGid) != 0)
                (void)::fchown(m_fd, static_cast<uid_t>(-1), m_targetGid);
        }
        if (::fchmod(m_fd, m_targetMode) != 0) return Fail(errno);
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return Fail(errno);
    }
    m_fd = -1;
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return Fail(errno);
    m_temp.clear();
    m_mode = Mode::Closed;
    SyncDirectory(DirectoryOf(m_target));
    return true;
}

void CSafeSaveFile::RestoreInPlace() {
    if (!m_haveBackup || m_fd < 0) return;
    if (PwriteAll(m_fd, m_backup.data(), m_backup.size()) &&
        ::ftruncate(m_fd, static_cast<off_t>(m_backup.size())) == 0)
        ::fsync(m_fd);
}

void CSafeSaveFile::Abandon() {
    const int saved = errno;
    switch (m_mode) {
    case Mode::Temporary:
        CloseFd();
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
        m_temp.clear();
        break;
    case Mode::InPlace:
        if (m_written > 0) RestoreInPlace();
        CloseFd();
        break;
    case Mode::Direct:
    case Mode::Closed:
        CloseFd();
        break;
    }
    m_mode = Mode::Closed;
    m_backup.clear();
    m_haveBackup = false;
    errno = saved;
}
