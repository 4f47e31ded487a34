// Exceptions the framework raises: the bounds-tested arrays' invalid argument and the file
// object's failure to open. The program's own operations never throw; the framework catches
// what escapes a command and shows it (CWinApp::ReportException).
#pragma once

#include <stdexcept>
#include <string>

class CException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CInvalidArgException : public CException {
  public:
    CInvalidArgException() : CException("invalid argument: index outside the array") {}
};

class CFileException : public CException {
  public:
    CFileException(std::string path, int osError, std::string reason)
        : CException(path + ": " + reason), m_strFileName(std::move(path)), m_lOsError(osError),
          m_strReason(std::move(reason)) {}

    const std::string& FileName() const { return m_strFileName; }
    int OsError() const { return m_lOsError; }
    const std::string& Reason() const { return m_strReason; }

  private:
    std::string m_strFileName;
    int m_lOsError;
    std::string m_strReason;
};
