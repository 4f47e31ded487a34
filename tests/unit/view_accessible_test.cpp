// What the view tells assistive tools, as the view itself describes it: the rows shown as text,
// the caret's row, column, cell and words, and the selection shown. The Qt suites read the same
// description through the accessibility bridge; here every case of the description is pinned
// without a display. Cells are 8 x 16 pixels: a row's text starts at x 16, its bytes at x 112.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records of 3, 0 and 2 bytes, 11 22 33 | | 44 55, then the end-of-file record.
const char* const kSmall = ":0300000011223397\r\n:00000300FD\r\n:02000300445562\r\n:00000001FF\r\n";
// Five records of 4 bytes, bytes 0, 1, 2, ... 19.
std::string FiveOfFour() {
    return Editor::UniformRecords(5, 4);
}

struct Described {
    bool answered = false;
    AccessibleDescription d;
};

Described Describe(const CtolvanView& view) {
    Described out;
    out.answered = view.DescribeForAccessibility(out.d);
    return out;
}

// An editor with the text loaded in a window of the given number of rows, 640 pixels wide.
struct AccessibleEditor : Editor {
    explicit AccessibleEditor(const std::string& text, int rows = 20) {
        host.client = CRect{0, 0, 640, 16 * rows};
        loaded = Load(text);
    }
    int loaded = 0;
};

