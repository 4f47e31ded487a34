// The view window's scroll bars: every action reaches the view with its code, the view alone
// decides the position, and range, page and position keep the meaning windows give them.
#include "platform/qt/qt_view_window.h"
#include "tests/qt/qt_test_support.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Checks how actions on the window's scroll bars become scroll calls on a view, and how the values
// the view sets come back to the bars. Set-up shows the window and gives both bars a range, a page
// and a position. The tests act on a part of a bar, found through its rectangle, and compare the
// calls the recording view kept with the bar's state. Unless a test sets decide, the view answers
// no scroll call, so a bar that moved would have moved itself.
class ScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Both bars start away from their ends, at 50 of 0 to 91 and 30 of 0 to 61, so there is
        // trough to click on either side of the thumb.
        view.SetBar(SB_VERT, 100, 10, 50);
        view.SetBar(SB_HORZ, 80, 20, 30);
    }
    QtScrollBar* Bar(int bar) { return window.ScrollBar(bar); }
    QPoint Centre(int bar, QStyle::SubControl part) { return Bar(bar)->PartRect(part).center(); }
    std::vector<ScrollCall>& Calls(int bar) { return bar == SB_VERT ? view.vscroll : view.hscroll; }

    // Declared before the window, the view exists when its address is handed over and is destroyed
    // after the window.
    RecordingView view;
    QtViewWindow window{&view};
};

TEST_F(ScrollBarTest, ClicksOnEachPartReachTheViewWithTheirCodeThenTheEndOfScrolling) {
    struct Case {
        int bar;
        QStyle::SubControl part;
        UINT code;
    };
    const Case cases[] = {
        {SB_VERT, QStyle::SC_ScrollBarAddLine, SB_LINEDOWN},
        {SB_VERT, QStyle::SC_ScrollBarSubLine, SB_LINEUP},
        {SB_VERT, QStyle::SC_ScrollBarAddPage, SB_PAGEDOWN},
        {SB_VERT, QStyle::SC_ScrollBarSubPage, SB_PAGEUP},
        {SB_HORZ, QStyle::SC_ScrollBarAddLine, SB_LINERIGHT},
        {SB_HORZ, QStyle::SC_ScrollBarSubLine, SB_LINELEFT},
        {SB_HORZ, QStyle::SC_ScrollBarAddPage, SB_PAGERIGHT},
        {SB_HORZ, QStyle::SC_ScrollBarSubPage, SB_PAGELEFT},
    };
    for (const Case& c : cases) {
        // The calls of earlier cases must go, because the whole vector is compared with this
        // case's two calls.
        Calls(c.bar).clear();
        Click(Bar(c.bar), Centre(c.bar, c.part));
        // Line and page codes carry no position, so pos is 0; the track position equals the
        // program's position because nothing is being dragged.
        const std::vector<ScrollCall> expected{{c.code, 0, Bar(c.bar)->ProgramPosition()},
                                               {SB_ENDSCROLL, 0, Bar(c.bar)->ProgramPosition()}};
        EXPECT_EQ(Calls(c.bar), expected) << "bar " << c.bar << " part " << c.part;
    }
}

TEST_F(ScrollBarTest, TopAndBottomReachTheViewAsTheirCodes) {
    // The actions are triggered directly, without a mouse button going down and up, so no
    // SB_ENDSCROLL follows and exactly two calls are expected.
    Bar(SB_VERT)->triggerAction(QAbstractSlider::SliderToMinimum);
    Bar(SB_VERT)->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(view.vscroll.size(), 2u);
    EXPECT_EQ(view.vscroll[0].code, SB_TOP);
    EXPECT_EQ(view.vscroll[1].code, SB_BOTTOM);
}

TEST_F(ScrollBarTest, TheBarNeverMovesItself) {
    for (auto part :
         {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage}) {
        Click(Bar(SB_VERT), Centre(SB_VERT, part));
        EXPECT_EQ(Bar(SB_VERT)->value(), 50);
        // In Qt the slider position can differ from the value while the thumb is held, so both are
        // checked.
        EXPECT_EQ(Bar(SB_VERT)->sliderPosition(), 50);
    }
}

