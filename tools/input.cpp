#include "tools/input.h"

#include "doc/hex_digits.h"
#include "doc/hex_parse.h"
#include "platform/core/file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvanhex {

namespace {

// The editor's limit: it reads a file whole when its length and two bytes more (the NUL and
// room for it) fit in kMaxWholeFile. A stream gets the same: its length is not known in
// advance, so the limit is met while reading.
constexpr std::size_t kWholeText = static_cast<std::size_t>(kMaxWholeFile) - 2;
constexpr std::size_t kFirstRead = std::size_t{64} << 10;

} // namespace

std::string DisplayName(const std::string& path) {
    return path == "-" ? "(standard input)" : path;
}

int KeepOffTheStandardDescriptors(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int err = errno;
    ::close(fd);
    errno = err;
    return moved;
}

int OpenForReading(const std::string& path, int& fd) {
    fd = path == "-"
             ? 0
             : KeepOffTheStandardDescriptors(OpenPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd < 0) return errno;
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err && fd != 0) {
        ::close(fd);
        fd = -1;
    }
    return err;
}

int ReadInput(const std::string& path, Input& input, bool& opened) {
    opened = false;
    input = Input{};
    // Read-only: reading needs nothing more, so a file the user may only read is read. A FIFO
    // opened this way sees its end when the last writer closes it (opened for writing as well,
    // it would wait for ever on its own write end).
    const bool standardInput = path == "-";
    const Descriptor fd(standardInput ? 0 : OpenPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY),
                        !standardInput);
    if (fd.get() < 0) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    opened = true;

    std::string& text = input.text;
    // A regular file's length is known: one buffer of the right size. Anything else grows.
    std::size_t room = kFirstRead;
    if (S_ISREG(st.st_mode) && st.st_size >= 0)
        room = std::min(static_cast<std::size_t>(st.st_size) + 1, kWholeText + 1);
    text.resize(room);
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > kWholeText) break;
            text.resize(std::min(text.size() * 2, kWholeText + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            text.clear();
            return err;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    if (used > kWholeText) {
        input.truncated = true;
        const std::string_view seen(text);
        input.hasEnd = seen.find(hex_digits::kEndMarker) != std::string_view::npos ||
                       seen.find('\0') != std::string_view::npos;
    }
    return 0;
}

} // namespace tolvanhex
