// CtolvanApp: the program's one application object. It brings the framework up in a fixed
// order, registers the one document template (document, main frame, view), acts on the
// command line, shows the main window, and shuts OLE support down at the end.
#pragma once

#include "platform/core/app.h"

class CtolvanApp : public CWinAppEx {
  public:
    CtolvanApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    void PreLoadState() override;

    void OnAbout();
    // The framework's Exit, by way of the main window's closing.
    void OnAppExit();

    // The main frame loads the 24-bit toolbar images rather than the 16-colour ones.
    BOOL m_bHighColorToolbar = TRUE;
};