TEST_F(ScrollBarTest, TheBarShowsThePositionTheViewDecided) {
    // A page down from 50 would give 60, so a 7 can only have come from the view.
    view.decide = [](UINT, int) { return 7; };
    Click(Bar(SB_VERT), Centre(SB_VERT, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(Bar(SB_VERT)->value(), 7);
    EXPECT_EQ(Bar(SB_VERT)->sliderPosition(), 7);
    SCROLLINFO si;
    view.GetScrollInfo(SB_VERT, &si, SIF_POS);
    EXPECT_EQ(si.nPos, 7);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThe32BitPositionThenReportsWhereItWasLetGo) {
    // The largest position is 199991, well above the 65535 that a 16-bit position can hold.
    view.SetBar(SB_VERT, 200000, 10, 0);
    QtScrollBar* bar = Bar(SB_VERT);
    const QRect thumb = bar->PartRect(QStyle::SC_ScrollBarSlider);
    const QRect groove = bar->PartRect(QStyle::SC_ScrollBarGroove);
    // Halving the track position keeps the view's answer apart from the thumb's place, so the test
    // can tell which of the two the bar is showing.
    view.decide = [](UINT, int track) { return track / 2; };

    SendMouse(bar, QEvent::MouseButtonPress, thumb.center(), Qt::LeftButton, Qt::LeftButton);
    const QPoint middle(thumb.center().x(), groove.center().y());
    // This point lies 20 pixels beyond the groove, so the thumb has to stop at its largest
    // position.
    const QPoint end(thumb.center().x(), groove.bottom() + 20);
    SendMouse(bar, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    // While held, the thumb stays under the pointer whatever the view sets.
    const int held = bar->sliderPosition();
    EXPECT_GT(held, 0);
    SendMouse(bar, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);

    // The press alone sends nothing: each of the two moves sends one SB_THUMBTRACK, and the
    // release sends SB_THUMBPOSITION and then SB_ENDSCROLL.
    ASSERT_EQ(view.vscroll.size(), 4u);
    EXPECT_EQ(view.vscroll[0].code, SB_THUMBTRACK);
    EXPECT_EQ(view.vscroll[0].trackPos, held);
    EXPECT_EQ(view.vscroll[1].code, SB_THUMBTRACK);
    const int last = view.vscroll[1].trackPos;
    EXPECT_EQ(last, 200000 - 10 + 1) << "dragged past the end: the largest position";
    EXPECT_GT(last, 0xFFFF);
    // The low 16 bits of 199991 are 199991 - 3 * 65536 = 3383.
    EXPECT_EQ(view.vscroll[1].pos, static_cast<UINT>(last) & 0xFFFF);
    EXPECT_EQ(view.vscroll[2].code, SB_THUMBPOSITION);
    // The release still reports where the thumb was, 199991, although the view has set half of
    // that; only afterwards do the value and the slider settle on 99995.
    EXPECT_EQ(view.vscroll[2].trackPos, last);
    EXPECT_EQ(view.vscroll[3].code, SB_ENDSCROLL);
    EXPECT_EQ(bar->value(), last / 2);
    EXPECT_EQ(bar->sliderPosition(), last / 2);
}

TEST_F(ScrollBarTest, PagingWithTheButtonHeldStopsWhenTheThumbReachesThePointer) {
    view.SetBar(SB_VERT, 100, 10, 0);
    QtScrollBar* bar = Bar(SB_VERT);
    const QRect thumb = bar->PartRect(QStyle::SC_ScrollBarSlider);
    // With the bar at 0 the thumb is at the top, so three pixels below it is page-down trough.
    const QPoint justBelow(thumb.center().x(), thumb.bottom() + 3);
    view.decide = [](UINT, int) { return 9; }; // the thumb moves under the pointer
    SendMouse(bar, QEvent::MouseButtonPress, justBelow, Qt::LeftButton, Qt::LeftButton);
    // The rest of the test means something only if the thumb now covers the pointer, so this is
    // asserted first.
    ASSERT_TRUE(bar->PartRect(QStyle::SC_ScrollBarSlider).contains(justBelow));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // what the repeat timer does
    SendMouse(bar, QEvent::MouseButtonRelease, justBelow, Qt::LeftButton, Qt::NoButton);
    // One page down came from the press and the end of scrolling from the release; the repeated
    // action in between must leave no call.
    ASSERT_EQ(view.vscroll.size(), 2u);
    EXPECT_EQ(view.vscroll[0].code, SB_PAGEDOWN);
    EXPECT_EQ(view.vscroll[1].code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, TheWheelOverABarIsTheViewsWheel) {
    // Both wheels turn vertically, one of them over the horizontal bar, and both must arrive as
    // wheel calls in the order sent, without a scroll call.
    SendWheel(Bar(SB_VERT), Centre(SB_VERT, QStyle::SC_ScrollBarAddPage), -120);
    SendWheel(Bar(SB_HORZ), Centre(SB_HORZ, QStyle::SC_ScrollBarAddPage), 120);
    EXPECT_EQ(view.wheel, (std::vector<short>{-120, 120}));
    EXPECT_TRUE(view.vscroll.empty());
    EXPECT_EQ(Bar(SB_VERT)->value(), 50);
}

TEST_F(ScrollBarTest, RangePageAndPositionKeepTheirWindowsMeaning) {
    struct Case {
        int max;
        UINT page;
        int pos;
        int qtMax; // the largest position: max - page + 1
        int shownPos;
        UINT keptPage;
        bool enabled;
    };
    // The range includes both ends, so 0 to 80 is 81 units: a page of 120 is cut to 81 and the
    // largest position is 80 - 81 + 1 = 0. A page of 0 is the exception to the formula: the
    // largest position is 100, not 101.
    const Case cases[] = {
        {100, 10, 50, 91, 50, 10, true},
        {100, 10, 95, 91, 91, 10, true},  // a position past the last page is pulled back
        {100, 0, 100, 100, 100, 0, true}, // no page: every position can be reached
        {10, 10, 0, 1, 0, 10, true},      // max counts as a unit: one position to spare
        {9, 10, 3, 0, 0, 10, false},      // the page covers the range: shown, but disabled
        {80, 120, 0, 0, 0, 81, false},    // a page larger than the range is cut to it
    };
    for (const Case& c : cases) {
        view.SetBar(SB_VERT, c.max, c.page, c.pos);
        QtScrollBar* bar = Bar(SB_VERT);
        SCROLLINFO si;
        view.GetScrollInfo(SB_VERT, &si, SIF_ALL);
        EXPECT_EQ(bar->maximum(), c.qtMax) << c.max << "/" << c.page;
        EXPECT_EQ(bar->value(), c.shownPos) << c.max << "/" << c.page;
        EXPECT_EQ(si.nPos, c.shownPos);
        EXPECT_EQ(si.nPage, c.keptPage);
        // The program reads back the maximum it set, not the smaller one the Qt bar uses.
        EXPECT_EQ(si.nMax, c.max);
        EXPECT_EQ(bar->pageStep(), static_cast<int>(c.keptPage));
        EXPECT_EQ(bar->isEnabled(), c.enabled) << c.max << "/" << c.page;
        EXPECT_TRUE(bar->isVisible());
    }
}

TEST_F(ScrollBarTest, ABarThatIsNotNeededIsHiddenUnlessItIsToBeDisabled) {
    SCROLLINFO si;
    // SIF_DISABLENOSCROLL is absent here, so a range of 0 to 5 that fits in a page of 10 hides the
    // bar. SetBar below sends the same numbers with the flag, and the bar comes back disabled.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 5;
    si.nPage = 10;
    view.SetScrollInfo(SB_HORZ, &si, TRUE);
    EXPECT_FALSE(Bar(SB_HORZ)->isVisible());
    view.SetBar(SB_HORZ, 5, 10, 0);
    EXPECT_TRUE(Bar(SB_HORZ)->isVisible());
    EXPECT_FALSE(Bar(SB_HORZ)->isEnabled());
}

// A bar drawn in bands must come out as the style draws it in one go, pixel for pixel, over
// whatever lies below it, wherever its thumb is and however it is pressed, with band
// boundaries through the thumb and the arrows, and where only a part that starts and ends
// inside bands is repainted (compared there: the window clips a paint to what it repaints).
TEST(ScrollBarBands, DrawTheBarAsTheStyleDrawsItWhole) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int max, page, value;
        QStyle::SubControl pressed; // SC_None: nothing held
        QRect area;                 // what is repainted; empty: the whole bar
    };
    const int b = kScrollBarBand;
    const Case cases[] = {
        {Qt::Vertical, {14, 716}, 4096, 50, 0, QStyle::SC_None, {}},
        {Qt::Vertical, {14, 716}, 4096, 50, 2000, QStyle::SC_None, {}},
        {Qt::Vertical, {14, 716}, 4096, 50, 4046, QStyle::SC_None, {}},
        // A long thumb, across many bands, and one that ends on a band's last scanline.
        {Qt::Vertical, {14, 716}, 64, 50, 7, QStyle::SC_None, {}},
        {Qt::Vertical, {16, 2 * b + 1}, 10, 3, 4, QStyle::SC_None, {}},
        {Qt::Vertical, {16, 3 * b}, 10, 9, 1, QStyle::SC_ScrollBarSlider, {}},
        {Qt::Vertical, {14, 716}, 4096, 50, 100, QStyle::SC_ScrollBarAddLine, {}},
        {Qt::Vertical, {14, 716}, 4096, 50, 100, QStyle::SC_ScrollBarSubPage, {}},
        {Qt::Vertical, {14, 716}, 4096, 50, 1000, QStyle::SC_None, {0, b - 5, 14, 2 * b + 9}},
        {Qt::Vertical, {14, 716}, 0, 0, 0, QStyle::SC_None, {}}, // nothing to scroll
        {Qt::Horizontal, {1426, 14}, 255, 80, 30, QStyle::SC_None, {}},
        {Qt::Horizontal, {1426, 2 * b + 3}, 255, 80, 30, QStyle::SC_ScrollBarSlider, {}},
    };
    for (const Case& c : cases) {
        QScrollBar widget(c.orientation);
        widget.setStyle(fusion.get());
        widget.resize(c.size);
        QStyleOptionSlider option;
        option.initFrom(&widget);
        option.rect = QRect(QPoint(0, 0), c.size);
        option.orientation = c.orientation;
        if (c.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
        option.minimum = 0;
        option.maximum = std::max(c.max - c.page + 1, 0);
        option.pageStep = c.page;
        option.singleStep = 1;
        option.sliderPosition = option.sliderValue = c.value;
        option.subControls = QStyle::SC_All;
        option.activeSubControls = c.pressed;
        if (c.pressed != QStyle::SC_None) option.state |= QStyle::State_Sunken;
        if (c.max == 0) option.state &= ~QStyle::State_Enabled;

        const QRect area = c.area.isEmpty() ? option.rect : c.area;
        // Below the bar: a gradient, so that anything the bands let through or cover shows.
        auto paint = [&](bool inBands) {
            QImage image(c.size, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient below(0, 0, c.size.width(), c.size.height());
            below.setColorAt(0, Qt::darkCyan);
            below.setColorAt(1, Qt::yellow);
            painter.fillRect(image.rect(), below);
            if (inBands)
                DrawScrollBarInBands(*fusion, option, painter, &widget, area);
            else
                fusion->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &widget);
            return image;
        };
        const QImage whole = paint(false), banded = paint(true);
        int differ = 0;
        QPoint first(-1, -1);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (whole.pixel(x, y) != banded.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
        EXPECT_EQ(differ, 0) << c.size.width() << "x" << c.size.height() << " value " << c.value
                             << " pressed " << c.pressed << ": first at " << first.x() << ","
                             << first.y();
    }
}

} // namespace
