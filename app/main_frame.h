// CMainFrame: the program's only top-level window. Its caption is fixed: whatever is opened,
// saved or printed, it reads "tolvan 1.1". It carries the menu bar, the standard toolbar and
// the status bar, docked with the menu bar above the toolbar at the top.
#pragma once

#include "platform/qt/bars/frame_window.h"
#include "platform/qt/bars/menu_bar.h"
#include "platform/qt/bars/status_bar.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/bars/toolbar_images.h"

class CMainFrame : public CFrameWndEx {
  public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context) override;

    // Command 126: the toolbar customization.
    void OnCustomizeToolbars();
    // The customization made a toolbar: it ends in the customize drop-down too.
    CMFCToolBar* OnCreateUserToolbar(WPARAM wp, LPARAM lp) override;

    CMFCMenuBar& MenuBar() { return m_menuBar; }
    CMFCToolBar& ToolBar() { return m_toolBar; }
    CMFCStatusBar& StatusBar() { return m_statusBar; }
    CMFCToolBarImages& UserImages() { return m_userImages; }

  protected:
    int OnCreate(CREATESTRUCT& cs) override;
    // The user arranges the bars, keys and menus; the arrangement is kept between sessions.
    std::unique_ptr<IFrameWorkspace> MakeWorkspace() override;

  private:
    CMFCMenuBar m_menuBar;
    CMFCToolBar m_toolBar;
    CMFCStatusBar m_statusBar;
    CMFCToolBarImages m_userImages;
};
