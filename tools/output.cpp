/*
 * Put copies into m_buffer and calls Flush when the next piece would not fit; both end in Send,
 * the one place that writes and sets m_error. The destructor does not flush, so a caller ends with
 * Flush and checks its result.
 */
#include "tools/output.h"

#include "platform/core/safe_save.h"
#include "tools/input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tolvanhex {

int UnnamedTempFile() {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return KeepOffTheStandardDescriptors(fd);
    std::string name = std::string(dir) + "/tolvanhex-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Unlinking at once while the descriptor stays open leaves a nameless file, as O_TMPFILE
    // gives: its space is freed when the last descriptor closes.
    if (fd >= 0) ::unlink(name.c_str());
    return KeepOffTheStandardDescriptors(fd);
}

Output::Output(int fd) : m_fd(fd), m_buffer(new char[kSize]) {}

Output::Output(CSafeSaveFile& file) : m_file(&file), m_buffer(new char[kSize]) {}

Output::~Output() = default;

bool Output::Send(const void* data, std::size_t size) {
    if (m_error) return false;
    if (m_file) {
        if (!m_file->Write(data, size)) m_error = m_file->Error() ? m_file->Error() : EIO;
    } else {
        m_error = WriteFully(m_fd, data, size);
    }
    return m_error == 0;
}

bool Output::Put(const void* data, std::size_t size) {
    if (m_error) return false;
    // With 65,000 bytes held, 1,000 more would pass 65,536: the held ones go out first, which
    // keeps the order.
    if (m_used + size > kSize) {
        if (!Flush()) return false;
        if (size >= kSize) return Send(data, size);
    }
    std::memcpy(m_buffer.get() + m_used, data, size);
    m_used += size;
    return true;
}

bool Output::Flush() {
    if (m_used == 0) return m_error == 0;
    const std::size_t n = m_used;
    m_used = 0;
    return Send(m_buffer.get(), n);
}

} // namespace tolvanhex
