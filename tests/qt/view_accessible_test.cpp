// The view's canvas to Qt's accessibility, as the AT-SPI bridge reads it: a text of the rows
// shown with the caret and the selection in it, the caret's words, the caret's cell for the
// input method, and the caret's moves and the selection's changes reported as they happen.
// Every call answers any integer a tool sends, and a run of calls between two changes of the
// view asks the view once.
#include "platform/qt/view_accessible.h"
#include "tests/qt/sample_view_fixture.h"
#include "view/grid_layout.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<int> g_caretMoves;

void RecordCaretMoves(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextCaretMoved)
        g_caretMoves.push_back(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
}

// Selection changes as [start, end) pairs, and caret moves, in the order they were sent.
std::vector<std::string> g_heard;

void RecordCaretAndSelection(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextCaretMoved) {
        g_heard.push_back(
            "caret " +
            std::to_string(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        g_heard.push_back("selection " + std::to_string(e->selectionStart()) + " " +
                          std::to_string(e->selectionEnd()));
    }
}

// Listens while it lives, as a tool that has looked at the grid.
class Listening {
  public:
    Listening(QWidget* canvas, QAccessible::UpdateHandler handler) {
        QAccessible::setActive(true);
        active = QAccessible::isActive();
        if (!active && std::getenv("TOLVAN_TEST_ACCESSIBILITY_BRIDGE"))
            ADD_FAILURE() << "an AT-SPI bus was set up for this run, yet Qt's accessibility is "
                             "not active";
        if (!active) return;
        QAccessible::installUpdateHandler(handler);
        QAccessible::queryAccessibleInterface(canvas);
        g_heard.clear();
        g_caretMoves.clear();
    }
    ~Listening() {
        if (active) QAccessible::installUpdateHandler(nullptr);
    }
    bool active = false;
};

class ViewAccessibleTest : public SampleViewFixture {};
// What is told as it happens, which only a live bridge hears: these run with an AT-SPI bus
// of their own (tests/qt/CMakeLists.txt), not on the offscreen platform.
class ViewAccessibleEventsTest : public SampleViewFixture {};

TEST_F(ViewAccessibleTest, TheRowsTheCaretAndItsWordsAsAToolReadsThem) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("十六进制网格"));
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList rows = text->text(0, -1).split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), view.m_nRowsVisible);
    EXPECT_EQ(rows[0],
              QStringLiteral("10000000:   00 25 4A 08 94 B9 DE 08 28 4D 72 08 BC E1 06 08"));
    EXPECT_EQ(text->characterCount(), text->text(0, -1).size());
    EXPECT_EQ(text->cursorPosition(), 12);
    EXPECT_EQ(a->text(QAccessible::Description),
              QStringLiteral("第 1 条记录，第 1 个字节，偏移 0000，值 00，高位"));

    // The caret's cell, where the grid draws its red digit.
    const QRect cell(grid_layout::DataX(view.m_nHScrollPos, view.m_nCharWidth), 0,
                     view.m_nCharWidth, view.m_nLineHeight);
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImCursorRectangle).toRect(), cell);
    EXPECT_EQ(text->characterRect(12), QRect(canvas->mapToGlobal(cell.topLeft()), cell.size()));
    EXPECT_EQ(text->offsetAtPoint(canvas->mapToGlobal(cell.center())), 12);

    // Down a row: the caret's byte is scrolled away, its words stay; the text, the rows shown,
    // holds no caret (offset 0 would be the new top row's first header digit).
    view.LineDown();
    EXPECT_TRUE(text->text(0, -1).startsWith(QStringLiteral("10001000:   50 75")));
    EXPECT_TRUE(canvas->inputMethodQuery(Qt::ImCursorRectangle).toRect().isEmpty());
    EXPECT_EQ(text->cursorPosition(), -1);
    EXPECT_EQ(a->text(QAccessible::Description),
              QStringLiteral("第 1 条记录，第 1 个字节，偏移 0000，值 00，高位"));
    view.LineUp();
    EXPECT_EQ(text->cursorPosition(), 12);
}

