// CFrameWndEx: the main frame on a QMainWindow. LoadFrame lets the frame adjust its creation
// structure (PreCreateWindow), makes the window with the caption from it, the icon and the
// accelerator table of the resource id, runs OnCreate (the base puts the view's window in the
// client area; a derived frame adds its bars after it), then gives the application its chance
// before the saved workspace is loaded.
//
// The frame keeps the list of its bars (panes): it docks them, shows and hides them by their
// ids (the status bar's id is also the command that toggles it), lists them in the bar area's
// context menu and in place of the View menu's placeholder, and brings their buttons up to
// date after each command. The print preview takes the view's place in the window, with its
// own toolbar, while the frame's bars and keys rest.
//
// The user's arrangement of bars, keys and menus (the workspace) sits a layer above the bars:
// the frame holds it as IFrameWorkspace, made by MakeWorkspace, and tells it what it must know.
#pragma once

#include "platform/core/frame.h"
#include "platform/qt/bars/base_pane.h"
#include "platform/qt/bars/command_catalogue.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMFCToolBar;
class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QWidget;
class QtAcceleratorTable;
class QtViewWindow;
class ISettingsStore;

// What the frame asks of the workspace that arranges it.
class IFrameWorkspace {
  public:
    virtual ~IFrameWorkspace() = default;
    // The saved workspace, or the defaults where nothing (good) is saved, on the frame.
    virtual void Restore(ISettingsStore* store, bool reconcileResourceUpdates) = 0;
    // The frame's current state into the store.
    virtual void Save(ISettingsStore* store) = 0;
    // A command was sent from a menu, a button or a key.
    virtual void OnCommand(UINT id) = 0;
    // A user toolbar with the title, its window made on the frame; nothing when no more can
    // be made.
    virtual std::optional<UINT> AddUserToolbar(const std::string& title) = 0;
};

inline constexpr UINT WS_OVERLAPPEDWINDOW = 0x00CF0000;
// The frame writes the document's name into its caption.
inline constexpr UINT FWS_ADDTOTITLE = 0x00008000;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

