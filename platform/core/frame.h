// CFrameWnd: the main window's place on the command route. A command from a menu, a button
// or a key goes to the active view, then its document, then the frame, then the application;
// the first that binds the id runs it. An id bound nowhere is disabled.
#pragma once

#include "platform/core/wnd.h"

#include <functional>
#include <memory>

class CDocument;
class CView;

// What the document template hands the frame: the document and a maker of the view.
struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    std::function<std::unique_ptr<CView>()> m_makeView;
};

class CFrameWnd : public CWnd {
  public:
    ~CFrameWnd() override;

    // Creates the window from the resources of resId and the view inside it.
    virtual BOOL LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context);
    virtual void ActivateFrame(int showCmd = -1);
    virtual void DestroyWindow() {}

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;

    // The command route. Returns true when a handler ran.
    bool RouteCommand(UINT id);
    bool IsCommandEnabled(UINT id) const;

  protected:
    // The view made from the context; backends attach a window host to it.
    CView* CreateView(CCreateContext* context);
    std::unique_ptr<CView> m_view;

  private:
    CView* m_pActiveView = nullptr;
};
