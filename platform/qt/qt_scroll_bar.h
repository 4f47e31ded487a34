// A scroll bar that behaves as a window's own scroll bar does: it reports what the user did
// (line, page, thumb track, thumb position, top, bottom, end of scrolling) and never moves
// itself; the window decides the position and sets it back with SetInfo. Range, page and
// position have the meaning of SCROLLINFO: the largest position is nMax - nPage + 1.
#pragma once

#include "platform/core/types.h"

#include <QScrollBar>

#include <functional>

class QPainter;
class QStyle;
class QStyleOptionSlider;

// The most scanlines a scroll bar is drawn in at once (DrawScrollBarInBands).
inline constexpr int kScrollBarBand = 64;

// Draws the part of the bar option describes that lies in area (the bar's coordinates) as style
// draws it, in bands of at most kScrollBarBand scanlines, each drawn whole into an image of its
// own and laid on painter. Qt's raster engine splits every fill of 96 or more scanlines over
// its thread pool and waits for the parts, and a tall bar's first paint (the groove's
// gradient, its outline, the thumb) made a dozen such rounds of wake-ups: on a busy machine
// they held back the window's first frame by several milliseconds. In bands no fill goes
// there, and every pixel comes out as style alone draws it.
void DrawScrollBarInBands(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter,
                          const QWidget* widget, const QRect& area);

class QtScrollBar : public QScrollBar {
  public:
    // code is an SB_* code; position the 32-bit thumb position for the two thumb codes.
    using Reporter = std::function<void(UINT code, int position)>;
    using WheelForwarder = std::function<void(QWheelEvent* event)>;

    QtScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetReporter(Reporter reporter) { m_report = std::move(reporter); }
    void SetWheelForwarder(WheelForwarder forward) { m_wheel = std::move(forward); }

    void SetInfo(const SCROLLINFO& info);
    // Fills what info.fMask asks for.
    void GetInfo(SCROLLINFO& info) const;

    // The position the window set last (what the bar shows when the thumb is not held).
    int ProgramPosition() const { return m_pos; }
    int LargestPosition() const;
    // Where a part of the bar (a QStyle::SubControl) is drawn, in the bar's coordinates.
    QRect PartRect(int subControl) const;
    // What the paint under way repaints, in the bar's coordinates; empty outside a paint.
    QRect PaintingRect() const { return m_painting; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnAction(int action);
    void OnThumbMoved(int position);
    void OnThumbReleased();
    void Report(UINT code, int position);
    void ShowProgramPosition();
    void ApplyToWidget();
    int ValueAt(QPoint point) const;

    Reporter m_report;
    WheelForwarder m_wheel;
    int m_min = 0;
    int m_max = 0;
    UINT m_page = 0;
    int m_pos = 0;
    int m_trackPos = 0;
    bool m_applying = false;    // the bar is being set from the window's values
    bool m_mouseScroll = false; // a button press on the bar is being followed
    int m_pressedControl = 0;   // the part of the bar the press started on
    QPoint m_mousePoint;
    QRect m_painting;
};
