// Reading the file a command works on: a path opened for reading only, or "-" for standard
// input. Pipes, FIFOs and terminals are read until they end, as a regular file is.
#pragma once

#include <string>
#include <unistd.h>

namespace tolvanhex {

// How a command's input is named in its messages: the path, or "(standard input)" for "-".
std::string DisplayName(const std::string& path);

struct Input {
    std::string text; // the bytes read; std::string keeps a NUL after them
    // The text stops short of the input's end: more than the editor reads was there. The text
    // then ends at its first end record (or NUL) if one was found within the limit.
    bool truncated = false;
    bool hasEnd = false; // with truncated: the end record or a NUL lies within the text
};

// A descriptor closed when it goes, if it is owned: by default every one but standard input
// (0), which "-" names and the process keeps.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : Descriptor(fd, fd != 0) {}
    Descriptor(int fd, bool own) : m_fd(fd), m_own(own) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        Close();
        m_fd = fd;
        m_own = fd != 0;
    }

  private:
    void Close() {
        if (m_own && m_fd >= 0) ::close(m_fd);
    }

    int m_fd = -1;
    bool m_own = false;
};

// fd itself, or a copy of it at 3 or above in its place (-1 with errno if none can be had): a
// file of the tool's own never stands in for a standard input, output or error that was closed
// when the tool started, where "-" would read it or what goes to standard output be written
// into it.
int KeepOffTheStandardDescriptors(int fd);

// Opens path ("-": standard input, descriptor 0) for reading as a stream. 0, or the errno
// that stopped it (EISDIR for a folder). A descriptor other than 0 is the caller's to close.
int OpenForReading(const std::string& path, int& fd);

// Reads path ("-": standard input). 0, or the errno that stopped it; opening failures and
// reading failures are told apart by opened.
int ReadInput(const std::string& path, Input& input, bool& opened);

} // namespace tolvanhex
