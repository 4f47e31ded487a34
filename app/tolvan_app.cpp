#include "app/tolvan_app.h"

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "doc/tolvan_doc.h"
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/bars/resource_images.h"
#include "res/images.h"
#include "res/resources.h"
#include "view/tolvan_view.h"

#include <QMainWindow>

#include <memory>

namespace {

inline constexpr UINT kMainFrameResource = 128;
inline constexpr UINT kOleInitFailed = 100;
inline constexpr UINT kEditMenuName = 306;
inline constexpr UINT kEditPopupMenu = 119;
inline constexpr unsigned long kRestartAllAspects = 0x3F;
inline constexpr const char* kCompanyKey = "应用程序向导生成的本地应用程序";

} // namespace

CtolvanApp::CtolvanApp() : CWinAppEx(TRUE) {
    m_bHighColorToolbar = TRUE;
    // Restart, recovery, autosave at restart and at an interval, reopening and restoring:
    // there is no restart manager on this system, so the flags are kept and nothing reads them.
    m_dwRestartManagerSupportFlags = kRestartAllAspects;
    SetAppID("tolvan.AppID.NoVersion");

    BindCommand(ID_APP_ABOUT, [this] { OnAbout(); });
    BindCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    BindCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    BindCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    // The framework's own commands of the File menu: the recent files and Exit.
    BindCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST,
                     [this](UINT id) { OnOpenRecentFile(id); });
    BindCommand(ID_APP_EXIT, [this] { OnAppExit(); });

    // Where the frame, the bars and the dialogs find their bitmaps and icons.
    QtSetImageSources({&ResourceToolbarBitmap, &ResourceIcon});
}

BOOL CtolvanApp::InitInstance() {
    // 1. Common controls: Qt's widgets need no registration of window classes.
    // 2. The base's own start-up.
    CWinAppEx::InitInstance();

    // 3. OLE.
    if (!AfxOleInit()) {
        AfxMessageBox(kOleInitFailed, MB_OK, static_cast<UINT>(-1));
        return FALSE;
    }
    // 4. No OLE controls are hosted; the call stays for the order's sake.
    AfxEnableControlContainer(nullptr);
    // 5. No per-document thumbnails or tabs on the taskbar.
    EnableTaskbarInteraction(FALSE);
    // 6. and 7. The settings store and the recent-file list in it.
    SetRegistryKey(kCompanyKey);
    LoadStdProfileSettings(5);
    // 8. The managers of context menus, keyboard shortcuts and tooltips.
    InitContextMenuManager();
    InitKeyboardManager();
    InitTooltipManager();
    // 9. Tooltips take the look of the style in use; there are no parameters to hand over.

    // 10. The one document template.
    auto tmpl = std::make_unique<CSingleDocTemplate>(
        kMainFrameResource, [] { return std::make_unique<CtolvanDoc>(); },
        [] { return std::make_unique<CMainFrame>(); },
        [] { return std::make_unique<CtolvanView>(); });
    AddDocTemplate(std::move(tmpl));

    // 11. The command line: a new document, or the file it names.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    // 12. The main window, shown and painted.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
    }
    return TRUE;
}

int CtolvanApp::ExitInstance() {
    AfxOleTerm(FALSE);
    return CWinAppEx::ExitInstance();
}

void CtolvanApp::PreLoadState() {
    const std::string name = AfxLoadString(kEditMenuName);
    if (CContextMenuManager* menus = GetContextMenuManager()) menus->AddMenu(name, kEditPopupMenu);
}

void CtolvanApp::OnAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CtolvanApp::OnAppExit() {
    // Exit closes the main window as its close box does; that ends the program.
    if (auto* frame = dynamic_cast<CFrameWndEx*>(m_pMainWnd); frame && frame->MainWindow()) {
        frame->MainWindow()->close();
        return;
    }
    CWinAppEx::OnAppExit();
}
