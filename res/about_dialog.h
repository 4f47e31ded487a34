// Dialog templates as data: the About box. The shell lays the dialog out from these values,
// converting dialog units to pixels with the dialog font's average character size.
#pragma once

#include "platform/core/types.h"
#include "res/resource_ids.h"

#include <string>
#include <vector>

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
    int id = IDC_STATIC;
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

// Dialog 100, the About box.
const DialogTemplate& AboutDialogTemplate();

// The template with that id, or nullptr.
const DialogTemplate* FindDialogTemplate(UINT id);

// Dialog units to pixels: horizontal units are a quarter, vertical units an eighth of the
// dialog font's average character width and height.
CRect DialogUnitsToPixels(int x, int y, int cx, int cy, int charWidth, int charHeight);
