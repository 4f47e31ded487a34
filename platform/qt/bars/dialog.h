// CDialogEx: a modal dialog laid out from a dialog template: caption, size and controls in
// dialog units, converted to pixels with the dialog font's average character width and height
// (a horizontal unit is a quarter of the one, a vertical unit an eighth of the other). OK
// (the default button, or Enter) ends it with IDOK; Esc and the close box with IDCANCEL.
#pragma once

#include "platform/core/resources.h"
#include "platform/core/wnd.h"

#include <string>
#include <vector>

class QDialog;
class QWidget;

class CDialogEx : public CWnd {
  public:
    CDialogEx(UINT templateId, DialogTemplate tmpl, CWnd* parent = nullptr);
    ~CDialogEx() override;
    CDialogEx(const CDialogEx&) = delete;
    CDialogEx& operator=(const CDialogEx&) = delete;

    // Runs the dialog until it ends: IDOK, IDCANCEL, or -1 when it could not be made.
    virtual int DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    const DialogTemplate& Template() const { return m_template; }
    // The dialog while DoModal runs, else null.
    QDialog* Dialog() const { return m_dialog; }
    // The dialog font's average character width and height, in pixels.
    static CSize DialogBaseUnits(const QWidget& dialog);

  private:
    bool Build(QDialog& dialog);

    UINT m_nIDTemplate;
    DialogTemplate m_template;
    CWnd* m_pParentWnd;
    QDialog* m_dialog = nullptr;
};