// A drag over 36 bytes, from the first byte to the fourth of the third row: the text's one
// selection runs from the first byte's high digit to the 36th byte's low digit, and each
// change of it is told.
TEST_F(ViewAccessibleTest, ADragIsTheTextsSelection) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(canvas)->textInterface();
    ASSERT_NE(text, nullptr);
    const Listening listening(canvas, &RecordCaretAndSelection);
    const int cw = view.m_nCharWidth;
    const int lh = view.m_nLineHeight;
    auto byte = [&](int row, int j) {
        return CPoint{view.m_nDataX + 3 * cw * j + 1, row * lh + 1};
    };
    EXPECT_EQ(text->selectionCount(), 0); // the caret's byte alone is no selection
    view.OnLButtonDown(1, byte(0, 0));
    view.OnMouseMove(1, byte(0, 1));
    view.OnMouseMove(1, byte(2, 3));
    view.OnLButtonUp(0, byte(2, 3));

    // Rows of 16 bytes: 12 characters before the first byte, 60 to a row with its line end.
    const int start = 12;
    const int end = 2 * 60 + 12 + 3 * 3 + 2;
    ASSERT_EQ(text->selectionCount(), 1);
    int s = -1, e = -1;
    text->selection(0, &s, &e);
    EXPECT_EQ(s, start);
    EXPECT_EQ(e, end);
    const QString selected = text->text(s, e);
    EXPECT_TRUE(selected.startsWith(QStringLiteral("00 25 4A"))) << selected.toStdString();
    EXPECT_EQ(selected.count(QLatin1Char('\n')), 2);
    // Two digits a byte, one blank between bytes, a row's header between rows.
    EXPECT_EQ(selected.simplified().split(QLatin1Char(' ')).size(), 36 + 2);
    if (listening.active) {
        EXPECT_EQ(g_heard, (std::vector<std::string>{"caret 15", "selection 12 17", "caret 141",
                                                     "selection 12 143"}));
    }

    // Scrolled so that its first row is gone: what is shown of it stays selected.
    view.LineDown();
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(e, 60 + 12 + 3 * 3 + 2);
    // A click ends it.
    g_heard.clear();
    view.OnLButtonDown(1, byte(0, 5));
    view.OnLButtonUp(0, byte(0, 5));
    EXPECT_EQ(text->selectionCount(), 0);
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    if (listening.active) {
        EXPECT_EQ(g_heard, (std::vector<std::string>{"caret 27", "selection 0 0"}));
    }
}

TEST_F(ViewAccessibleEventsTest, ACaretScrolledOutOfViewIsNotMovedInTheText) {
    const Listening listening(canvas, &RecordCaretMoves);
    if (!listening.active)
        GTEST_SKIP() << "this platform has no accessibility bridge (the AT-SPI test reads the "
                        "running editor)";
    view.LineDown();
    view.LineDown();
    view.LineUp();
    view.LineUp();
    // Out of view there is no caret to tell of; shown again, it is told where it is.
    EXPECT_EQ(g_caretMoves, (std::vector<int>{12}));
}

TEST_F(ViewAccessibleEventsTest, EveryMoveOfTheCaretIsReported) {
    const Listening listening(canvas, &RecordCaretMoves);
    if (!listening.active)
        GTEST_SKIP() << "this platform has no accessibility bridge (the AT-SPI test reads the "
                        "running editor)";
    view.CaretRight();
    view.CaretRight();
    view.CaretLeft();
    EXPECT_EQ(g_caretMoves, (std::vector<int>{13, 15, 13}));
}

