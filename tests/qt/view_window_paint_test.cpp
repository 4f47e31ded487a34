// What the program's view window shows after it has moved, as Qt keeps it for the screen:
// the grid the view draws, and a vertical bar that looks as a freshly painted one does, though
// the bar repaints only where the ends of its thumb were and are.
#include "platform/qt/qt_dc.h"
#include "tests/qt/sample_view_fixture.h"
#include "tests/support/hex_text.h"

#include <QFile>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The regions a widget was asked to repaint.
class PaintSpy : public QObject {
  public:
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

class ViewWindowPaintTest : public SampleViewFixture {
  protected:
    void SetUp() override {
        SampleViewFixture::SetUp();
        if (HasFatalFailure()) return;
        QApplication::processEvents();
    }

    // What the window holds for the screen under a widget of its own.
    QImage Shown(QWidget* widget) {
        const QImage all = window.screen()->grabWindow(window.winId()).toImage();
        const QRect at(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        return all.copy(at).convertToFormat(QImage::Format_RGB32);
    }
    // The grid as the view draws it on a surface of its own.
    QImage Drawn() {
        QImage image(canvas->size(), QImage::Format_RGB32);
        QtImageDC dc(&image);
        view.OnDraw(&dc);
        return image;
    }
    QImage FreshBar() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // `records` records of 16 bytes, or the sample the fixture loaded when 0.
    void Load(int records, QTemporaryDir& folder) {
        if (records == 0) return;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("short.hex");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(
            hex_text::Records(hex_text::Uniform(records, 16), hex_text::Sequential)));
        file.close();
        ASSERT_EQ(doc.LoadHexFile(path.toLocal8Bit().constData()), 1);
    }
};

TEST_F(ViewWindowPaintTest, TheWindowShowsTheGridTheViewDrawsAfterEveryChange) {
    EXPECT_EQ(Shown(canvas), Drawn()) << "as opened";
    const std::pair<const char*, void (CtolvanView::*)()> steps[] = {
        {"down", &CtolvanView::LineDown},
        {"down", &CtolvanView::LineDown},
        {"right", &CtolvanView::CaretRight},
        {"up", &CtolvanView::LineUp},
        {"left", &CtolvanView::CaretLeft}};
    for (const auto& [what, step] : steps) {
        (view.*step)();
        QApplication::processEvents();
        EXPECT_EQ(Shown(canvas), Drawn()) << what;
    }
    // Each paint writes only what changed since the last: after these the backing image holds
    // nothing that can be kept.
    const QSize size = window.size();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"smaller", [&] { window.resize(size / 2); }},
        {"as large again, a row down", [&] {
             window.resize(size);
             view.LineDown();
         }},
        {"hidden and shown again", [&] {
             window.hide();
             QApplication::processEvents();
             window.show();
         }}};
    for (const auto& [what, change] : changes) {
        change();
        QApplication::processEvents();
        EXPECT_EQ(Shown(canvas), Drawn()) << what;
    }
}

// The fast paths (glyphs copied from the atlas, the surface drawn in place in the window's
// backing image) against plain QPainter calls: the same frames, the same pixels.
TEST_F(ViewWindowPaintTest, PlainPaintingShowsTheSamePixelsAsTheFastPaths) {
    ASSERT_FALSE(QtPlainPainting()) << "the suite runs the fast paths unless told otherwise";
    const auto bothWays = [&](const char* what) {
        QtSetPlainPainting(false);
        canvas->repaint();
        const QImage fastShown = Shown(canvas);
        const QImage fastDrawn = Drawn();
        QtSetPlainPainting(true);
        canvas->repaint();
        const QImage plainShown = Shown(canvas);
        const QImage plainDrawn = Drawn();
        QtSetPlainPainting(false);
        EXPECT_EQ(fastShown, plainShown) << what << ": in the window";
        EXPECT_EQ(fastDrawn, plainDrawn) << what << ": on a surface of its own";
        EXPECT_EQ(fastShown, fastDrawn) << what;
    };
    bothWays("as opened");
    view.LineDown();
    view.CaretRight();
    QApplication::processEvents();
    bothWays("moved, the low digit pending");
    view.m_nSelStart = 3;
    view.m_nCaret = 40;
    canvas->update();
    QApplication::processEvents();
    bothWays("a selection over three rows");
    view.OnHScroll(SB_LINEDOWN, 0, nullptr);
    view.OnHScroll(SB_LINEDOWN, 0, nullptr);
    view.OnHScroll(SB_LINEDOWN, 0, nullptr);
    QApplication::processEvents();
    bothWays("scrolled right: cells cut at the left edge");
    window.resize(517, 333);
    QApplication::processEvents();
    bothWays("a size that cuts cells at the right and bottom edges");
}

