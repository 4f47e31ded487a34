/*
 * Holds together an application with one document at a time. File-level pointers keep the current
 * application, backend and resource table, and the functions below reach each other's objects
 * through them. Run takes the program through InitInstance, the backend's message loop and
 * ExitInstance. Opening from the command line, the file dialog or the recent list ends in the
 * template's OpenDocumentFile, which builds document and window at first use and lists a path once
 * it has opened. SetBackend must come before SetRegistryKey, and that before
 * LoadStdProfileSettings, or the stored recent files are not read.
 */
#include "platform/core/app.h"
#include "platform/core/framework_texts.h"

#include "platform/core/command_ids.h"

#include "platform/core/document.h"
#include "platform/core/exceptions.h"
#include "platform/core/frame.h"
#include "platform/core/view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace {
// None of the three is owned here: whoever sets one keeps the object alive for as long as it may
// be used.
CWinApp* g_app = nullptr;
IApplicationBackend* g_backend = nullptr;
const IResourceTable* g_resources = nullptr;
} // namespace

void AfxSetResources(const IResourceTable* table) {
    g_resources = table;
}
const IResourceTable* AfxGetResources() {
    return g_resources;
}

CWinApp* AfxGetApp() {
    return g_app;
}
CFrameWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

// Having no backend counts as success; only a backend whose OleInit returns false gives FALSE.
BOOL AfxOleInit() {
    return g_backend && !g_backend->OleInit() ? FALSE : TRUE;
}
void AfxOleTerm(BOOL) {}
void AfxEnableControlContainer(void*) {}

// ---- recent files ----------------------------------------------------------------------

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Erasing first keeps each path in the list once. With size 3 and A, B, C listed, adding B
    // gives B, A, C; adding D to that gives D, B, A, and C drops off the end.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (static_cast<int>(m_entries.size()) > m_nSize) m_entries.resize(m_nSize);
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount()) m_entries.erase(m_entries.begin() + index);
}

// Slots count from 1. Missing, empty and repeated values are skipped, so gaps close up: slots
// holding a, nothing, a, b give the list a, b.
void CRecentFileList::ReadList(ISettingsStore& store) {
    m_entries.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        char entry[64];
        std::snprintf(entry, sizeof entry, m_strEntryFormat.c_str(), i);
        auto value = store.GetString(m_strSection + "/" + entry);
        if (value && !value->empty() &&
            std::find(m_entries.begin(), m_entries.end(), *value) == m_entries.end())
            m_entries.push_back(*value);
    }
}

// Goes through every slot up to the list's size, not just the filled ones. With two entries and
// size 4, slots 1 and 2 are set and 3 and 4 removed; otherwise entries of a longer list saved
// earlier would come back at the next ReadList.
void CRecentFileList::WriteList(ISettingsStore& store) const {
    for (int i = 1; i <= m_nSize; ++i) {
        char entry[64];
        std::snprintf(entry, sizeof entry, m_strEntryFormat.c_str(), i);
        const std::string key = m_strSection + "/" + entry;
        if (i <= GetCount())
            store.SetString(key, m_entries[i - 1]);
        else
            store.Remove(key);
    }
}

// ---- document template -------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT resId, DocMaker doc, FrameMaker frame, ViewMaker view)
    : m_nResId(resId), m_makeDoc(std::move(doc)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    CloseAllDocuments();
}

void CSingleDocTemplate::CloseAllDocuments() {
    // The frame (and the view in it) goes before the document it shows.
    if (m_frame) m_frame->DestroyWindow();
    // Cleared while m_frame still holds the address to compare with; after the reset the
    // application would point at a deleted window. A main window that is not this frame is left
    // alone.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == m_frame.get())
        app->m_pMainWnd = nullptr;
    m_frame.reset();
    m_doc.reset();
}

// Returns null when the document refuses the path, but the document and frame then stay and the
// next call reuses them. Only a failure while building them takes them down again. Exceptions from
// the document pass through to the caller.
CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    if (!m_doc) {
        m_doc = m_makeDoc ? m_makeDoc() : nullptr;
        if (!m_doc) return nullptr;
        m_frame = m_makeFrame ? m_makeFrame() : nullptr;
        if (!m_frame) {
            // m_doc alone tells whether the pair has been built, so a document without a frame
            // must not stay: the next call would skip the building and use a null m_frame.
            m_doc.reset();
            return nullptr;
        }
        CCreateContext context{m_doc.get(), m_makeView};
        // Set before LoadFrame, so that code running inside it already finds the window through
        // AfxGetMainWnd. If LoadFrame fails, CloseAllDocuments takes the pointer back.
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = m_frame.get();
        if (!m_frame->LoadFrame(m_nResId, 0, nullptr, &context)) {
            CloseAllDocuments();
            return nullptr;
        }
    }
    if (path) {
        if (!m_doc->OnOpenDocument(path)) return nullptr;
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
    } else if (!m_doc->OnNewDocument()) {
        return nullptr;
    }
    if (makeVisible) m_frame->ActivateFrame();
    return m_doc.get();
}

