/*
 * Turns what the user does to a Qt scroll bar into SB_* reports while the window keeps the say
 * over the position. Qt's signals and mouse events reach the handlers, which call the reporter;
 * the window may answer with SetInfo, and the bar is put back to m_pos, at once after a step and
 * on release after a drag. m_applying is set while the bar takes the window's values, so that
 * signals raised by this are not reported as the user's. Painting goes through one shared style,
 * which draws tall bars in bands.
 */
#include "platform/qt/qt_scroll_bar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A click in the trough pages, as it always has on this kind of bar; bars do not fade out.
class ScrollBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition || hint == SH_ScrollBar_Transient)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control == CC_ScrollBar && bar && option->rect.height() > kScrollBarBand) {
            // Only the bands the paint reaches: a move of the thumb repaints two small ones.
            const auto* mine = dynamic_cast<const QtScrollBar*>(widget);
            // A widget of another class, or a bar outside its paintEvent, has no rectangle to
            // offer and is drawn whole.
            const QRect area =
                mine && !mine->PaintingRect().isEmpty() ? mine->PaintingRect() : option->rect;
            // The base style is passed rather than this one, which would come back to this
            // function for the same option without end.
            DrawScrollBarInBands(*baseStyle(), *bar, *painter, widget, area);
        } else
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QStyle* SharedStyle() {
    // setStyle does not take ownership, so the application owns the style; the pointer turns null
    // when the style goes, and a later call makes a new one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void DrawScrollBarInBands(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter,
                          const QWidget* widget, const QRect& area) {
    const QRect whole = option.rect;
    const QRect clip = area & whole;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Bands count from the bar's top, not from the clip: a height of 150 gives bands of 64, 64 and
    // 22 rows, and those the clip misses are skipped.
    for (int top = whole.top(); top <= whole.bottom(); top += kScrollBarBand) {
        const QRect band(whole.left(), top, whole.width(),
                         std::min(kScrollBarBand, whole.bottom() + 1 - top));
        if (!band.intersects(clip)) continue;
        // Transparent where the style draws nothing, so what lies below shows as it would.
        QImage image((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter inBand(&image);
            inBand.setRenderHints(painter.renderHints());
            // Moves the band's corner to the image's origin, so the style draws the whole bar in
            // its usual coordinates and the image keeps just this band.
            inBand.translate(-band.topLeft());
            style.drawComplexControl(QStyle::CC_ScrollBar, &option, &inBand, widget);
        }
        painter.drawImage(band.topLeft(), image);
    }
}

QtScrollBar::QtScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setStyle(SharedStyle());
    // Without tracking, dragging the thumb raises sliderMoved but leaves value() alone until
    // release.
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setSingleStep(1);
    setRange(0, 0);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { OnAction(a); });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int p) { OnThumbMoved(p); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { OnThumbReleased(); });
}

void QtScrollBar::paintEvent(QPaintEvent* event) {
    // Set only around the base call, during which the style reads it through PaintingRect.
    m_painting = event->rect();
    QScrollBar::paintEvent(event);
    m_painting = QRect();
}

int QtScrollBar::LargestPosition() const {
    // For a range of 0 to 99 and a page of 10 the answer is 99 - 9 = 90. A page of 0 takes nothing
    // off, just as a page of 1 does.
    const int largest = m_max - std::max(static_cast<int>(m_page) - 1, 0);
    return std::max(largest, m_min);
}

void QtScrollBar::SetInfo(const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        m_min = info.nMin;
        m_max = std::max(info.nMax, info.nMin);
    }
    if (info.fMask & SIF_PAGE) m_page = info.nPage;
    // The page never exceeds the range, and the position stays where a page still fits.
    const long long span = static_cast<long long>(m_max) - m_min + 1;
    // span is 64 bits wide because a range across the whole of int would overflow; here it is
    // below m_page, so it fits a UINT.
    if (m_page > span) m_page = static_cast<UINT>(span);
    if (info.fMask & SIF_POS) m_pos = info.nPos;
    // Clamped even when only the range or the page was given, since either can leave the old
    // position outside.
    m_pos = std::clamp(m_pos, m_min, LargestPosition());
    if (!isSliderDown()) m_trackPos = m_pos;

    // With nothing to scroll the bar hides, unless SIF_DISABLENOSCROLL asks for it to stay in
    // view, disabled.
    const bool needed = LargestPosition() > m_min;
    if (!needed && !(info.fMask & SIF_DISABLENOSCROLL)) {
        setVisible(false);
    } else {
        setVisible(true);
        setEnabled(needed);
    }
    ApplyToWidget();
}

void QtScrollBar::ApplyToWidget() {
    m_applying = true;
    setRange(m_min, LargestPosition());
    setPageStep(static_cast<int>(m_page));
    // While the thumb is held it follows the pointer; it shows the window's position again
    // when it is let go.
    if (!isSliderDown()) setValue(m_pos);
    m_applying = false;
}

void QtScrollBar::GetInfo(SCROLLINFO& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = m_min;
        info.nMax = m_max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = m_page;
    if (info.fMask & SIF_POS) info.nPos = m_pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = m_trackPos;
}

void QtScrollBar::Report(UINT code, int position) {
    if (m_report) m_report(code, position);
}

// Used while Qt is still handling an action: Qt has moved the slider but copies its position to
// value() only after the signal, so putting m_pos back here cancels Qt's own step.
void QtScrollBar::ShowProgramPosition() {
    m_applying = true;
    setSliderPosition(m_pos);
    m_applying = false;
}

