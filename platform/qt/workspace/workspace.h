// The workspace on a live frame. The model (platform/core/workspace) says what the toolbars
// hold, which keys run which command, what the personalised menus show, how the editing popup
// is arranged and which options are on; this class puts that on the frame's bars, menus and
// keys and into the frame's command catalogue (names, keys, user images), takes the user's
// changes from the drop-downs, the drags and the customization dialog into the model, and
// carries the whole through the settings store together with what only the toolkit knows (the
// bars' docking places, the window's placement).
//
// Restore runs once as the frame is loaded: user toolbars are made before the toolkit's bar
// state is applied, since a bar that does not exist yet loses its place. Save runs as the frame
// closes; a store that cannot be written keeps nothing, and the program goes on.
#pragma once

#include <QRect>

#include "platform/core/workspace/workspace.h"
#include "platform/qt/bars/frame_window.h"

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

namespace workspace {
class KeyboardMap;
}

class CMFCToolBar;
class ISettingsStore;

// A menu text as a list shows it: "打开(&O)...\tCtrl+O" becomes "打开...", "&&" an ampersand.
std::string QtPlainMenuText(const std::string& text);

// The window's saved rectangle made to fit a screen's available area: no wider or taller than
// it, and moved in where it sticks out.
QRect FitOnScreen(const QRect& wanted, const QRect& available);

class QtWorkspace : public IFrameWorkspace {
  public:
    explicit QtWorkspace(CFrameWndEx& frame);
    ~QtWorkspace() override;
    QtWorkspace(const QtWorkspace&) = delete;
    QtWorkspace& operator=(const QtWorkspace&) = delete;

    CFrameWndEx& Frame() const { return m_frame; }
    const workspace::Workspace& Model() const { return *m_ws; }
    const workspace::WorkspaceDefinition& Definition() const { return m_ws->Definition(); }

    // ---- the settings store ------------------------------------------------------------
    // The saved workspace, or the defaults where nothing (good) is saved, on the frame.
    void Restore(ISettingsStore* store, bool reconcileResourceUpdates) override;
    // The frame's current state into the store; nothing when there is no store or it cannot
    // be written.
    void Save(ISettingsStore* store) override;

    // ---- changes -------------------------------------------------------------------------
    // What a change touches, so that the frame shows it.
    enum class Part { Toolbars, Keys, ContextMenus, Options, Usage };
    // Runs change on the model; when it reports a change (true), the part is put on the frame
    // again and the listeners are told. What change returned.
    bool Change(Part part, const std::function<bool(workspace::Workspace&)>& change);

    // ---- toolbars ------------------------------------------------------------------------
    // The bar with the id: the standard toolbar or a user toolbar; null for others.
    CMFCToolBar* ToolbarById(UINT id) const;
    std::vector<CMFCToolBar*> Toolbars() const;
    // `to` counts in the destination as it is before the move (the drop position).
    bool MoveButton(UINT fromBar, std::size_t from, UINT toBar, std::size_t to);
    // A user toolbar in the model; the frame makes its window. Nothing when ten exist or the
    // title cannot be kept.
    std::optional<UINT> AddUserToolbar(const std::string& title) override;
    bool DeleteToolbar(UINT id);
    bool CanAddUserToolbar() const;

    // index -1 gives the command its own image back.
    void SetUserImage(UINT command, int index);

    // The menu bar back on the top edge, above the toolbar, with its items as the resource
    // has them.
    void ResetMenuBar();

    // A command was sent from a menu, a button or a key.
    void OnCommand(UINT id) override;

    // While the customization dialog is open, buttons move and drop without Alt and a click
    // on one runs nothing.
    void SetCustomizeDialog(QDialog* dialog);
    // The dialog's window has gone (or is going): customising ends, if it was that one.
    void CustomizeDialogGone(const QObject* dialog);
    // Null once the dialog's window is on its way out.
    QDialog* CustomizeDialog() const { return qobject_cast<QDialog*>(m_dialog.data()); }
    bool IsCustomizeMode() const { return CustomizeDialog() != nullptr; }
    void CloseCustomizeDialog();

    // Told after every change made through this class, so that views of it (the dialog's
    // pages) follow. The id removes the listener again.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

    // What the parts that follow the workspace beside the bars (the menu bar's menus, the
    // button drags) are told: the menus' shortcut texts are due, the options changed,
    // customising began or ended.
    enum class Event { ShortcutTexts, Options, CustomizeMode };
    void SetFollower(std::function<void(Event)> follower) { m_follower = std::move(follower); }

  private:
    void ApplyToolbar(UINT id);
    void ApplyAllToolbars();
    void ApplyKeys();
    void ApplyContextMenus();
    void ApplyOptions();
    void ApplyBarState();
    void CaptureBarState();
    void Changed();
    void Tell(Event event) const;
    void RegisterToolbar(CMFCToolBar* bar);
    std::map<UINT, std::string> CommandNames() const;

    CFrameWndEx& m_frame;
    std::unique_ptr<workspace::Workspace> m_ws;
    std::unique_ptr<workspace::KeyboardMap> m_defaultKeys; // as the accelerator resource has them
    std::function<void(Event)> m_follower;
    QPointer<QObject> m_dialog; // a QDialog; kept as an object, since it is looked at while it dies
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListener = 1;
    bool m_restored = false;
};

// The workspace arranging the frame; null when it has none.
inline QtWorkspace* QtWorkspaceOf(const CFrameWndEx& frame) {
    return dynamic_cast<QtWorkspace*>(frame.GetWorkspace());
}
