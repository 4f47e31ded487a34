// CSafeSaveFile: replaces a file so that a failure part-way never costs the user the file they
// had. The new contents go to a fresh file beside the target, are flushed to the disk, and are
// then renamed over the target in one step; the old file stays whole until that moment.
//
// - A symbolic link is followed: the file it points at is replaced, the link stays.
// - An existing target keeps its permission bits (and its owner, where the system allows).
// - A target that exists but may not be written is refused, as an editor must not overwrite a
//   file the user protected.
// - Where the directory takes no new file but the target itself may be written, the target is
//   written in place; if that fails part-way its old contents are written back.
// - A target that is not a regular file (a device, a pipe) is written directly.
//
// Every failure leaves the reason in Error() as an errno value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CSafeSaveFile {
  public:
    CSafeSaveFile() = default;
    // An uncommitted save is abandoned: the target stays as it was.
    ~CSafeSaveFile();
    CSafeSaveFile(const CSafeSaveFile&) = delete;
    CSafeSaveFile& operator=(const CSafeSaveFile&) = delete;

    // Prepares the replacement of path; false when it cannot be written.
    bool Open(const char* path);
    // Appends all of data; false when any part of it could not be written.
    bool Write(const void* data, std::size_t size);
    // Flushes the new contents and puts them in the target's place; false when that failed,
    // in which case the target is as it was.
    bool Commit();
    // Drops the new contents; the target stays as it was.
    void Abandon();

    int Error() const { return m_error; }
    // The file being replaced, after following symbolic links.
    const std::string& Target() const { return m_target; }
    bool InPlace() const { return m_mode == Mode::InPlace || m_mode == Mode::Direct; }

  private:
    enum class Mode { Closed, Temporary, InPlace, Direct };

    bool Fail(int error);
    bool OpenInPlace();
    void RestoreInPlace();
    void CloseFd();

    Mode m_mode = Mode::Closed;
    int m_fd = -1;
    int m_error = 0;
    std::string m_target;
    std::string m_temp;
    bool m_targetExists = false;
    unsigned m_targetMode = 0;
    unsigned m_targetUid = 0;
    unsigned m_targetGid = 0;
    std::size_t m_written = 0;
    // The old contents of a target written in place, to put back if the save fails.
    bool m_haveBackup = false;
    std::vector<char> m_backup;
};
