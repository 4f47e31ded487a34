// CMFCMenuBar: the frame's menu as a bar that docks and floats like a toolbar: a QMenuBar
// (never the desktop's global menu) inside a movable, floatable QToolBar, docked only at the
// top or the bottom, since docked at a side a menu bar would still lie across.
//
// The menus come from the frame's menu resource. Each time a menu opens, its items take the
// enabled state of their commands along the frame's route, the status-bar entry its check
// mark, the recent-file placeholder the recent-file list and the bar-list placeholder the list
// of the frame's bars. Every item's status prompt goes to the status bar while it is under the
// pointer; the chosen command goes along the frame's route.
#pragma once

#include "platform/core/resources.h"
#include "platform/qt/bars/base_pane.h"

#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class CFrameWndEx;
class QShortcut;

inline constexpr UINT AFX_DEFAULT_TOOLBAR_STYLE = 0x50402834;

class CMFCPopupMenu {
  public:
    // Whether opening a popup menu moves the keyboard focus to the menu bar.
    static inline BOOL m_bForceMenuFocus = TRUE;
};

class CMFCMenuBar : public CBasePane {
  public:
    CMFCMenuBar();
    ~CMFCMenuBar() override;

    BOOL Create(CWnd* parent, UINT style = AFX_DEFAULT_TOOLBAR_STYLE,
                UINT id = 59398 /* AFX_IDW_MENUBAR */);

    // The menu bar stays: without it the program's menus would be out of reach.
    BOOL CanBeClosed() const override { return FALSE; }
    QToolBar* DockingBar() const override { return m_host; }
    void EnableDocking(UINT alignment) override;

    QMenuBar* MenuBar() const { return m_menuBar; }
    // The popup menus of the top-level entries, in order.
    const std::vector<QMenu*>& Menus() const { return m_menus; }

  private:
    void Build(const MenuResource& menu);
    void AddItems(QMenu* menu, const std::vector<MenuItem>& items);
    void OnFloatingChanged(bool floating);

    CFrameWndEx* m_frame = nullptr;
    QToolBar* m_host = nullptr;    // owned by the main window
    QMenuBar* m_menuBar = nullptr; // owned by m_host
    std::vector<QMenu*> m_menus;
    std::vector<QPointer<QShortcut>> m_floatingKeys; // owned by the main window
};

// Brings a menu's items up to date with the frame: enabled states, check marks, the recent
// files and the list of bars. Run as the menu opens.
void QtUpdateFrameMenu(QMenu& menu, CFrameWndEx& frame);

// How a recent file is named in the File menu: the name alone for a file in the current
// folder, else the path, shortened in the middle to at most maxChars characters while the
// file name fits, else the name alone.
std::string RecentFileDisplayName(const std::string& path, const std::string& currentDir,
                                  int maxChars = 30);