// ---- context menus -----------------------------------------------------------------------

BOOL CContextMenuManager::AddMenu(const std::string& name, UINT resId) {
    const IResourceTable* res = AfxGetResources();
    const MenuResource* menu = res ? res->FindMenu(resId) : nullptr;
    if (!menu) return FALSE;
    for (auto& e : m_menus)
        if (e.resId == resId) {
            // Registering an id again changes its name only; the menu stays, so one replaced
            // through SetMenu is not overwritten by the resource.
            e.name = name;
            return TRUE;
        }
    m_menus.push_back({name, resId, *menu});
    return TRUE;
}

// The result points into m_menus: an AddMenu that adds an entry may move it, and SetMenu changes
// what it shows.
const MenuResource* CContextMenuManager::GetMenuById(UINT resId) const {
    for (const auto& e : m_menus)
        if (e.resId == resId) return &e.menu;
    return nullptr;
}

// An id that was never added is ignored. AddMenu keeps ids unique, so the menu is moved from at
// most once.
void CContextMenuManager::SetMenu(UINT resId, MenuResource menu) {
    for (auto& e : m_menus)
        if (e.resId == resId) e.menu = std::move(menu);
}

std::vector<std::pair<std::string, UINT>> CContextMenuManager::Names() const {
    std::vector<std::pair<std::string, UINT>> names;
    for (const auto& e : m_menus)
        names.emplace_back(e.name, e.resId);
    return names;
}

// Returns 0 when the menu is unknown, there is no popup service or Track gives 0. Any other
// command is returned whether or not something handled it. With ownMessage the owner is asked
// first, and the main window only gets what the owner does not bind.
UINT CContextMenuManager::ShowPopupMenu(UINT resId, int x, int y, CWnd* owner, BOOL ownMessage,
                                        BOOL) {
    const MenuResource* menu = GetMenuById(resId);
    IPopupMenus* popups = AfxServices().popupMenus;
    if (!menu || !popups) return 0;
    const UINT command = popups->Track(*menu, CPoint{x, y}, owner);
    if (command == 0) return 0;
    if (ownMessage && owner) {
        if (!owner->OnCmdMsg(command))
            if (CFrameWnd* frame = AfxGetMainWnd()) frame->RouteCommand(command);
    } else if (CFrameWnd* frame = AfxGetMainWnd()) {
        frame->RouteCommand(command);
    }
    return command;
}

// ---- application ---------------------------------------------------------------------------

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "") {
    // The application constructed last is the one AfxGetApp returns.
    g_app = this;
}

CWinApp::~CWinApp() {
    // Done here, not left to the members' own destruction, because closing the documents looks up
    // the application through g_app, which is cleared next. The test there spares a different
    // application that has since taken the place.
    m_template.reset();
    if (g_app == this) g_app = nullptr;
}

void CWinApp::SetBackend(IApplicationBackend* backend) {
    g_backend = backend;
}
IApplicationBackend* CWinApp::Backend() {
    return g_backend;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

// ExitInstance runs even after a failed InitInstance, but the result is then 1 whatever it
// returns. Otherwise a non-zero loop code wins: loop 3 and exit 0 give 3, loop 0 and exit 2 give
// 2.
int CWinApp::Run() {
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    const int code = g_backend ? g_backend->RunMessageLoop() : 0;
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> tmpl) {
    m_template = std::move(tmpl);
}

// The first non-empty argument becomes the file to open and the rest are ignored: "", "a.hex",
// "b.hex" opens a.hex. With none, info keeps its default, FileNew. The program's own name must not
// be in m_args, or it would be taken for the file.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    info = CCommandLineInfo{};
    for (const auto& arg : m_args) {
        if (arg.empty()) continue;
        info.m_strFileName = arg;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        break;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    if (!m_template) return FALSE;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return m_template->OpenDocumentFile(nullptr) ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        // The window comes up first, so that a message about the file has a parent.
        if (!m_template->OpenDocumentFile(nullptr)) return FALSE;
        try {
            m_template->OpenDocumentFile(info.m_strFileName.c_str());
        } catch (const std::exception& e) {
            ReportException(e);
        }
        // TRUE even if the file could not be opened: the window with its new document is up, and
        // the program goes on with that.
        return TRUE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

void CWinApp::SetRegistryKey(const char* company) {
    m_pszRegistryKey = company ? company : "";
    if (g_backend) m_pSettings = g_backend->OpenSettings(m_pszRegistryKey, AfxGetAppTitle());
}

// With 0 no list is made, so users of m_pRecentFileList must test it for null. A further call
// replaces the list by a fresh one read from the store.
void CWinApp::LoadStdProfileSettings(UINT maxMru) {
    if (maxMru == 0) return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List",
                                                          "File%d", static_cast<int>(maxMru));
    if (m_pSettings) m_pRecentFileList->ReadList(*m_pSettings);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList && m_pSettings && m_pSettings->IsWritable()) {
        m_pRecentFileList->WriteList(*m_pSettings);
        m_pSettings->Sync();
    }
}

