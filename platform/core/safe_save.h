// CSafeSaveFile: replaces a file so that a failure part-way never costs the user the file they
// had. The new contents go to a fresh file beside the target, are flushed to the disk, and are
// then renamed over the target in one step; the old file stays whole until that moment. There
// is no other way to save: where no such file can be made beside the target (a folder that
// takes no new file, a full disk, no inode left), or it cannot be written whole and synced, the
// save fails and the target is not touched.
//
// - The path is walked one name at a time from an open folder, and the temporary file is made
//   and renamed relative to the target's folder, so any path the target can have works.
// - A symbolic link is followed: the file it points at is replaced, the link stays. In a
//   sticky folder that anyone may write (/tmp), a link is followed only when it belongs to the
//   user or to the folder's owner, as the kernel's protected_symlinks does: a link another user
//   planted there must not make a save replace one of the user's files.
// - A target that exists must be a regular file: a device, a pipe or a socket is refused and
//   never opened.
// - A target without any write permission bit is refused for every user, root included; so is
//   one the user may not write. An editor must not overwrite a file the user protected.
// - An existing target keeps its owner, group, permission bits and extended attributes (its
//   POSIX ACL included) where the system allows. Whatever cannot be carried over is given up
//   towards less access, never more: the save still succeeds, but nobody gains a permission,
//   and AttributesGivenUp() names what was lost (an attribute of a file the user may not read,
//   one the user may not set).
// - Temporary files of earlier saves of the same target that were killed part-way (the user's
//   own, older than a minute) are removed before a new one is made. A temporary file's name
//   starts with the target's name (its first 200 bytes, then a hash of the whole name when it
//   is longer), so only the same target's leftovers are ever taken for its own.
// - SIGHUP, SIGINT and SIGTERM that arrive while a temporary file exists remove it before the
//   program ends of the signal as it would have; a signal the program ignores or handles
//   itself is left to it, and outside a save nothing is changed.
// - A file-size limit makes the write fail with EFBIG: SIGXFSZ is ignored while writing, so it
//   cannot end the program and take the user's unsaved edits with it.
//
// Every failure leaves the reason in Error() as an errno value (kNotRegularFile of file.h for a
// target that is no regular file), and removes the temporary file.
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

    // Prepares the replacement of path; false when it cannot be replaced.
    bool Open(const char* path);
    // Appends all of data; false when any part of it could not be written.
    bool Write(const void* data, std::size_t size);
    // Flushes the new contents and puts them in the target's place; false when that failed,
    // in which case the target is as it was.
    bool Commit();
    // Drops the new contents; the target stays as it was.
    void Abandon();

    int Error() const { return m_error; }
    // The temporary file's descriptor between Open and Commit, else -1: for a writer that
    // only takes a file name, "/proc/self/fd/" and this number name the temporary file.
    int Descriptor() const { return m_fd; }
    // The file being replaced, after following symbolic links.
    const std::string& Target() const { return m_target; }
    // After a Commit that replaced a file: the names of its extended attributes that the new
    // file does not have (one that could not be read, or not be set, its ACL included); empty
    // when everything was carried over.
    const std::vector<std::string>& AttributesGivenUp() const { return m_givenUp; }

  private:
    bool Fail(int error);
    int MakeTemporary(const std::string& name, unsigned mode);
    void Unlist();
    void CarryAttributes(unsigned& mode);
    void CloseAll();

    int m_dir = -1;             // the target's folder
    int m_fd = -1;              // the temporary file, while open
    int m_old = -1;             // the old target, read for its attributes
    bool m_oldReadable = false; // m_old may be read (else it only names the file)
    int m_error = 0;
    std::string m_target; // as shown to the user
    std::string m_name;   // the target's name in m_dir
    std::string m_temp;   // the temporary file's name in m_dir, while it exists
    int m_slot = -1;      // where a signal handler finds m_temp, while it is listed there
    bool m_targetExists = false;
    unsigned m_targetMode = 0;
    unsigned m_targetUid = 0;
    unsigned m_targetGid = 0;
    std::vector<std::string> m_givenUp;
};

// Writes all of data to the descriptor, going on after interrupted and partial writes; 0, or
// the errno of the write that failed.
int WriteFully(int fd, const void* data, std::size_t size);
