// A command's output, gathered into a fixed buffer and handed on in whole chunks: to a
// descriptor (standard output) or to a safe save's Write.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class CSafeSaveFile;

namespace tolvanhex {

// A file of no name in TMPDIR (or /tmp), read and written: what a command keeps until it is
// known to be whole, or a pipe's text for a second reading. The descriptor (never 0, 1 or 2,
// though one of them was closed), or -1 with errno.
int UnnamedTempFile();

class Output {
  public:
    explicit Output(int fd);
    explicit Output(CSafeSaveFile& file);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Each is false once a write has failed (Error() says why); nothing is written after that.
    bool Put(const void* data, std::size_t size);
    bool Put(std::string_view text) { return Put(text.data(), text.size()); }
    bool Flush();
    int Error() const { return m_error; }

    static constexpr std::size_t kSize = std::size_t{64} << 10;

  private:
    bool Send(const void* data, std::size_t size);

    int m_fd = -1;
    CSafeSaveFile* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    int m_error = 0;
};

} // namespace tolvanhex
