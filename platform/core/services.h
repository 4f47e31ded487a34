// The services a backend provides to the framework: message boxes, file dialogs, the
// clipboard, the settings store, popup menus, printing and the system colours. The Qt backend
// (platform/qt) and the testing backend (platform/testing) each install one set; code above
// the framework reaches them only through the framework's own calls (AfxMessageBox,
// CFileDialog, CWnd::OpenClipboard, ...).
#pragma once

#include "platform/core/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CWnd;
struct MenuResource;

// File-dialog flags a request carries. The Qt dialogs act on OVERWRITEPROMPT and
// FILEMUSTEXIST; the others describe what the program asks for and cost nothing here (a
// dialog never changes the working directory, and there is no read-only box).
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr UINT OFN_HIDEREADONLY = 0x00000004;
inline constexpr UINT OFN_NOCHANGEDIR = 0x00000008;
inline constexpr UINT OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr UINT OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogRequest {
    bool open = true;
    std::string defaultExt;
    std::string fileName;
    UINT flags = 0;
    std::string filter; // "desc|pattern|desc|pattern||"
};

struct FileDialogResult {
    int outcome = IDCANCEL; // IDOK, IDCANCEL or any other value when the dialog failed
    std::string path;
};

class IMessageBoxes {
  public:
    virtual ~IMessageBoxes() = default;
    // Shows a modal box with the text, the buttons of type and the caption; returns the button.
    virtual int Show(const std::string& text, UINT type, const std::string& caption) = 0;
};

class IFileDialogs {
  public:
    virtual ~IFileDialogs() = default;
    virtual FileDialogResult Run(const FileDialogRequest& request) = 0;
};

// Plain-text clipboard, opened and closed within one command.
class IClipboard {
  public:
    virtual ~IClipboard() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool Empty() = 0;
    // Replaces the clipboard's text; false when the block cannot be placed.
    virtual bool SetText(std::string_view text) = 0;
    // The clipboard's text up to its first NUL, at most its first limit bytes, or nothing when
    // it holds no text. A backend reads no more of a large clipboard than it returns where
    // its system lets it.
    virtual std::optional<std::string> GetText(std::size_t limit = kWholeText) = 0;
    static constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);
};

// Settings in the user's store, keyed by "section/entry" under the company and application.
class ISettingsStore {
  public:
    virtual ~ISettingsStore() = default;
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual bool IsWritable() = 0;
    virtual void Sync() = 0;
};

class IPopupMenus {
  public:
    virtual ~IPopupMenus() = default;
    // Shows the menu at the screen point; returns the chosen command, or 0.
    virtual UINT Track(const MenuResource& menu, CPoint screen, CWnd* owner) = 0;
};

struct Services {
    IMessageBoxes* messageBoxes = nullptr;
    IFileDialogs* fileDialogs = nullptr;
    IClipboard* clipboard = nullptr;
    ISettingsStore* settings = nullptr;
    IPopupMenus* popupMenus = nullptr;
    // System colours by COLOR_* index; null gives the classic defaults.
    COLORREF (*sysColor)(int index) = nullptr;
};

// The installed services. A backend installs its own set before the application starts.
Services& AfxServices();

COLORREF GetSysColor(int index);

// The application's title, used as every message box's caption.
std::string AfxGetAppTitle();

int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// Shows the string of the string table with that id.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The string table: the shell registers its resolver at start-up.
using StringResolver = std::string (*)(UINT id);
void AfxSetStringResolver(StringResolver resolver);
std::string AfxLoadString(UINT id);

class CFileDialog {
  public:
    CFileDialog(BOOL bOpenFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                UINT flags = 0, const char* filter = nullptr, CWnd* parent = nullptr,
                UINT structSize = 0, BOOL vistaStyle = TRUE);
    int DoModal();
    std::string GetPathName() const { return m_path; }

  private:
    FileDialogRequest m_request;
    std::string m_path;
};
