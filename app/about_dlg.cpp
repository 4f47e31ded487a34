#include "app/about_dlg.h"

#include "res/about_dialog.h"

DialogSpec DialogSpecFromTemplate(const DialogTemplate& tmpl) {
    DialogSpec spec;
    spec.id = tmpl.id;
    spec.caption = tmpl.caption;
    spec.cx = tmpl.cx;
    spec.cy = tmpl.cy;
    spec.style = tmpl.style;
    spec.fontName = tmpl.fontName;
    spec.pointSize = tmpl.pointSize;
    spec.weight = tmpl.weight;
    spec.italic = tmpl.italic;
    spec.unitsToPixels = &DialogUnitsToPixels;
    for (const DialogControl& c : tmpl.controls) {
        DialogControlSpec control;
        switch (c.kind) {
        case DialogControlKind::StaticIcon:
            control.kind = DialogControlSpec::Kind::StaticIcon;
            break;
        case DialogControlKind::StaticText:
            control.kind = DialogControlSpec::Kind::StaticText;
            break;
        case DialogControlKind::PushButton:
            control.kind = DialogControlSpec::Kind::PushButton;
            break;
        }
        control.id = c.id;
        control.text = c.text;
        control.iconId = c.iconId;
        control.x = c.x;
        control.y = c.y;
        control.cx = c.cx;
        control.cy = c.cy;
        control.style = c.style;
        spec.controls.push_back(control);
    }
    return spec;
}

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX, DialogSpecFromTemplate(AboutDialogTemplate())) {}