class CFrameWndEx : public CFrameWnd, public IPaneFrame {
  public:
    CFrameWndEx();
    ~CFrameWndEx() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context) override;
    void ActivateFrame(int showCmd = -1) override;
    void DestroyWindow() override;

    BOOL ShowWindow(int showCmd);
    void UpdateWindow();
    // The caption, kept as creation left it unless the frame adds the document's name.
    void OnUpdateFrameTitle();
    // The close box: the program ends.
    virtual void OnClose();

    QMainWindow* MainWindow() const override { return m_window.get(); }
    QtViewWindow* ViewWindow() const { return m_viewWindow; }
    UINT ResourceId() const { return m_nIDResource; }
    UINT Style() const { return m_dwStyle; }

    // ---- commands from menus, buttons and keys ------------------------------------------
    // Along the route; then the buttons follow whatever the command changed.
    void SendCommand(UINT id) override;
    bool IsCommandEnabled(UINT id) const override { return CFrameWnd::IsCommandEnabled(id); }
    // Whether the command's menu item bears a check mark (true) and whether it is set.
    virtual bool GetCommandCheck(UINT id, bool& checked) const;
    // Every bar's buttons take the enabled state of their commands.
    void UpdateCommandUI();
    // The keys of the frame's accelerator table; null when the resource has none.
    QtAcceleratorTable* GetAccelerators() const { return m_accelerators.get(); }

    // ---- bars ------------------------------------------------------------------------------
    void AddPane(CBasePane* pane) override;
    void RemovePane(CBasePane* pane) override;
    CBasePane* GetPane(UINT id) const;
    const std::vector<CBasePane*>& GetPanes() const { return m_panes; }
    // The edges bars may dock at (CBRS_ALIGN_*).
    BOOL EnableDocking(UINT alignment);
    UINT GetEnabledDocking() const { return m_dwDockAlignment; }
    // Docks the pane on a row of its own at the edge its style names, below (or, at the
    // bottom, above) the bars docked there before it.
    void DockPane(CBasePane* pane, UINT dockBarId = 0, const CRect* rect = nullptr);
    BOOL EnableAutoHidePanes(UINT alignment);
    UINT GetAutoHideAlignment() const { return m_dwAutoHideAlignment; }
    // The bar area's context menu (every bar with a check mark, then the customize entry),
    // and the same list in place of the menu entry toolbarsMenuEntryId.
    void EnablePaneContextMenu(BOOL enable, UINT customizeCmd, const std::string& customizeText,
                               UINT toolbarsMenuEntryId = 0);
    BOOL IsPaneContextMenuEnabled() const { return m_bPaneMenu; }
    UINT ToolbarsMenuEntryId() const { return m_bPaneMenu ? m_nToolbarsMenuEntry : 0; }
    // The entries of that list, made for menu (which owns them), in order.
    std::vector<QAction*> MakePaneMenuActions(QMenu& menu);
    // The bar area's context menu, or null when the frame offers none; the caller owns it.
    QMenu* CreatePaneContextMenu(QWidget* parent);
    // Shows the pane if hidden, hides it if shown.
    void OnPaneCheck(UINT id);

    // Ids the customisation hands out to toolbars the user makes.
    BOOL InitUserToolbars(const char* regEntry, UINT firstId, UINT lastId);
    UINT UserToolbarFirstId() const { return m_nUserToolbarFirst; }
    UINT UserToolbarLastId() const { return m_nUserToolbarLast; }
    // The index-th user toolbar, or null.
    CMFCToolBar* GetUserToolBarByIndex(int index) const;
    // The registered toolbar-creation message the customization sends when the user makes a
    // toolbar: lp carries its name (a const char*). The base makes it (OnToolbarCreateNew); a
    // derived frame may dress it. Returns the new toolbar, or null.
    virtual CMFCToolBar* OnCreateUserToolbar(WPARAM wp, LPARAM lp);
    CMFCToolBar* OnToolbarCreateNew(WPARAM wp, LPARAM lp);
    // A user toolbar's window with the id, docked at the top after the bars there, owned by
    // the frame; null when the id is out of the range or taken. The workspace calls these.
    CMFCToolBar* CreateUserToolbarPane(UINT id, const std::string& title);
    void DestroyUserToolbarPane(UINT id);

    // ---- the workspace ---------------------------------------------------------------------
    // The bars, keys and menus as the user arranged them, restored by LoadFrame after the
    // application's PreLoadState and saved as the frame closes; null before, and for a frame
    // whose MakeWorkspace makes none.
    IFrameWorkspace* GetWorkspace() const { return m_workspace.get(); }
    QtCommandCatalogue& Commands() override { return m_commands; }
    const QtCommandCatalogue& Commands() const { return m_commands; }
    UINT CustomizeCommand() const { return m_nCustomizeCmd; }
    const std::string& CustomizeText() const { return m_strCustomizeText; }

    // ---- print preview -----------------------------------------------------------------------
    void ShowPrintPreview(CView& view);
    void ClosePrintPreview();
    BOOL IsPrintPreview() const;
    QWidget* PrintPreviewWidget() const;

  protected:
    // WM_CREATE: 0 to go on, -1 to fail the creation. The base makes the view's window.
    virtual int OnCreate(CREATESTRUCT& cs);
    // The workspace, made once the bars exist and the application has loaded its state. The
    // base makes none.
    virtual std::unique_ptr<IFrameWorkspace> MakeWorkspace() { return nullptr; }

  private:
    class Window;
    class Host;
    class TipForwarder;

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<QtAcceleratorTable> m_accelerators;
    QtViewWindow* m_viewWindow = nullptr;   // owned by m_window
    TipForwarder* m_tipForwarder = nullptr; // owned by m_window
    CCreateContext* m_pCreateContext = nullptr;
    std::string m_strTitle;
    UINT m_nIDResource = 0;
    UINT m_dwStyle = 0;

    std::vector<CBasePane*> m_panes;
    UINT m_dwDockAlignment = 0;
    UINT m_dwAutoHideAlignment = 0;
    BOOL m_bPaneMenu = FALSE;
    UINT m_nCustomizeCmd = 0;
    std::string m_strCustomizeText;
    UINT m_nToolbarsMenuEntry = 0;
    UINT m_nUserToolbarFirst = 0;
    UINT m_nUserToolbarLast = 0;
    std::vector<CMFCToolBar*> m_userToolbars; // ordered by id
    std::vector<std::unique_ptr<CMFCToolBar>> m_ownedUserToolbars;
    QtCommandCatalogue m_commands;
    std::unique_ptr<IFrameWorkspace> m_workspace;

    QPointer<QWidget> m_preview; // owned by m_window while shown
    std::vector<UINT> m_panesHiddenForPreview;
};
