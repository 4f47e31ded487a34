// The application object and its helpers: the single-document template that makes the
// document, the frame and the view in that order; the command line; the recent-file list;
// the context-menu manager; and the hooks through which a backend runs the message loop.
#pragma once

#include "platform/core/cmd_target.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CFrameWnd;
class CView;
class CWnd;

// What the application needs from a backend beyond the services.
class IApplicationBackend {
  public:
    virtual ~IApplicationBackend() = default;
    virtual bool OleInit() { return true; }
    // Runs the message loop until the main window closes; returns the exit code.
    virtual int RunMessageLoop() = 0;
    virtual void Quit() = 0;
    // The settings store for company and application; null when none can be had.
    virtual ISettingsStore* OpenSettings(const std::string& company, const std::string& app) = 0;
};

class CRecentFileList {
  public:
    CRecentFileList(UINT firstId, std::string section, std::string entryFormat, int size)
        : m_nFirstId(firstId), m_strSection(std::move(section)),
          m_strEntryFormat(std::move(entryFormat)), m_nSize(size) {}
    void Add(const std::string& path); // to the front; an existing entry moves there
    void Remove(int index);
    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::string& operator[](int index) const { return m_entries.at(index); }
    UINT FirstCommand() const { return m_nFirstId; }
    void ReadList(ISettingsStore& store);
    void WriteList(ISettingsStore& store) const;

  private:
    UINT m_nFirstId;
    std::string m_strSection;
    std::string m_strEntryFormat;
    int m_nSize;
    std::vector<std::string> m_entries;
};

class CCommandLineInfo {
  public:
    enum Shell { FileNew, FileOpen, FileNothing };
    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CSingleDocTemplate {
  public:
    using DocMaker = std::function<std::unique_ptr<CDocument>()>;
    using FrameMaker = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewMaker = std::function<std::unique_ptr<CView>()>;

    CSingleDocTemplate(UINT resId, DocMaker doc, FrameMaker frame, ViewMaker view);
    ~CSingleDocTemplate();

    // Path null: the new-document command. Otherwise the framework's open path. The first
    // call makes the document, then the frame (with the view); later calls reuse them.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
    CDocument* GetDocument() const { return m_doc.get(); }
    void CloseAllDocuments();

  private:
    UINT m_nResId;
    DocMaker m_makeDoc;
    FrameMaker m_makeFrame;
    ViewMaker m_makeView;
    std::unique_ptr<CDocument> m_doc;
    std::unique_ptr<CFrameWnd> m_frame;
};

class CContextMenuManager {
  public:
    BOOL AddMenu(const std::string& name, UINT resId);
    // Shows popup resId at the screen point; the chosen command goes to owner when
    // ownMessage is set, otherwise along the main window's command route.
    UINT ShowPopupMenu(UINT resId, int x, int y, CWnd* owner, BOOL ownMessage = FALSE,
                       BOOL rightAlign = FALSE);
    const MenuResource* GetMenuById(UINT resId) const;
    // The menu as registered or as the user customised it; the shell stores customisations.
    void SetMenu(UINT resId, MenuResource menu);
    std::vector<std::pair<std::string, UINT>> Names() const;

  private:
    struct Entry {
        std::string name;
        UINT resId;
        MenuResource menu;
    };
    std::vector<Entry> m_menus;
};

class CWinApp : public CCmdTarget {
  public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // InitInstance, then the message loop, then ExitInstance; the program's exit code.
    virtual int Run();

    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> tmpl);
    CSingleDocTemplate* GetDocTemplate() const { return m_template.get(); }

    void ParseCommandLine(CCommandLineInfo& info) const;
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }

    void SetRegistryKey(const char* company);
    void LoadStdProfileSettings(UINT maxMru = 4);
    void SaveStdProfileSettings();
    void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    ISettingsStore* Settings() const { return m_pSettings; }

    // The framework's handling of an exception that escaped a command: a message box.
    virtual void ReportException(const std::exception& e);

    // Commands of the framework that an application may bind.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnOpenRecentFile(UINT id);

    CFrameWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszRegistryKey;

    static void SetBackend(IApplicationBackend* backend);
    static IApplicationBackend* Backend();

  protected:
    std::vector<std::string> m_args;
    std::unique_ptr<CSingleDocTemplate> m_template;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    ISettingsStore* m_pSettings = nullptr;
};

class CWinAppEx : public CWinApp {
  public:
    explicit CWinAppEx(BOOL resourceSmartUpdate = FALSE, const char* appName = nullptr);

    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager();
    BOOL InitTooltipManager();
    CContextMenuManager* GetContextMenuManager() const { return m_pContextMenuManager.get(); }
    BOOL IsResourceSmartUpdate() const { return m_bResourceSmartUpdate; }

    // Called before the saved workspace state is loaded (from LoadFrame).
    virtual void PreLoadState();
    void LoadState();

    unsigned long m_dwRestartManagerSupportFlags = 0;
    void SetAppID(const char* id) { m_strAppID = id ? id : ""; }
    const std::string& GetAppID() const { return m_strAppID; }
    void EnableTaskbarInteraction(BOOL enable = TRUE) { m_bTaskbarInteraction = enable; }

  private:
    BOOL m_bResourceSmartUpdate;
    BOOL m_bTaskbarInteraction = TRUE;
    bool m_bStateLoaded = false;
    std::string m_strAppID;
    std::unique_ptr<CContextMenuManager> m_pContextMenuManager;
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
BOOL AfxOleInit();
void AfxOleTerm(BOOL justRevoke = FALSE);
void AfxEnableControlContainer(void* occManager = nullptr);
