// CMFCToolBarsCustomizeDialog: the customization dialog, modeless, in five pages:
//   命令  the commands by menu, dragged from here onto any toolbar;
//   工具栏 the bars shown or hidden; user toolbars made, renamed, deleted and reset;
//   键盘  shortcut keys assigned, removed and reset;
//   菜单  the menu bar and the context menus reset, the editing popup rearranged;
//   选项  tooltips, keys in tooltips, large icons, personalised menus and their usage data,
//         menu shadows, text labels and menu animations (as the flags offer them).
// While it is open, toolbar buttons move by dragging without Alt. It is made on the heap and
// frees itself when it closes; one is open at a time.
#pragma once

#include "platform/core/types.h"

#include <QDialog>
#include <QPointer>
#include <QTabWidget>

class CFrameWndEx;
class QtWorkspace;

inline constexpr UINT AFX_CUSTOMIZE_MENU_SHADOWS = 0x0001;
inline constexpr UINT AFX_CUSTOMIZE_TEXT_LABELS = 0x0002;
inline constexpr UINT AFX_CUSTOMIZE_MENU_ANIMATIONS = 0x0004;
inline constexpr UINT AFX_CUSTOMIZE_NOHELP = 0x0008;

class CMFCToolBarsCustomizeDialog {
  public:
    // autoSetFromMenus: the command lists come from the frame's menus (the only source here).
    CMFCToolBarsCustomizeDialog(CFrameWndEx* parent, BOOL autoSetFromMenus = FALSE,
                                UINT flags = AFX_CUSTOMIZE_MENU_SHADOWS |
                                             AFX_CUSTOMIZE_TEXT_LABELS |
                                             AFX_CUSTOMIZE_MENU_ANIMATIONS | AFX_CUSTOMIZE_NOHELP);
    ~CMFCToolBarsCustomizeDialog();
    CMFCToolBarsCustomizeDialog(const CMFCToolBarsCustomizeDialog&) = delete;
    CMFCToolBarsCustomizeDialog& operator=(const CMFCToolBarsCustomizeDialog&) = delete;

    // Whether the toolbar page lets the user make, rename and delete toolbars.
    void EnableUserDefinedToolbars(BOOL enable = TRUE) { m_bUserToolbars = enable; }
    // Shows the dialog without waiting for it. FALSE when the frame has no workspace, or when
    // a customization dialog is open already (that one comes to the front); this object is
    // freed then too.
    BOOL Create();

    QDialog* Dialog() const { return m_dialog.data(); }
    QTabWidget* Pages() const { return m_pages.data(); }

  private:
    CFrameWndEx* m_pParent;
    BOOL m_bAutoSetFromMenus;
    UINT m_nFlags;
    BOOL m_bUserToolbars = FALSE;
    QPointer<QDialog> m_dialog;
    QPointer<QTabWidget> m_pages;
};