namespace {

// The path from the root: the current folder before a relative one, without "." names and
// empty ones. Empty when the current folder cannot be read. Plain string work, not
// std::filesystem, whose code start-up would otherwise page in for this one call.
std::string AbsoluteWithoutDots(const std::string& path) {
    std::string full;
    // Needs a non-empty path, which AddToRecentFileList makes sure of.
    if (path.front() != '/') {
        // Given a null buffer, getcwd allocates one of the right length, which has to be freed
        // here.
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) return {};
        full = cwd;
        std::free(cwd);
        full += '/';
    }
    full += path;
    std::string clean;
    // Cuts at each slash and puts one before every part kept: "/home/u/./a//b.hex" becomes
    // "/home/u/a/b.hex". The last part ends at full.size(), which moves at one past it and ends
    // the loop.
    for (std::size_t at = 0; at <= full.size();) {
        std::size_t end = full.find('/', at);
        if (end == std::string::npos) end = full.size();
        const std::string_view part(full.data() + at, end - at);
        if (!part.empty() && part != ".") {
            clean += '/';
            clean += part;
        }
        at = end + 1;
    }
    // A path of slashes and dots alone is the root. It must not come back empty, since empty tells
    // the caller that the current folder could not be read.
    return clean.empty() ? std::string("/") : clean;
}

} // namespace

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (!m_pRecentFileList || path.empty()) return;
    // The list is used from any folder later: a name relative to this one would find nothing
    // there, or another file. "." names go; ".." stays, since a link may lie before it.
    const std::string clean = AbsoluteWithoutDots(path);
    // Without a current folder the path is listed as it was given.
    m_pRecentFileList->Add(clean.empty() ? path : clean);
}

void CWinApp::ReportException(const std::exception& e) {
    if (const auto* fe = dynamic_cast<const CFileException*>(&e)) {
        AfxMessageBox(texts::kCannotOpenFileOpen + fe->FileName() + texts::kCannotOpenFileReason +
                      fe->Reason() + texts::kCannotOpenFileClose);
        return;
    }
    AfxMessageBox(std::string(texts::kOperationFailed) + e.what());
}

void CWinApp::OnFileNew() {
    if (m_template) m_template->OpenDocumentFile(nullptr);
}

// Catches nothing: an exception from opening the file goes on to whoever ran the command.
void CWinApp::OnFileOpen() {
    CFileDialog dlg(TRUE);
    if (dlg.DoModal() == IDOK && m_template)
        m_template->OpenDocumentFile(dlg.GetPathName().c_str());
}

void CWinApp::OnFilePrintSetup() {
    if (IPrinting* printing = CView::GetPrinting()) printing->ShowPrintSetup();
}

void CWinApp::OnAppExit() {
    if (g_backend) g_backend->Quit();
}

void CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList || !m_template) return;
    // An id below the first command wraps round in the unsigned subtraction and turns negative in
    // the cast, so the range test refuses it. With a first id of 100, 102 is index 2 and 99 is
    // index -1.
    const int index = static_cast<int>(id - m_pRecentFileList->FirstCommand());
    if (index < 0 || index >= m_pRecentFileList->GetCount()) return;
    // A copy, because a successful open reorders the entries.
    const std::string path = (*m_pRecentFileList)[index];
    // A file the reader refuses stays listed (its message says why); one that cannot be
    // opened at all leaves the list.
    try {
        m_template->OpenDocumentFile(path.c_str());
    } catch (const CFileException& e) {
        // The index still names the failed file, as the list is only reordered after a successful
        // open. Exceptions of other types leave the entry in place and pass on to the caller.
        m_pRecentFileList->Remove(index);
        ReportException(e);
    }
}

CWinAppEx::CWinAppEx(BOOL resourceSmartUpdate, const char* appName)
    : CWinApp(appName), m_bResourceSmartUpdate(resourceSmartUpdate) {}

BOOL CWinAppEx::InitContextMenuManager() {
    // A second call keeps the manager and the menus already registered in it.
    if (!m_pContextMenuManager) m_pContextMenuManager = std::make_unique<CContextMenuManager>();
    return TRUE;
}
// The keyboard and tooltip managers have nothing to start: the bars read keys and tips from
// the command catalogue.
BOOL CWinAppEx::InitKeyboardManager() {
    return TRUE;
}
BOOL CWinAppEx::InitTooltipManager() {
    return TRUE;
}

void CWinAppEx::PreLoadState() {}

void CWinAppEx::LoadState() {
    if (m_bStateLoaded) return;
    // Set before the hook runs, so a PreLoadState that leads back here does not run again.
    m_bStateLoaded = true;
    PreLoadState();
}
