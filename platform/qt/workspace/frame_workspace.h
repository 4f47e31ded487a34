// The workspace a frame is arranged by, with the parts that follow it beside the bars: the
// menu bar's personalised menus and the dragging of toolbar buttons. A frame makes it in
// MakeWorkspace; it is the top of the workspace's files, so that none of the others needs to
// know all of them.
#pragma once

#include "platform/qt/workspace/workspace.h"

#include <memory>

class QtMenuPersonaliser;
class QtToolbarCustomizer;

class QtFrameWorkspace : public QtWorkspace {
  public:
    explicit QtFrameWorkspace(CFrameWndEx& frame);
    ~QtFrameWorkspace() override;

    // Null when the frame has no menu bar.
    QtMenuPersonaliser* Menus() const { return m_menus.get(); }

  private:
    void Follow(Event event);

    std::unique_ptr<QtToolbarCustomizer> m_customizer;
    std::unique_ptr<QtMenuPersonaliser> m_menus;
};
