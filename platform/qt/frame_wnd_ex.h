// CFrameWndEx: the main frame on a QMainWindow. LoadFrame lets the frame adjust its creation
// structure (PreCreateWindow), makes the window with the caption from it, runs OnCreate (the
// base puts the view's window in the client area; a derived frame adds its bars after it),
// then gives the application its chance before the saved workspace is loaded.
#pragma once

#include "platform/core/frame.h"

#include <memory>
#include <string>

class QMainWindow;
class QtViewWindow;

inline constexpr UINT WS_OVERLAPPEDWINDOW = 0x00CF0000;
// The frame writes the document's name into its caption.
inline constexpr UINT FWS_ADDTOTITLE = 0x00008000;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

class CFrameWndEx : public CFrameWnd {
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

    QMainWindow* MainWindow() const { return m_window.get(); }
    QtViewWindow* ViewWindow() const { return m_viewWindow; }
    UINT ResourceId() const { return m_nIDResource; }
    UINT Style() const { return m_dwStyle; }

  protected:
    // WM_CREATE: 0 to go on, -1 to fail the creation. The base makes the view's window.
    virtual int OnCreate(CREATESTRUCT& cs);

  private:
    class Window;
    class Host;

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Host> m_host;
    QtViewWindow* m_viewWindow = nullptr; // owned by m_window
    CCreateContext* m_pCreateContext = nullptr;
    std::string m_strTitle;
    UINT m_nIDResource = 0;
    UINT m_dwStyle = 0;
};
