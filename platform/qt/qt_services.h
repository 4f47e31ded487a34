// The framework's services on Qt: modal message boxes, file dialogs, the system clipboard's
// plain text, popup menus built from menu resources, and the system colours.
#pragma once

#include "platform/core/resources.h"
#include "platform/core/services.h"

#include <QStringList>

#include <memory>

class IPrinting;
class QFileDialog;
class QMenu;
class QWidget;

// Message-box types and the buttons they give back.
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The window dialogs and menus belong to: the active window, else the main frame's.
QWidget* QtDialogParent();
// The window of a frame, told by the frame as it makes its window (null as it loses it), so
// that the services find it without knowing frames.
void QtSetFrameWindow(const CWnd* frame, QWidget* window);
// Null for a window that is no frame, or a frame without a window.
QWidget* QtFrameWindow(const CWnd* frame);

// The printing service (print/print_loader.h: Qt PrintSupport in a module loaded on first use),
// which the application backend installs beside the services here.
std::unique_ptr<IPrinting> QtMakePrinting();

class QtMessageBoxes : public IMessageBoxes {
  public:
    int Show(const std::string& text, UINT type, const std::string& caption) override;
};

// "desc|pattern|desc|pattern||" as Qt name filters: "desc (pattern pattern)".
QStringList QtNameFilters(const std::string& filter);
// Sets the dialog up as the request asks: mode, filters, default suffix, initial name and the
// existing-file and overwrite-prompt rules.
void QtConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

class QtFileDialogs : public IFileDialogs {
  public:
    FileDialogResult Run(const FileDialogRequest& request) override;
};

class QtClipboard : public IClipboard {
  public:
    bool Open() override;
    void Close() override { m_open = false; }
    bool Empty() override;
    bool SetText(std::string_view text) override;
    std::optional<std::string> GetText(std::size_t limit = kWholeText) override;

  private:
    bool m_open = false;
};

// Fills menu with the items: "&" access keys, "\t" shortcut text at the right, separators,
// submenus; a command's action carries its id. owner, when given, decides which commands are
// enabled along with the main frame's route.
void QtBuildMenu(QMenu& menu, const std::vector<MenuItem>& items, const CWnd* owner);
// The entries a popup menu resource shows: the items of its one popup, or its items.
const std::vector<MenuItem>& QtPopupItems(const MenuResource& menu);

class QtPopupMenus : public IPopupMenus {
  public:
    UINT Track(const MenuResource& menu, CPoint screen, CWnd* owner) override;
};

// COLOR_* from the application palette.
COLORREF QtSysColor(int index);