TEST(Accessible, TheRowsShownAreTheHeaderThreeBlanksThenTheBytes) {
    struct Case {
        const char* name;
        std::string text;
        int rows; // of the window
        int lineDowns;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // A record of no bytes is its header alone; the end-of-file record is no row.
        {"records of 3, 0 and 2 bytes",
         kSmall,
         20,
         0,
         {"03000000:   11 22 33", "00000300:   ", "02000300:   44 55"}},
        {"one byte", ":01000000AB54\r\n:00000001FF\r\n", 20, 0, {"01000000:   AB"}},
        // As the grid draws it: records of no bytes after the last byte are no rows.
        {"records of no bytes after the last byte",
         Editor::Records({2, 1, 0, 0}),
         20,
         0,
         {"02000000:   00 01", "01000200:   02"}},
        {"a window of two rows over five records",
         FiveOfFour(),
         2,
         0,
         {"04000000:   00 01 02 03", "04000400:   04 05 06 07"}},
        {"scrolled down two records",
         FiveOfFour(),
         2,
         2,
         {"04000800:   08 09 0A 0B", "04000C00:   0C 0D 0E 0F"}},
        {"scrolled to the end",
         FiveOfFour(),
         3,
         9,
         {"04000800:   08 09 0A 0B", "04000C00:   0C 0D 0E 0F", "04001000:   10 11 12 13"}},
        {"digits of every value are upper case",
         ":04000000A0FF7E0AD5\r\n:00000001FF\r\n",
         20,
         0,
         {"04000000:   A0 FF 7E 0A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibleEditor e(c.text, c.rows);
        ASSERT_EQ(e.loaded, 1);
        for (int i = 0; i < c.lineDowns; ++i)
            e.view.LineDown();
        const Described got = Describe(e.view);
        EXPECT_TRUE(got.answered);
        EXPECT_EQ(got.d.name, "十六进制网格");
        EXPECT_EQ(got.d.rows, c.shown);
        EXPECT_EQ(got.d.textX, 16);
        EXPECT_EQ(got.d.cellWidth, 8);
        EXPECT_EQ(got.d.lineHeight, 16);
    }
}

// The caret as a tool reads it: its row and column in the rows' text, the cell the grid draws
// its red digit in, and its words (record and byte counted from 1, the image offset, the value
// and the digit being typed), also while its row is scrolled out of the window.
TEST(Accessible, TheCaretsCellAndWordsFollowItWhereverItIs) {
    struct Case {
        const char* name;
        std::string text;
        int rows;
        int lineDowns;
        std::uint32_t caret;
        bool high;
        bool shown;
        int row, column;
        CRect cell;
        const char* words;
    };
    const Case cases[] = {
        {"first byte, high digit", kSmall, 20, 0, 0, true, true, 0, 12, CRect{112, 0, 120, 16},
         "第 1 条记录，第 1 个字节，偏移 0000，值 11，高位"},
        {"first byte, low digit", kSmall, 20, 0, 0, false, true, 0, 13, CRect{120, 0, 128, 16},
         "第 1 条记录，第 1 个字节，偏移 0000，值 11，低位"},
        {"last byte of a record", kSmall, 20, 0, 2, true, true, 0, 18, CRect{160, 0, 168, 16},
         "第 1 条记录，第 3 个字节，偏移 0002，值 33，高位"},
        // After the record of no bytes: the third record's second byte, the image's last.
        {"last byte of the image", kSmall, 20, 0, 4, false, true, 2, 16, CRect{144, 32, 152, 48},
         "第 3 条记录，第 2 个字节，偏移 0004，值 55，低位"},
        {"one byte", ":01000000AB54\r\n:00000001FF\r\n", 20, 0, 0, false, true, 0, 13,
         CRect{120, 0, 128, 16}, "第 1 条记录，第 1 个字节，偏移 0000，值 AB，低位"},
        // Scrolled away above the window: no cell, the words still say where it is.
        {"in the first record, scrolled away", FiveOfFour(), 2, 2, 1, true, false, 0, 0, CRect{},
         "第 1 条记录，第 2 个字节，偏移 0001，值 01，高位"},
        {"first byte of the second record, scrolled away", FiveOfFour(), 2, 2, 4, true, false, 0, 0,
         CRect{}, "第 2 条记录，第 1 个字节，偏移 0004，值 04，高位"},
        {"last byte of the second record, scrolled away", FiveOfFour(), 2, 2, 7, false, false, 0, 0,
         CRect{}, "第 2 条记录，第 4 个字节，偏移 0007，值 07，低位"},
        // Below the window.
        {"in the last record, below the window", FiveOfFour(), 2, 0, 17, true, false, 0, 0, CRect{},
         "第 5 条记录，第 2 个字节，偏移 0011，值 11，高位"},
        {"on the second row shown", FiveOfFour(), 2, 2, 13, false, true, 1, 16,
         CRect{144, 16, 152, 32}, "第 4 条记录，第 2 个字节，偏移 000D，值 0D，低位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibleEditor e(c.text, c.rows);
        ASSERT_EQ(e.loaded, 1);
        for (int i = 0; i < c.lineDowns; ++i)
            e.view.LineDown();
        e.view.m_nCaret = e.view.m_nSelStart = c.caret;
        e.view.m_bHighNibble = c.high;
        const Described got = Describe(e.view);
        EXPECT_TRUE(got.answered);
        EXPECT_EQ(got.d.hasCaret, c.shown);
        if (c.shown) {
            EXPECT_EQ(got.d.caretRow, c.row);
            EXPECT_EQ(got.d.caretColumn, c.column);
            EXPECT_EQ(got.d.caretRect, c.cell);
        }
        EXPECT_EQ(got.d.caretText, c.words);
        // The caret's byte alone is no selection.
        EXPECT_FALSE(got.d.hasSelection);
    }
}

TEST(Accessible, TheCaretsCellMovesWithTheHorizontalScroll) {
    AccessibleEditor e(kSmall);
    ASSERT_EQ(e.loaded, 1);
    e.view.m_nCaret = e.view.m_nSelStart = 1;
    e.view.OnHScroll(SB_LINERIGHT, 0, nullptr);
    e.view.OnHScroll(SB_LINERIGHT, 0, nullptr);
    ASSERT_EQ(e.view.m_nHScrollPos, 2);
    const Described got = Describe(e.view);
    EXPECT_EQ(got.d.textX, 0);
    EXPECT_EQ(got.d.caretColumn, 15); // columns count in the row's text, which does not move
    EXPECT_EQ(got.d.caretRect, (CRect{120, 0, 128, 16}));
}

// The selection shown runs from the first selected digit shown to just past the last one.
TEST(Accessible, TheSelectionShownRunsFromItsFirstDigitToJustPastItsLast) {
    struct Case {
        const char* name;
        std::uint32_t start, caret;
        int lineDowns;
        bool selection;
        int startRow, startColumn, endRow, endColumn;
    };
    const Case cases[] = {
        {"two bytes in one row", 1, 2, 0, true, 0, 15, 0, 20},
        {"the whole first row", 0, 3, 0, true, 0, 12, 0, 23},
        {"across rows", 2, 5, 0, true, 0, 18, 1, 17},
        {"from the first byte to the last", 0, 19, 0, true, 0, 12, 2, 23},
        // Its start scrolled away: what is shown of it.
        {"its start above the window", 2, 9, 1, true, 0, 12, 1, 17},
        {"wholly above the window", 0, 3, 1, false, 0, 0, 0, 0},
        {"wholly below the window", 12, 15, 0, false, 0, 0, 0, 0},
        {"the caret alone", 6, 6, 0, false, 0, 0, 0, 0},
        // A start beyond the caret is no selection.
        {"a start beyond the caret", 6, 2, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibleEditor e(FiveOfFour(), 3);
        ASSERT_EQ(e.loaded, 1);
        for (int i = 0; i < c.lineDowns; ++i)
            e.view.LineDown();
        e.view.m_nSelStart = c.start;
        e.view.m_nCaret = c.caret;
        const Described got = Describe(e.view);
        EXPECT_EQ(got.d.hasSelection, c.selection);
        if (c.selection) {
            EXPECT_EQ(got.d.selectionStartRow, c.startRow);
            EXPECT_EQ(got.d.selectionStartColumn, c.startColumn);
            EXPECT_EQ(got.d.selectionEndRow, c.endRow);
            EXPECT_EQ(got.d.selectionEndColumn, c.endColumn);
        }
    }
}

// Without an image, or with the image but no document, the grid is still named with its cell,
// and nothing else is told.
TEST(Accessible, WithoutAnImageOrADocumentOnlyTheGridIsNamed) {
    struct Case {
        const char* name;
        void (*make)(Editor&);
    };
    const Case cases[] = {
        {"nothing loaded", [](Editor&) {}},
        {"after a failed load",
         [](Editor& e) {
             ASSERT_EQ(e.Load(kSmall), 1);
             e.view.m_nCaret = e.view.m_nSelStart = 1;
             EXPECT_EQ(e.Load(":02000000\r\n:00000001FF\r\n"), 0);
         }},
        {"the image left on a view without its document",
         [](Editor& e) {
             ASSERT_EQ(e.Load(kSmall), 1);
             e.view.SetDocument(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.host.client = CRect{0, 0, 640, 320};
        c.make(e);
        const Described got = Describe(e.view);
        EXPECT_TRUE(got.answered);
        EXPECT_EQ(got.d.name, "十六进制网格");
        EXPECT_EQ(got.d.cellWidth, e.view.m_nCharWidth);
        EXPECT_EQ(got.d.lineHeight, e.view.m_nLineHeight);
        EXPECT_TRUE(got.d.rows.empty());
        EXPECT_FALSE(got.d.hasCaret);
        EXPECT_FALSE(got.d.hasSelection);
        EXPECT_EQ(got.d.caretText, "");
    }
}

// No operation leaves the caret past the image; were it there, the rows are still told and
// nothing is read past the last byte.
TEST(Accessible, ACaretPastTheImageHasNoWords) {
    AccessibleEditor e(kSmall);
    ASSERT_EQ(e.loaded, 1);
    e.view.m_nCaret = e.view.m_nSelStart = 5;
    const Described got = Describe(e.view);
    EXPECT_TRUE(got.answered);
    EXPECT_EQ(got.d.rows.size(), 3u);
    EXPECT_FALSE(got.d.hasCaret);
    EXPECT_EQ(got.d.caretText, "");
}

} // namespace