// A long file's thumb is short and moves a pixel every few rows; a short file's thumb is long
// and moves many pixels a row.
struct BarCase {
    const char* name;
    int records; // 16-byte records; 0: the sample
};
const BarCase kBarCases[] = {{"the sample", 0}, {"64 records", 64}, {"40 records", 40}};

TEST_F(ViewWindowPaintTest, TheBarLooksFreshlyPaintedWhereverTheRowsTakeIt) {
    for (const BarCase& c : kBarCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        Load(c.records, folder);
        QApplication::processEvents();
        const int rows = 60;
        for (int i = 1; i <= rows; ++i) {
            view.LineDown();
            QApplication::processEvents();
            ASSERT_EQ(Shown(bar), FreshBar()) << "down to row " << i;
        }
        for (int i = rows - 1; i >= 0; --i) {
            view.LineUp();
            QApplication::processEvents();
            ASSERT_EQ(Shown(bar), FreshBar()) << "up to row " << i;
        }
        for (UINT code : {UINT{SB_BOTTOM}, UINT{SB_LINEUP}, UINT{SB_TOP}}) {
            view.OnVScroll(code, 0, nullptr);
            QApplication::processEvents();
            EXPECT_EQ(Shown(bar), FreshBar()) << "code " << code;
        }
    }
    window.resize(600, 400);
    QApplication::processEvents();
    view.LineDown();
    QApplication::processEvents();
    EXPECT_EQ(Shown(bar), FreshBar()) << "after a resize";
}

TEST_F(ViewWindowPaintTest, TheBarRepaintsOnlyWhereTheEndsOfItsThumbWereAndAreNow) {
    for (const BarCase& c : kBarCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        Load(c.records, folder);
        QApplication::processEvents();
        PaintSpy spy(bar);
        int stayed = 0, moved = 0;
        for (int i = 0; i < 40; ++i) {
            const QRect before = bar->PartRect(QStyle::SC_ScrollBarSlider);
            spy.regions.clear();
            view.LineDown();
            QApplication::processEvents();
            const QRect after = bar->PartRect(QStyle::SC_ScrollBarSlider);
            if (before == after) {
                ++stayed;
                EXPECT_TRUE(spy.regions.empty()) << "row " << i << ": the thumb stayed";
                continue;
            }
            ++moved;
            ASSERT_EQ(spy.regions.size(), 1u) << "row " << i;
            const QRegion& painted = spy.regions[0];
            EXPECT_TRUE(((QRegion(before) ^ QRegion(after)) - painted).isEmpty())
                << "row " << i << ": where the thumb left and entered";
            const QRect around = (before | after).adjusted(-2, -2, 2, 2);
            EXPECT_TRUE((painted - around).isEmpty()) << "row " << i << ": nothing else";
            // Two bands across the bar, each the move and the outline at both of its sides:
            // few enough rows that the fill stays on the painting thread.
            const int shift = std::abs(after.top() - before.top());
            int rows = 0;
            for (const QRect& r : painted)
                rows += r.height();
            EXPECT_LE(rows, 2 * (shift + 4)) << "row " << i;
        }
        EXPECT_GT(moved, 0);
        if (c.records == 0) {
            EXPECT_GT(stayed, 0);
        }
    }
}

} // namespace
