#pragma once
// The view's canvas as assistive tools (AT-SPI on Linux) see it: a text of the rows shown,
// the caret in it (none while the caret's row is scrolled out of view), the part of the
// selection shown as the text's selection, and in its description the caret's record, byte,
// image offset and value wherever the caret is.
// What to say comes from the window the canvas hosts (CWnd::DescribeForAccessibility); the
// canvas tells Qt after every change, which sends the caret's moves and the text's changes
// on to the tools.
#include <QRect>

class CWnd;
class QWidget;

// What a canvas's parent widget is, for the canvas to find the window it describes.
class IAccessibleCanvasHost {
  public:
    virtual CWnd* Wnd() const = 0;

  protected:
    ~IAccessibleCanvasHost() = default;
};

// Makes the canvas answer to Qt's accessibility; once per canvas, as it is made. Its parent
// is an IAccessibleCanvasHost.
void MakeViewCanvasAccessible(QWidget* canvas);
// After a change of the view: the caret-moved, text, selection and description events, when a
// tool listens.
void NotifyViewCanvasChanged(QWidget* canvas);
// The caret's cell in the canvas, empty when the caret is not on a row shown.
QRect ViewCanvasCaretRect(const QWidget* canvas);
