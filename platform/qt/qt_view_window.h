// The window of a view: a client area (the canvas) with a vertical and a horizontal scroll
// bar, hosting a CWnd. Qt's events become the window's messages: size, paint, keys (first
// through the view's PreTranslateMessage as WM_KEYDOWN with the virtual-key code, then the
// characters), the mouse without capture, the wheel one message per notch, the context-menu
// key and both scroll bars with their codes.
#pragma once

#include "platform/core/wnd.h"
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_scroll_bar.h"
#include "platform/qt/view_accessible.h"

#include <QImage>
#include <QWidget>

class QtViewCanvas;

class QtViewWindow : public QWidget, public IWindowHost, public IAccessibleCanvasHost {
  public:
    // parentWnd, when given, sees the keys after the window itself (the frame's accelerators).
    explicit QtViewWindow(CWnd* wnd, QWidget* parent = nullptr);
    ~QtViewWindow() override;

    QWidget* Canvas() const;
    QtScrollBar* ScrollBar(int bar) const { return bar == SB_VERT ? m_vbar : m_hbar; }
    CWnd* Wnd() const override { return m_wnd; }
    // The off-screen surface kept from one paint to the next, for paints whose surface cannot
    // be drawn in place in the backing image (see QtPainterDC).
    const QImage& Surface() const { return m_surface; }

    CRect GetClientRect() const override;
    void Invalidate(bool erase) override;
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    bool GetScrollInfo(int bar, SCROLLINFO& info) const override;
    std::unique_ptr<CDC> GetDC() override;
    CPoint ClientToScreen(CPoint point) const override;
    LRESULT Default() override;
    bool OpenClipboard() override;

  private:
    friend class QtViewCanvas;

    struct Message {
        UINT id = 0;
        CPoint screen;
    };
    // Runs a handler as the given message: Default() knows what it is handing on, and
    // whatever the handler lets escape is shown instead of ending the program.
    template <class Handler> void Dispatch(UINT id, CPoint screen, Handler&& handler);

    void OnScroll(int bar, UINT code, int position);
    void OnWheel(QWheelEvent* event);

    CWnd* m_wnd;
    QtViewCanvas* m_canvas;
    QtScrollBar* m_vbar;
    QtScrollBar* m_hbar;
    QImage m_surface;
    QtFrameMemory m_frameMemory; // what the last paint drew in place in the backing image
    QImage m_measure;            // what a context from GetDC draws on outside painting
    Message m_current;
};
