// The workspace on a live frame. The model (platform/core/workspace) says what the toolbars
// hold, which keys run which command, what the personalised menus show, how the editing popup
// is arranged and which options are on; this class puts that on the frame's bars, menus and
// keys, forwards the user's changes from the drop-downs, the drags and the customization
// dialog into the model, and carries the whole through the settings store together with what
// only the toolkit knows (the bars' docking places, the window's placement).
//
// Restore runs once as the frame is loaded: user toolbars are made before the toolkit's bar
// state is applied, since a bar that does not exist yet loses its place. Save runs as the frame
// closes; a store that cannot be written keeps nothing, and the program goes on.
#pragma once

#include "platform/core/workspace/workspace.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFrameWndEx;
class CMFCToolBar;
class ISettingsStore;
class QtMenuPersonaliser;
class QtToolbarCustomizer;

// A menu text as a list shows it: "打开(&O)...\tCtrl+O" becomes "打开...", "&&" an ampersand.
std::string QtPlainMenuText(const std::string& text);

class QtWorkspace {
  public:
    explicit QtWorkspace(CFrameWndEx& frame);
    ~QtWorkspace();
    QtWorkspace(const QtWorkspace&) = delete;
    QtWorkspace& operator=(const QtWorkspace&) = delete;

    CFrameWndEx& Frame() const { return m_frame; }
    const workspace::Workspace& Model() const { return *m_ws; }
    const workspace::WorkspaceDefinition& Definition() const { return m_ws->Definition(); }

    // ---- the settings store ------------------------------------------------------------
    // The saved workspace, or the defaults where nothing (good) is saved, on the frame.
    void Restore(ISettingsStore* store, bool reconcileResourceUpdates);
    // The frame's current state into the store; nothing when there is no store or it cannot
    // be written.
    void Save(ISettingsStore* store);

    // ---- toolbars ------------------------------------------------------------------------
    // The bar with the id: the standard toolbar or a user toolbar; null for others.
    CMFCToolBar* ToolbarById(UINT id) const;
    std::vector<CMFCToolBar*> Toolbars() const;
    bool SetButtonVisible(UINT bar, std::size_t index, bool visible);
    // `to` counts in the destination as it is before the move (the drop position).
    bool MoveButton(UINT fromBar, std::size_t from, UINT toBar, std::size_t to);
    bool InsertButton(UINT bar, std::size_t index, UINT command);
    bool RemoveButton(UINT bar, std::size_t index);
    bool ResetToolbar(UINT bar);
    // A user toolbar in the model; the frame makes its window. Nothing when ten exist or the
    // title cannot be kept.
    std::optional<UINT> AddUserToolbar(const std::string& title);
    bool RenameToolbar(UINT id, const std::string& title);
    bool DeleteToolbar(UINT id);
    bool CanAddUserToolbar() const;

    // A command's button image: the user image chosen for it, else the image of the toolbar
    // resource; null when it has neither.
    QImage CommandImage(UINT command) const;
    // The user image chosen for the command, or -1.
    int UserImageOf(UINT command) const;
    // index -1 gives the command its own image back.
    void SetUserImage(UINT command, int index);

    // ---- keys --------------------------------------------------------------------------------
    bool AssignKey(BYTE flags, UINT key, UINT command);
    bool RemoveKey(BYTE flags, UINT key);
    void ResetKeys();
    // The keys of the command as the menus and tooltips show them ("Ctrl+N"), the first key
    // first; empty when it has none.
    QString ShortcutText(UINT command) const;
    QString KeyText(BYTE flags, UINT key) const;

    // ---- context menus -----------------------------------------------------------------------
    bool InsertMenuItem(UINT menu, std::size_t index, UINT command);
    bool RemoveMenuItem(UINT menu, std::size_t index);
    bool MoveMenuItem(UINT menu, std::size_t from, std::size_t to);
    void ResetContextMenu(UINT menu);
    // The menu bar back on the top edge, above the toolbar, with its items as the resource
    // has them.
    void ResetMenuBar();

    // ---- options and usage --------------------------------------------------------------
    void SetOptions(const workspace::WorkspaceOptions& options);
    void ResetUsage();
    // A command was sent from a menu, a button or a key.
    void OnCommand(UINT id);

    // While the customization dialog is open, buttons move and drop without Alt and a click
    // on one runs nothing.
    void SetCustomizeDialog(QDialog* dialog);
    // The dialog's window has gone (or is going): customising ends, if it was that one.
    void CustomizeDialogGone(const QObject* dialog);
    // Null once the dialog's window is on its way out.
    QDialog* CustomizeDialog() const { return qobject_cast<QDialog*>(m_dialog.data()); }
    bool IsCustomizeMode() const { return CustomizeDialog() != nullptr; }

    // Told after every change made through this class, so that views of it (the dialog's
    // pages) follow. The id removes the listener again.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

    // The menu-bar texts of commands: the resource text without its access key and shortcut
    // ("打开..."); empty for a command no menu names.
    std::string CommandName(UINT command) const;

  private:
    void ApplyToolbar(UINT id);
    void ApplyAllToolbars();
    void ApplyKeys();
    void ApplyContextMenus();
    void ApplyOptions();
    void ApplyBarState();
    void CaptureBarState();
    void Changed();
    void RegisterToolbar(CMFCToolBar* bar);

    CFrameWndEx& m_frame;
    std::unique_ptr<workspace::Workspace> m_ws;
    std::map<UINT, int> m_userImageOf; // command to user image
    std::unique_ptr<QtMenuPersonaliser> m_menus;
    std::unique_ptr<QtToolbarCustomizer> m_customizer;
    QPointer<QObject> m_dialog; // a QDialog; kept as an object, since it is looked at while it dies
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListener = 1;
    bool m_restored = false;
};
