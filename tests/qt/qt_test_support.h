// What the Qt tests share: a view that records the messages it gets, and input sent straight
// to a widget.
#pragma once

#include "platform/core/view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <vector>

// Records what a view is told, so that a test can compare it afterwards, and delivers mouse and
// wheel events to a widget without a real pointer. The view's handlers append to public vectors in
// order of arrival. Both scroll handlers go through one private function, which reads the bar
// back, stores the call and then, if the test supplied a decision, sets the new position. The
// input helpers use sendEvent, which returns after delivery, so a test can read the vectors on the
// next line.
struct ScrollCall {
    UINT code;
    UINT pos;     // the 16-bit position the message carries
    int trackPos; // the bar's 32-bit thumb position, read back as the handler runs
    friend bool operator==(const ScrollCall&, const ScrollCall&) = default;
};

class RecordingView : public CView {
  public:
    void OnDraw(CDC*) override { ++draws; }
    // Each message is copied before the answer is given, so consumed keys are recorded too.
    BOOL PreTranslateMessage(MSG* msg) override {
        messages.push_back(*msg);
        return consumeKeys ? TRUE : FALSE;
    }
    void OnChar(UINT ch, UINT repeat, UINT) override {
        chars.push_back(ch);
        repeats.push_back(repeat);
    }
    void OnSize(UINT, int cx, int cy) override { sizes.push_back({cx, cy}); }
    void OnLButtonDown(UINT, CPoint p) override { mouse.push_back({'D', p}); }
    void OnMouseMove(UINT, CPoint p) override { mouse.push_back({'M', p}); }
    void OnLButtonUp(UINT, CPoint p) override { mouse.push_back({'U', p}); }
    void OnRButtonUp(UINT flags, CPoint p) override {
        mouse.push_back({'R', p});
        // The base handler runs only on request and after the recording, so whatever it sets off
        // comes later in the vectors.
        if (rButtonUpDefault) CView::OnRButtonUp(flags, p);
    }
    void OnContextMenu(CWnd*, CPoint screen) override { contextMenus.push_back(screen); }
    BOOL OnMouseWheel(UINT, short delta, CPoint) override {
        wheel.push_back(delta);
        return TRUE;
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_VERT, code, pos); }
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_HORZ, code, pos); }

    // Sets a bar the way the program's view does.
    void SetBar(int bar, int max, UINT page, int pos) {
        SCROLLINFO si;
        // SIF_DISABLENOSCROLL keeps a bar with nothing to scroll visible but disabled; without it
        // the bar would be hidden.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        SetScrollInfo(bar, &si, TRUE);
    }

    struct MouseCall {
        char kind;
        CPoint at;
    };
    std::vector<MSG> messages;
    std::vector<UINT> chars;
    std::vector<UINT> repeats;
    std::vector<CPoint> sizes;
    std::vector<MouseCall> mouse;
    std::vector<CPoint> contextMenus;
    std::vector<short> wheel;
    std::vector<ScrollCall> vscroll;
    std::vector<ScrollCall> hscroll;
    int draws = 0;
    bool consumeKeys = false;
    bool rButtonUpDefault = false;
    // Decides the bar's new position from the code and the track position; null leaves it.
    std::function<int(UINT code, int trackPos)> decide;

  private:
    void Scroll(int bar, UINT code, UINT pos) {
        // The message's pos has only 16 bits: for position 199991 it carries 3383, so the full
        // value must be read from the bar.
        SCROLLINFO si;
        GetScrollInfo(bar, &si, SIF_ALL);
        (bar == SB_VERT ? vscroll : hscroll).push_back({code, pos, si.nTrackPos});
        // The end of scrolling asks for no move; calling decide for it would set the bar a second
        // time.
        if (decide && code != SB_ENDSCROLL) {
            SCROLLINFO set;
            set.fMask = SIF_POS;
            set.nPos = decide(code, si.nTrackPos);
            SetScrollInfo(bar, &set, TRUE);
        }
    }
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // The held buttons are those after the event: the press includes its own button, the release
    // no longer does.
    SendMouse(w, QEvent::MouseButtonPress, at, button, button);
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

inline void SendWheel(QWidget* w, QPoint at, int deltaY) {
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, deltaY),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
