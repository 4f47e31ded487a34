/*
 * Reaches the backend through one shared record of service pointers and falls back to a fixed
 * result when a pointer is null. A prompt id is turned into text by the string resolver, then
 * shown with the application's title as caption. Both the record and the resolver must be set
 * before the calls that depend on them.
 */
#include "platform/core/services.h"

#include "platform/core/app.h"

Services& AfxServices() {
    static Services services;
    return services;
}

// An index not listed here gets white, the same as COLOR_WINDOW.
COLORREF GetSysColor(int index) {
    if (AfxServices().sysColor) return AfxServices().sysColor(index);
    switch (index) {
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOW:
    default:
        return RGB(255, 255, 255);
    }
}

namespace {
StringResolver g_strings = nullptr;
}

void AfxSetStringResolver(StringResolver resolver) { g_strings = resolver; }

std::string AfxLoadString(UINT id) { return g_strings ? g_strings(id) : std::string(); }

std::string AfxGetAppTitle() {
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.empty()) return app->m_pszAppName;
    return "tolvan";
}

int AfxMessageBox(const std::string& text, UINT type, UINT) {
    // With no box service the answer is IDOK, whichever buttons type asked for.
    IMessageBoxes* boxes = AfxServices().messageBoxes;
    return boxes ? boxes->Show(text, type, AfxGetAppTitle()) : IDOK;
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    return AfxMessageBox(AfxLoadString(promptId), type, helpId);
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* defExt, const char* fileName,
                         UINT flags, const char* filter, CWnd*, UINT, BOOL) {
    m_request.open = bOpenFileDialog != FALSE;
    // A std::string must not be built from a null pointer, so null becomes empty text.
    m_request.defaultExt = defExt ? defExt : "";
    m_request.fileName = fileName ? fileName : "";
    m_request.flags = flags;
    m_request.filter = filter ? filter : "";
}

int CFileDialog::DoModal() {
    IFileDialogs* dialogs = AfxServices().fileDialogs;
    if (!dialogs) return -1;
    FileDialogResult result = dialogs->Run(m_request);
    // After a cancel m_path keeps what it held before.
    if (result.outcome == IDOK) m_path = result.path;
    return result.outcome;
}
