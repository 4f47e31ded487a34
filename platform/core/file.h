// CFile: a regular file opened by path and mode, closed when the object goes. Opening raises
// CFileException (path and reason) when the file cannot be opened, and refuses anything but a
// regular file (a folder with EISDIR; a pipe, a device or a socket with kNotRegularFile) without
// waiting on it.
#pragma once

#include "platform/core/types.h"

#include <cerrno>
#include <cstdint>
#include <string>

// The error of a path that names a pipe, a device or a socket where a regular file is wanted.
inline constexpr int kNotRegularFile = EOPNOTSUPP;

class CFile {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
    };

    CFile(const char* path, UINT flags);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    std::uint64_t GetLength() const;
    // Reads up to count bytes; returns how many were read (short only at the end of the file).
    UINT Read(void* buffer, UINT count);
    void Close();

  private:
    int m_fd = -1;
    std::string m_path;
};

// open(2) of a path in the system's spelling, with the flags (and mode, for a new file): a path
// longer than the system takes whole (PATH_MAX) is opened from the folder that holds its last
// name, reached one name at a time, as a save walks it. The descriptor, or -1 with errno set.
int OpenPath(const std::string& systemPath, int flags, unsigned mode = 0);

// The reason text of an OS error, in the user's language of the program.
std::string DescribeFileError(int osError);
