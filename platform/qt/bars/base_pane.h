// CBasePane: what the frame's bars share. A pane belongs to one frame (CFrameWndEx), which
// keeps the list of its panes (for the bar lists, docking and showing or hiding them by id);
// its Qt widget lives in the frame's main window. The style bits are the control-bar bits the
// program passes when it makes its bars.
//
// The bars know their frame only as IPaneFrame below: the frame is made of bars and includes
// them, so they do not include it back.
#pragma once

#include "platform/core/wnd.h"

#include <QPointer>

#include <string>

class CBasePane;
class QMainWindow;
class QToolBar;
class QWidget;
class QtCommandCatalogue;

// What a bar needs of the frame it belongs to.
class IPaneFrame {
  public:
    virtual QMainWindow* MainWindow() const = 0;
    virtual void AddPane(CBasePane* pane) = 0;
    virtual void RemovePane(CBasePane* pane) = 0;
    // Along the route; then the buttons follow whatever the command changed.
    virtual void SendCommand(UINT id) = 0;
    virtual bool IsCommandEnabled(UINT id) const = 0;
    // The names, prompts, images and keys of the frame's commands.
    virtual QtCommandCatalogue& Commands() = 0;

  protected:
    ~IPaneFrame() = default;
};

inline constexpr UINT WS_CHILD = 0x40000000;
inline constexpr UINT WS_VISIBLE = 0x10000000;

inline constexpr UINT CBRS_ALIGN_LEFT = 0x1000;
inline constexpr UINT CBRS_ALIGN_TOP = 0x2000;
inline constexpr UINT CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr UINT CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr UINT CBRS_ALIGN_ANY = 0xF000;
inline constexpr UINT CBRS_BORDER_TOP = 0x0200;
inline constexpr UINT CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr UINT CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr UINT CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr UINT CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr UINT CBRS_HIDE_INPLACE = 0x0008;
inline constexpr UINT CBRS_TOOLTIPS = 0x0010;
inline constexpr UINT CBRS_FLYBY = 0x0020;
inline constexpr UINT CBRS_GRIPPER = 0x00400000;

inline constexpr UINT TBSTYLE_FLAT = 0x0800;

// Docking modes.
inline constexpr UINT DT_IMMEDIATE = 0x01;
inline constexpr UINT DT_STANDARD = 0x02;
inline constexpr UINT DT_SMART = 0x80;

class CBasePane : public CWnd {
  public:
    CBasePane() = default;
    ~CBasePane() override;
    CBasePane(const CBasePane&) = delete;
    CBasePane& operator=(const CBasePane&) = delete;

    UINT GetDlgCtrlID() const { return m_nID; }
    UINT GetPaneStyle() const { return m_dwStyle; }
    virtual void SetPaneStyle(UINT style);

    // The edges the pane may dock at (CBRS_ALIGN_*).
    virtual void EnableDocking(UINT alignment);
    UINT GetEnabledAlignment() const { return m_dwEnabledAlignment; }

    virtual BOOL IsVisible() const;
    virtual void ShowPane(BOOL show, BOOL delay = FALSE, BOOL activate = TRUE);
    // False for a pane the bar lists show but never let the user hide.
    virtual BOOL CanBeClosed() const { return TRUE; }

    // The pane's title: in the bar lists and on its floating window.
    virtual void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return m_strText; }

    // The pane's widget in the main window; null before it is made or after the window went.
    QWidget* PaneWidget() const;
    // The toolbar that docks and floats, for panes that do.
    virtual QToolBar* DockingBar() const { return nullptr; }

    // Commands changed their enabled state: buttons follow.
    virtual void OnUpdateCmdUI(const IPaneFrame& /*frame*/) {}

  protected:
    // Records the pane with its frame: false when parent is not a frame with a window.
    bool AttachToFrame(CWnd* parent, UINT id, UINT style, QWidget* widget);
    IPaneFrame* m_pFrame = nullptr;

  private:
    QPointer<QWidget> m_widget;
    UINT m_nID = 0;
    UINT m_dwStyle = 0;
    UINT m_dwEnabledAlignment = 0;
    std::string m_strText;
};

// The docking manager's settings that the frame sets once and later customisation reads.
class CDockingManager {
  public:
    static void SetDockingMode(UINT mode, int theme = 0);
    static UINT GetDockingMode() { return m_dockMode; }
    static int GetSmartDockingTheme() { return m_smartDockingTheme; }

  private:
    static inline UINT m_dockMode = DT_STANDARD;
    static inline int m_smartDockingTheme = 0;
};
