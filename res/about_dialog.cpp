/*
 * Describes the About box as plain data and hands it out by id. MakeAboutDialog fills in the
 * frame, the icon, two lines of text and the OK button; AboutDialogTemplate runs it on the first
 * call and keeps the one result, and FindDialogTemplate gives out the address of that same object.
 */
#include "res/about_dialog.h"

namespace {

DialogTemplate MakeAboutDialog() {
    using namespace dialog_style;
    DialogTemplate dlg;
    dlg.id = IDD_ABOUTBOX;
    dlg.caption = "关于 tolvan";
    dlg.x = 0;
    dlg.y = 0;
    dlg.cx = 170;
    dlg.cy = 62;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    dlg.exStyle = 0;
    dlg.fontName = "MS Shell Dlg";
    dlg.pointSize = 9;
    dlg.weight = 400;
    dlg.italic = false;
    dlg.charset = 1;

    DialogControl icon;
    icon.kind = DialogControlKind::StaticIcon;
    icon.id = IDC_STATIC;
    icon.iconId = IDR_MAINFRAME;
    icon.x = 14;
    icon.y = 14;
    icon.cx = 20;
    icon.cy = 20;
    icon.style = WS_CHILD | WS_VISIBLE | SS_ICON;

    DialogControl name;
    name.kind = DialogControlKind::StaticText;
    name.id = IDC_STATIC;
    name.text = "tolvan，1.1 版";
    name.x = 42;
    name.y = 14;
    name.cx = 114;
    name.cy = 8;
    name.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;

    DialogControl notice;
    notice.kind = DialogControlKind::StaticText;
    notice.id = IDC_STATIC;
    notice.text = "版权所有 (C) 2026";
    notice.x = 42;
    notice.y = 26;
    notice.cx = 114;
    notice.cy = 8;
    notice.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

    // The right edge is 113 + 50 = 163 and the bottom edge 41 + 14 = 55, which leaves 7 units to
    // the dialog's 170 by 62 both ways.
    DialogControl ok;
    ok.kind = DialogControlKind::PushButton;
    ok.id = IDOK;
    ok.text = "确定";
    ok.x = 113;
    ok.y = 41;
    ok.cx = 50;
    ok.cy = 14;
    ok.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON;

    dlg.controls = {icon, name, notice, ok};
    return dlg;
}

} // namespace

const DialogTemplate& AboutDialogTemplate() {
    // Lives until the program ends, so callers may keep the reference or the pointer.
    static const DialogTemplate dlg = MakeAboutDialog();
    return dlg;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    return id == IDD_ABOUTBOX ? &AboutDialogTemplate() : nullptr;
}