void QtScrollBar::OnAction(int action) {
    if (m_applying) return;
    UINT code = 0;
    switch (action) {
    case SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case SliderToMinimum:
        code = SB_TOP;
        break;
    case SliderToMaximum:
        code = SB_BOTTOM;
        break;
    default:
        // Qt moving the slider on its own (the move it fires after a drag): the window's
        // position stands.
        ShowProgramPosition();
        return;
    }
    if ((code == SB_PAGEDOWN || code == SB_PAGEUP) && m_mouseScroll) {
        // Paging while the button is held stops once the thumb has reached the pointer.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // Qt has already moved the slider for this action, so the test is made with the thumb
        // where the window last put it.
        opt.sliderPosition = opt.sliderValue = m_pos;
        const auto under =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, m_mousePoint, this);
        if (static_cast<int>(under) != m_pressedControl) {
            ShowProgramPosition();
            return;
        }
    }
    Report(code, 0);
    // Comes after the report, so a SetInfo made by the window during it is what shows.
    ShowProgramPosition();
}

void QtScrollBar::OnThumbMoved(int position) {
    if (m_applying) return;
    m_trackPos = position;
    Report(SB_THUMBTRACK, position);
}

void QtScrollBar::OnThumbReleased() {
    if (m_applying) return;
    // Read before the report, since a SetInfo from the window resets both m_trackPos and the
    // slider.
    m_trackPos = sliderPosition();
    Report(SB_THUMBPOSITION, m_trackPos);
    // If the window did not take the new position, the thumb goes back to m_pos.
    ApplyToWidget();
}

void QtScrollBar::mousePressEvent(QMouseEvent* event) {
    const bool scrolls =
        (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) &&
        !(event->buttons() & ~event->button()) && maximum() != minimum();
    if (scrolls) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // Noted before the base class sees the press, because that can raise the first action at
        // once and OnAction needs these fields.
        m_mousePoint = event->position().toPoint();
        m_pressedControl =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, m_mousePoint, this);
        m_mouseScroll = true;
    }
    QScrollBar::mousePressEvent(event);
}

void QtScrollBar::mouseMoveEvent(QMouseEvent* event) {
    m_mousePoint = event->position().toPoint();
    QScrollBar::mouseMoveEvent(event);
}

void QtScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so a drag's SB_THUMBPOSITION is reported before SB_ENDSCROLL.
    QScrollBar::mouseReleaseEvent(event);
    if (m_mouseScroll && !(event->buttons() & ~event->button())) {
        m_mouseScroll = false;
        m_pressedControl = 0;
        Report(SB_ENDSCROLL, 0);
        ApplyToWidget();
    }
}

void QtScrollBar::wheelEvent(QWheelEvent* event) {
    // The wheel over a window's own bar is the window's wheel.
    if (m_wheel)
        m_wheel(event);
    else
        event->ignore();
}

QRect QtScrollBar::PartRect(int subControl) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                   static_cast<QStyle::SubControl>(subControl), this);
}

int QtScrollBar::ValueAt(QPoint point) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this);
    const QRect slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? slider.width() : slider.height();
    const int start = horizontal ? groove.x() : groove.y();
    const int span = (horizontal ? groove.width() : groove.height()) - length;
    // Centres the thumb on the point. With a groove starting at 16 and 168 long and a thumb of 28,
    // span is 140; a click at 100 gives 100 - 14 - 16 = 70, half way, so 45 in a range of 0 to 90.
    const int at = (horizontal ? point.x() : point.y()) - length / 2 - start;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, std::max(span, 0),
                                           opt.upsideDown);
}

void QtScrollBar::contextMenuEvent(QContextMenuEvent* event) {
    // The bar's own menu, speaking in the codes the window understands.
    const bool horizontal = orientation() == Qt::Horizontal;
    auto tr = [](const char* text) { return QCoreApplication::translate("QScrollBar", text); };
    QMenu menu(this);
    QAction* here = menu.addAction(tr("Scroll here"));
    menu.addSeparator();
    QAction* top = menu.addAction(horizontal ? tr("Left edge") : tr("Top"));
    QAction* bottom = menu.addAction(horizontal ? tr("Right edge") : tr("Bottom"));
    menu.addSeparator();
    QAction* pageUp = menu.addAction(horizontal ? tr("Page left") : tr("Page up"));
    QAction* pageDown = menu.addAction(horizontal ? tr("Page right") : tr("Page down"));
    menu.addSeparator();
    QAction* lineUp = menu.addAction(horizontal ? tr("Scroll left") : tr("Scroll up"));
    QAction* lineDown = menu.addAction(horizontal ? tr("Scroll right") : tr("Scroll down"));
    const QPoint local = event->pos();
    QAction* chosen = menu.exec(event->globalPos());
    // The menu runs its own event loop, so the bar may have been disabled while it was open; then
    // nothing is reported.
    if (!chosen || !isEnabled()) return;
    if (chosen == here) {
        m_trackPos = ValueAt(local);
        Report(SB_THUMBPOSITION, m_trackPos);
    } else if (chosen == top) {
        Report(SB_TOP, 0);
    } else if (chosen == bottom) {
        Report(SB_BOTTOM, 0);
    } else if (chosen == pageUp) {
        Report(SB_PAGEUP, 0);
    } else if (chosen == pageDown) {
        Report(SB_PAGEDOWN, 0);
    } else if (chosen == lineUp) {
        Report(SB_LINEUP, 0);
    } else if (chosen == lineDown) {
        Report(SB_LINEDOWN, 0);
    }
    Report(SB_ENDSCROLL, 0);
    ApplyToWidget();
}
