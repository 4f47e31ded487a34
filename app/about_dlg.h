// CAboutDlg: the About box, dialog template 100: the application icon, "tolvan，1.1 版", the
// legal line and the OK button. It adds nothing to the framework's dialog: OK, Esc and the
// close box end it.
#pragma once

#include "platform/qt/bars/dialog.h"

class CAboutDlg : public CDialogEx {
  public:
    CAboutDlg();
};
