// The view's canvas to Qt's accessibility, as the AT-SPI bridge reads it: a text of the rows
// shown with the caret in it, the caret's words, the caret's cell for the input method, and the
// caret's moves reported as they happen.
#include "platform/qt/view_accessible.h"
#include "tests/qt/sample_view_fixture.h"
#include "view/grid_layout.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> g_caretMoves;

void RecordCaretMoves(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextCaretMoved)
        g_caretMoves.push_back(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
}

class ViewAccessibleTest : public SampleViewFixture {};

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

    // Down a row: the caret's byte is scrolled away, its words stay.
    view.LineDown();
    EXPECT_TRUE(text->text(0, -1).startsWith(QStringLiteral("10001000:   50 75")));
    EXPECT_TRUE(canvas->inputMethodQuery(Qt::ImCursorRectangle).toRect().isEmpty());
    EXPECT_EQ(a->text(QAccessible::Description),
              QStringLiteral("第 1 条记录，第 1 个字节，偏移 0000，值 00，高位"));
}

TEST_F(ViewAccessibleTest, EveryMoveOfTheCaretIsReported) {
    QAccessible::setActive(true);
    if (!QAccessible::isActive())
        GTEST_SKIP() << "this platform has no accessibility bridge (the AT-SPI test reads the "
                        "running editor)";
    QAccessible::installUpdateHandler(&RecordCaretMoves);
    QAccessible::queryAccessibleInterface(canvas); // as a tool that has looked at the grid
    g_caretMoves.clear();
    view.CaretRight();
    view.CaretRight();
    view.CaretLeft();
    QAccessible::installUpdateHandler(nullptr);
    EXPECT_EQ(g_caretMoves, (std::vector<int>{13, 15, 13}));
}

} // namespace
