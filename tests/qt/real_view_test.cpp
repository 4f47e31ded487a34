// The program's view in its Qt window with the 64 KiB sample loaded: the wheel, the keys and
// the bars move the grid as the view decides, and the painted grid shows the caret.
#include "tests/qt/qt_test_support.h"
#include "tests/qt/sample_view_fixture.h"

#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the program's view through Qt events and checks its top row, its caret and its pixels.
// The base fixture supplies the window and the loaded sample, and set-up paints the canvas once
// before any input. The tests then act on the canvas or the vertical bar, and the scrolling ones
// check that the view's top record and the bar's value agree.
class RealViewTest : public SampleViewFixture {
  protected:
    void SetUp() override {
        SampleViewFixture::SetUp();
        // A failed ASSERT leaves only the base SetUp, not this one; going on would call repaint
        // through a null canvas.
        if (HasFatalFailure()) return;
        canvas->repaint(); // as the screen shows it before anyone can click on it
    }
};

TEST_F(RealViewTest, TheWheelMovesOneRowPerMessage) {
    // The expected tops add up from 0: -120 gives 1, -240 moves two more to 3, -30 still moves a
    // whole row to 4, then 120 and 30 go back to 3 and 2.
    const std::pair<int, int> steps[] = {{-120, 1}, {-240, 3}, {-30, 4}, {120, 3}, {30, 2}};
    for (const auto& [delta, top] : steps) {
        SendWheel(canvas, QPoint(20, 20), delta);
        EXPECT_EQ(view.m_nTopRecord, top) << delta;
        EXPECT_EQ(view.m_nTopOffset, top * 16);
        EXPECT_EQ(bar->value(), top);
    }
}

TEST_F(RealViewTest, DownArrowMovesOneRowAndPageKeysDoNothingToTheGrid) {
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.m_nTopRecord, 2);
    QTest::keyClick(canvas, Qt::Key_PageDown);
    QTest::keyClick(canvas, Qt::Key_PageUp);
    EXPECT_EQ(view.m_nTopRecord, 2);
    EXPECT_EQ(bar->value(), 2);
}

TEST_F(RealViewTest, ATroughClickPagesByAllButOneRowAndTheBarFollows) {
    const int visible = view.m_nRowsVisible;
    ASSERT_GT(visible, 5);
    const QRect thumb = bar->PartRect(QStyle::SC_ScrollBarSlider);
    // The thumb starts at the top, so three quarters of the way down is trough below it and the
    // click pages down.
    Click(bar, QPoint(thumb.center().x(), bar->height() * 3 / 4));
    EXPECT_EQ(view.m_nTopRecord, visible - 1);
    EXPECT_EQ(bar->value(), visible - 1);
}

TEST_F(RealViewTest, DraggingTheThumbToTheEndShowsTheLastFullPage) {
    const QRect thumb = bar->PartRect(QStyle::SC_ScrollBarSlider);
    const QPoint end(thumb.center().x(), bar->height() + 50);
    SendMouse(bar, QEvent::MouseButtonPress, thumb.center(), Qt::LeftButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // 65536 bytes at 16 a row make 4096 rows; with 28 visible, for example, the last top row is
    // 4068.
    EXPECT_EQ(view.m_nTopRecord, 4096 - view.m_nRowsVisible);
    EXPECT_EQ(bar->value(), view.m_nTopRecord);
}

TEST_F(RealViewTest, AClickSelectsTheByteUnderThePointer) {
    const int cw = view.m_nCharWidth, lh = view.m_nLineHeight;
    // The bytes start at column 14 and take three columns each, so byte 5 starts at column 29; the
    // expected caret is 2 * 16 + 5 = 37.
    Click(canvas, QPoint((14 + 3 * 5) * cw + 1, 2 * lh + 3)); // row 2, byte 5
    EXPECT_EQ(view.m_nCaret, 2u * 16 + 5);
    EXPECT_EQ(view.m_nSelStart, view.m_nCaret);
}

TEST_F(RealViewTest, TheGridIsPaintedWithTheFirstBytesHighDigitOnRed) {
    const QImage shot = canvas->grab().toImage();
    const int cw = view.m_nCharWidth, lh = view.m_nLineHeight;
    EXPECT_EQ(cw, 8);
    EXPECT_EQ(lh, 16);
    const QRgb red = qRgb(255, 0, 0);
    const int x = 14 * cw;
    EXPECT_EQ(shot.pixel(x, 0), red);
    // Checking two opposite corners of the cell, (112, 0) and (119, 15), shows that the red fills
    // it.
    EXPECT_EQ(shot.pixel(x + cw - 1, lh - 1), red);
    const QColor highlight =
        QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(shot.pixel(x + cw, 0), highlight.rgb()) << "the low digit on the selection";
    EXPECT_EQ(shot.pixel(x + 2 * cw, 0), qRgb(255, 255, 255)) << "the gap after the byte";
    EXPECT_EQ(shot.pixel(x, lh), qRgb(255, 255, 255)) << "the next row is not selected";
}

} // namespace
