// CMainFrame: the program's only top-level window. Its caption is fixed: whatever is opened,
// saved or printed, it reads "tolvan 1.1".
#pragma once

#include "platform/qt/frame_wnd_ex.h"

class CMainFrame : public CFrameWndEx {
  public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context) override;

  protected:
    int OnCreate(CREATESTRUCT& cs) override;

  private:
    // The menu bar, the toolbar and the status bar are created here, after the base.
    void CreateBars();
};