// Every text and component call with the integers a tool can send: the ends of int, just past
// the text, negative offsets and points far off the canvas. Each answers within the text (or
// with nothing) and nothing overflows; the sanitizer build runs the same table.
TEST_F(ViewAccessibleTest, EveryCallTakesAnyIntegerATooSends) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(canvas);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    // A selection, so that its offsets are in play too.
    view.m_nSelStart = 1;
    view.m_nCaret = 20;
    view.InvalidateRect(nullptr, FALSE);
    const int count = text->characterCount();
    ASSERT_GT(count, 100);
    const int ints[] = {
        INT_MIN,     INT_MIN + 1, -2147483647 / 2, -65536, -2,        -1,    0,
        1,           12,          count - 1,       count,  count + 1, 65536, 20000000,
        INT_MAX / 2, INT_MAX - 1, INT_MAX};
    const QRect all = text->characterRect(0) | text->characterRect(count - 1);
    for (const int i : ints) {
        if (HasFailure()) break; // one failing integer says enough
        SCOPED_TRACE(i);
        const QRect cell = text->characterRect(i);
        EXPECT_EQ(cell.isEmpty(), i < 0 || i > count);
        if (!cell.isEmpty() && i < count) {
            EXPECT_TRUE(all.contains(cell));
        }
        int s = -2, e = -2;
        text->selection(i, &s, &e);
        EXPECT_TRUE(0 <= s && s <= e && e <= count);
        text->attributes(i, &s, &e);
        EXPECT_TRUE(0 <= s && s <= e && e <= count);
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                    QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            for (const auto& call : {&QAccessibleTextInterface::textAtOffset,
                                     &QAccessibleTextInterface::textBeforeOffset,
                                     &QAccessibleTextInterface::textAfterOffset}) {
                s = e = 0;
                const QString got = (text->*call)(i, boundary, &s, &e);
                EXPECT_LE(got.size(), count);
                EXPECT_TRUE((s == -1 && e == -1) || (0 <= s && s <= e && e <= count))
                    << s << " " << e;
            }
        }
        for (const int j : ints) {
            const QString got = text->text(i, j);
            EXPECT_LE(got.size(), count);
            const int at = text->offsetAtPoint(QPoint(i, j));
            EXPECT_TRUE(at == -1 || (0 <= at && at < count)) << j << " " << at;
            EXPECT_EQ(a->childAt(i, j), nullptr);
        }
        // The calls a tool may make to move things, which the view does not take from it.
        text->setCursorPosition(i);
        text->setSelection(i, i, i);
        text->addSelection(i, i);
        text->removeSelection(i);
        text->scrollToSubstring(i, i);
    }
    EXPECT_EQ(text->cursorPosition(), 60 + 12 + 3 * 4); // byte 20: row 1, byte 4

    // What a screen reader reads by word and by line; Qt's own answer to a word at the text's
    // end (-1 or the character count) never came back.
    struct Unit {
        int offset;
        QAccessible::TextBoundaryType type;
        const char* at;
        int start;
    };
    const QString row0 = text->text(0, 60);
    const QString lastPair = text->text(count - 2, count);
    const Unit units[] = {
        {0, QAccessible::WordBoundary, "10000000:", 0},
        {4, QAccessible::WordBoundary, "10000000:", 0},
        {10, QAccessible::WordBoundary, "   ", 9},
        {13, QAccessible::WordBoundary, "00", 12},
        {59, QAccessible::WordBoundary, "\n", 59},
        {60, QAccessible::WordBoundary, "10001000:", 60},
        {14, QAccessible::CharBoundary, " ", 14},
        {-1, QAccessible::CharBoundary, "", count},
    };
    for (const Unit& u : units) {
        int s = 0, e = 0;
        EXPECT_EQ(text->textAtOffset(u.offset, u.type, &s, &e), QString::fromUtf8(u.at))
            << u.offset;
        EXPECT_EQ(s, u.start) << u.offset;
    }
    int s = 0, e = 0;
    EXPECT_EQ(text->textAtOffset(-1, QAccessible::WordBoundary, &s, &e), lastPair);
    EXPECT_EQ(text->textAtOffset(count, QAccessible::SentenceBoundary, &s, &e),
              text->text(count - 59, count));
    EXPECT_EQ(text->textAtOffset(30, QAccessible::LineBoundary, &s, &e), row0);
    EXPECT_EQ(text->textAfterOffset(30, QAccessible::LineBoundary, &s, &e), text->text(60, 120));
    EXPECT_EQ(text->textBeforeOffset(70, QAccessible::LineBoundary, &s, &e), row0);
    EXPECT_EQ(text->textBeforeOffset(13, QAccessible::WordBoundary, &s, &e), QStringLiteral("   "));
    EXPECT_EQ(text->textAfterOffset(13, QAccessible::WordBoundary, &s, &e), QStringLiteral(" "));
    EXPECT_EQ(text->textBeforeOffset(0, QAccessible::LineBoundary, &s, &e), QString());
    EXPECT_EQ(text->textAfterOffset(count - 1, QAccessible::CharBoundary, &s, &e), QString());
    EXPECT_EQ(text->characterCount(), count);
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(count - 1).center()), count - 1);
}

// The view with a count of how often it is asked to describe itself.
class CountingView : public CtolvanView {
  public:
    bool DescribeForAccessibility(AccessibleDescription& d) const override {
        ++asked;
        return CtolvanView::DescribeForAccessibility(d);
    }
    mutable int asked = 0;
};

class CountedViewAccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.SetDocument(&doc);
        window.resize(640, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(doc.LoadHexFile(TOLVAN_SAMPLES "/image64k.hex"), 1);
    }
    void TearDown() override { view.SetDocument(nullptr); }

    int argc = 1;
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QtApplicationBackend backend{argc, argv};
    CtolvanDoc doc;
    CountingView view;
    QtViewWindow window{&view};
};

// Qt's bridge answers a range's extents with one character rectangle per offset of the range,
// up to the end the tool names (20,000,000 took 134 s when each rectangle built the rows
// again). Between two changes of the view the rows are built once, however many are asked.
TEST_F(CountedViewAccessibleTest, ARunOfCallsAsksTheViewOnce) {
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(window.Canvas())->textInterface();
    ASSERT_NE(text, nullptr);
    const int count = text->characterCount();
    const int before = view.asked;
    QRect extents;
    for (int i = 0; i <= 200000; ++i)
        extents |= text->characterRect(i);
    text->text(0, -1);
    text->cursorPosition();
    EXPECT_LE(view.asked - before, 1);
    EXPECT_EQ(extents, text->characterRect(0) | text->characterRect(count));

    // A change is seen at once.
    view.LineDown();
    EXPECT_TRUE(text->text(0, -1).startsWith(QStringLiteral("10001000:")));
    EXPECT_EQ(text->cursorPosition(), -1);
}

} // namespace
