#include "platform/core/file.h"
#include "platform/core/framework_texts.h"

#include "platform/core/exceptions.h"
#include "platform/core/system_names.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string DescribeFileError(int osError) {
    switch (osError) {
    case ENOENT:
        return texts::kFileNotFound;
    case EACCES:
    case EPERM:
        return texts::kFileNoPermission;
    case EROFS:
        return texts::kFileReadOnlyFileSystem;
    case EISDIR:
        return texts::kFileIsFolder;
    case ETXTBSY:
    case EBUSY:
        return texts::kFileBusy;
    case ENAMETOOLONG:
        return texts::kFileNameTooLong;
    case ENOTDIR:
        return texts::kFilePathNotFolder;
    case ELOOP:
        return texts::kFileTooManyLinks;
    case ENOSPC:
        return texts::kFileDiskFull;
    case EFBIG:
        return texts::kFileTooLarge;
    case ENOMEM:
        return texts::kFileOutOfMemory;
    case EOPNOTSUPP:
        return texts::kFileNotRegular;
    default:
        return std::strerror(osError);
    }
}

namespace {

// Opens the folder that holds the last name of path, walking it one name at a time (the system
// follows links on the way as usual), and leaves that name in name; 0, or the errno.
int OpenFolderOf(const std::string& path, int& dir, std::string& name) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ENAMETOOLONG; // one name longer than any can be
    const std::string_view last = std::string_view(path).substr(slash + 1);
    name.assign(last.empty() ? std::string_view(".") : last);
    int fd = ::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    for (std::size_t i = 0; i < slash;) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos || j > slash) j = slash;
        const std::string part(std::string_view(path).substr(i, j - i));
        i = j + 1;
        if (part.empty() || part == ".") continue;
        const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        if (next < 0) return err;
        fd = next;
    }
    dir = fd;
    return 0;
}

struct CloseFolder {
    int fd;
    ~CloseFolder() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

int OpenPath(const std::string& systemPath, int flags, unsigned mode) {
    if (systemPath.size() < PATH_MAX)
        return ::open(systemPath.c_str(), flags, static_cast<mode_t>(mode));
    int dir = -1;
    std::string name;
    if (const int err = OpenFolderOf(systemPath, dir, name)) {
        errno = err;
        return -1;
    }
    const int fd = ::openat(dir, name.c_str(), flags, static_cast<mode_t>(mode));
    const int err = errno;
    ::close(dir);
    errno = err;
    return fd;
}

CFile::CFile(const char* path, UINT flags) : m_path(path ? path : "") {
    const auto refuse = [&](int err) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        throw CFileException(m_path, err, DescribeFileError(err));
    };
    // Only regular files are files here. A pipe opened for reading and writing never ends (its
    // own write end keeps the end of file away), and opening a device can do things of its own:
    // neither is opened when the name shows what it is, and a file swapped in meanwhile is seen
    // on the open descriptor, without having blocked.
    // The name is looked at as the system spells it: under a GB18030 locale the program's
    // UTF-8 spelling names nothing, and the pipe or device would be opened after all.
    const std::string systemPath = FileNameToSystem(m_path);
    // A path the system takes whole is opened as it is. A longer one, which a save writes (it
    // walks the path one folder at a time), is opened the same way: from the folder that holds
    // the file, reached name by name.
    int dir = AT_FDCWD;
    std::string name = systemPath;
    if (systemPath.size() >= PATH_MAX) {
        const int err = OpenFolderOf(systemPath, dir, name);
        if (err) refuse(err);
    }
    const CloseFolder closeDir{dir};
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode))
        refuse(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    int oflags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (flags & 0x3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
    m_fd = ::openat(dir, name.c_str(), oflags, 0666);
    if (m_fd < 0) refuse(errno);
    if (::fstat(m_fd, &st) != 0) refuse(errno);
    if (!S_ISREG(st.st_mode)) refuse(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    // Reads of a regular file never block anyway; the flag goes so that nothing else sees it.
    if (const int fl = ::fcntl(m_fd, F_GETFL); fl >= 0) ::fcntl(m_fd, F_SETFL, fl & ~O_NONBLOCK);
}

CFile::~CFile() {
    Close();
}

void CFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::uint64_t CFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

UINT CFile::Read(void* buffer, UINT count) {
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count && m_fd >= 0) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            throw CFileException(m_path, err, DescribeFileError(err));
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}
