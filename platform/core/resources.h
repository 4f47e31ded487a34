// Resource data as the shell defines it (res/): menus, accelerators, toolbar layouts, dialog
// templates. The framework looks them up by id through the table the shell registers (dialog
// templates the shell hands to its dialogs itself).
#pragma once

#include "platform/core/types.h"

#include <string>
#include <vector>

struct MenuItem {
    std::string text; // "&" marks the access key, "\t" separates the shortcut text
    UINT id = 0;      // 0 for a separator or a submenu
    bool separator = false;
    bool grayed = false;
    std::vector<MenuItem> children; // a submenu when not empty
    bool IsPopup() const { return !children.empty(); }
};

struct MenuResource {
    UINT id = 0;
    std::vector<MenuItem> items; // the top-level entries
};

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct AcceleratorEntry {
    BYTE flags = FVIRTKEY;
    UINT key = 0; // virtual-key code
    UINT command = 0;
    friend bool operator==(const AcceleratorEntry&, const AcceleratorEntry&) = default;
};

struct AcceleratorTable {
    UINT id = 0;
    std::vector<AcceleratorEntry> entries;
};

struct ToolbarResource {
    UINT id = 0;
    int buttonWidth = 16;
    int buttonHeight = 15;
    std::vector<UINT> buttons; // ID_SEPARATOR (0) for a separator
};

class IResourceTable {
  public:
    virtual ~IResourceTable() = default;
    virtual const MenuResource* FindMenu(UINT id) const = 0;
    virtual const AcceleratorTable* FindAccelerators(UINT id) const = 0;
    virtual const ToolbarResource* FindToolbar(UINT id) const = 0;
};

// Window and control style bits as the templates carry them. Kept in a namespace so that they
// never collide with the same names elsewhere.
namespace dialog_style {
inline constexpr UINT WS_POPUP = 0x80000000;
inline constexpr UINT WS_CHILD = 0x40000000;
inline constexpr UINT WS_VISIBLE = 0x10000000;
inline constexpr UINT WS_CAPTION = 0x00C00000;
inline constexpr UINT WS_SYSMENU = 0x00080000;
inline constexpr UINT WS_GROUP = 0x00020000;
inline constexpr UINT WS_TABSTOP = 0x00010000;
inline constexpr UINT DS_MODALFRAME = 0x80;
inline constexpr UINT DS_SETFONT = 0x40;
inline constexpr UINT DS_FIXEDSYS = 0x08;
inline constexpr UINT SS_LEFT = 0x00;
inline constexpr UINT SS_ICON = 0x03;
inline constexpr UINT SS_NOPREFIX = 0x80;
inline constexpr UINT BS_DEFPUSHBUTTON = 0x01;
} // namespace dialog_style

enum class DialogControlKind { StaticIcon, StaticText, PushButton };

struct DialogControl {
    DialogControlKind kind = DialogControlKind::StaticText;
    int id = -1;      // IDC_STATIC
    std::string text; // empty for an icon
    UINT iconId = 0;  // the icon group a static icon shows
    // Position and size in dialog units.
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
    UINT exStyle = 0;
    // The font the dialog asks for. "MS Shell Dlg" means the system's dialog font.
    std::string fontName;
    int pointSize = 0;
    int weight = 400;
    bool italic = false;
    int charset = 1;
    std::vector<DialogControl> controls; // in tab order
};

// Dialog units to pixels: horizontal units are a quarter, vertical units an eighth of the
// dialog font's average character width and height, rounded the way the dialog manager rounds:
// multiply first, then divide.
inline CRect DialogUnitsToPixels(int x, int y, int cx, int cy, int charWidth, int charHeight) {
    const auto px = [charWidth](int units) { return (units * charWidth + 2) / 4; };
    const auto py = [charHeight](int units) { return (units * charHeight + 4) / 8; };
    CRect r;
    r.left = px(x);
    r.top = py(y);
    r.right = r.left + px(cx);
    r.bottom = r.top + py(cy);
    return r;
}

void AfxSetResources(const IResourceTable* table);
const IResourceTable* AfxGetResources();
