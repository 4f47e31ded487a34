// CDialogEx: a modal dialog laid out from a dialog template: caption, size and controls in
// dialog units, converted to pixels with the dialog font's average character width and height
// (a horizontal unit is a quarter of the one, a vertical unit an eighth of the other). OK
// (the default button, or Enter) ends it with IDOK; Esc and the close box with IDCANCEL.
#pragma once

#include "platform/core/wnd.h"

#include <string>
#include <vector>

class QDialog;
class QWidget;

struct DialogControlSpec {
    enum class Kind { StaticIcon, StaticText, PushButton };
    Kind kind = Kind::StaticText;
    int id = -1;
    std::string text; // "&" marks an access key unless the style says SS_NOPREFIX
    UINT iconId = 0;  // the icon a static icon shows
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
};

struct DialogSpec {
    UINT id = 0;
    std::string caption;
    int cx = 0; // client size in dialog units
    int cy = 0;
    UINT style = 0;
    // "MS Shell Dlg" (or empty) stands for the system's dialog font.
    std::string fontName;
    int pointSize = 0;
    int weight = 400;
    bool italic = false;
    std::vector<DialogControlSpec> controls; // in tab order
    // Dialog units to pixels: (x, y, cx, cy, average char width, char height) to a rectangle.
    CRect (*unitsToPixels)(int, int, int, int, int, int) = nullptr;
};

class CDialogEx : public CWnd {
  public:
    CDialogEx(UINT templateId, DialogSpec spec, CWnd* parent = nullptr);
    ~CDialogEx() override;
    CDialogEx(const CDialogEx&) = delete;
    CDialogEx& operator=(const CDialogEx&) = delete;

    // Runs the dialog until it ends: IDOK, IDCANCEL, or -1 when it could not be made.
    virtual int DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    const DialogSpec& Spec() const { return m_spec; }
    // The dialog while DoModal runs, else null.
    QDialog* Dialog() const { return m_dialog; }
    // The dialog font's average character width and height, in pixels.
    static CSize DialogBaseUnits(const QWidget& dialog);

  private:
    bool Build(QDialog& dialog);

    UINT m_nIDTemplate;
    DialogSpec m_spec;
    CWnd* m_pParentWnd;
    QDialog* m_dialog = nullptr;
};

// Control styles the layout reads.
inline constexpr UINT DLG_SS_NOPREFIX = 0x80;
inline constexpr UINT DLG_BS_DEFPUSHBUTTON = 0x01;
inline constexpr UINT DLG_WS_TABSTOP = 0x00010000;
