// CWnd: a window of the framework. Its window services (client rectangle, invalidation, scroll
// bars, device contexts, coordinates) come from the host the backend attaches: a Qt widget in
// the editor, a recording host in the tests. Window messages reach the handlers below, which a
// window class overrides; a handler that hands its message on calls Default().
#pragma once

#include "platform/core/cmd_target.h"
#include "platform/core/dc.h"
#include "platform/core/types.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CScrollBar;

class IWindowHost {
  public:
    virtual ~IWindowHost() = default;
    virtual CRect GetClientRect() const = 0;
    virtual void Invalidate(bool erase) = 0;
    virtual void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) = 0;
    // Fills the fields of info that its fMask asks for; nTrackPos is the thumb's position
    // while it is dragged.
    virtual bool GetScrollInfo(int bar, SCROLLINFO& info) const = 0;
    virtual std::unique_ptr<CDC> GetDC() = 0;
    virtual CPoint ClientToScreen(CPoint point) const = 0;
    // The default processing of the message being handled.
    virtual LRESULT Default() = 0;
    virtual bool OpenClipboard() = 0;
};

// What a window tells assistive tools (screen readers, magnifiers) about itself: what it is,
// the text it shows, one line per row, and where its caret is.
struct AccessibleDescription {
    std::string name;
    std::vector<std::string> rows;
    bool hasCaret = false; // the caret is on a row shown
    int caretRow = 0;      // in rows
    int caretColumn = 0;   // in that row's text
    CRect caretRect;       // the caret's cell, client coordinates
    std::string caretText; // where the caret is and what it is on, in words
    // The selection, when more than the caret's byte is selected and some of it is shown: from
    // the first selected digit shown to just past the last one, in rows and their texts.
    bool hasSelection = false;
    int selectionStartRow = 0;
    int selectionStartColumn = 0;
    int selectionEndRow = 0;
    int selectionEndColumn = 0;
    int textX = 0;     // client x of the rows' first character
    int cellWidth = 0; // one character's cell
    int lineHeight = 0;
};

struct CREATESTRUCT {
    UINT style = 0;
    const char* lpszName = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class CWnd : public CCmdTarget {
  public:
    ~CWnd() override = default;

    void AttachHost(IWindowHost* host) { m_host = host; }
    IWindowHost* Host() const { return m_host; }

    // Window services, forwarded to the host. Without a host they do nothing.
    void GetClientRect(CRect* rect) const;
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE);
    int SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    std::unique_ptr<CDC> GetDC();
    void ReleaseDC(std::unique_ptr<CDC> dc) { dc.reset(); }
    void ClientToScreen(CPoint* point) const;
    BOOL OpenClipboard();
    LRESULT Default();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Message handlers; the base versions hand the message on.
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnContextMenu(CWnd* wnd, CPoint screenPoint);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    // Paint event: the window draws itself into dc.
    virtual void OnPaint(CDC& dc);
    // Fills d for assistive tools; false for a window with nothing to tell.
    virtual bool DescribeForAccessibility(AccessibleDescription& d) const {
        (void)d;
        return false;
    }

  private:
    IWindowHost* m_host = nullptr;
};
