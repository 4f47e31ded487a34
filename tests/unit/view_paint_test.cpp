// Painting: what the grid draws, where, and in which colours, as the recording device context
// saw it. Cells are 8 x 16 pixels, so the header starts at x 16 and the data at x 112.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_backend::DrawOp;

// White is compared as a fixed value, because the fills and the plain texts are expected to use it
// whatever the system's window colour is.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The pending digit's background is fixed as well, so no index in FakeSysColor returns it.
constexpr COLORREF kRed = RGB(255, 0, 0);
// Distinct system colours, so that each element's colour shows which one it took.
constexpr COLORREF kWindowText = RGB(1, 2, 3);
constexpr COLORREF kHighlight = RGB(10, 20, 30);
constexpr COLORREF kHighlightText = RGB(200, 210, 220);

// The default branch answers an unexpected index with a grey that no expected text uses, so a
// background taken from the system's window colour would fail the comparison with kWhite.
COLORREF FakeSysColor(int index) {
    switch (index) {
    case COLOR_WINDOWTEXT:
        return kWindowText;
    case COLOR_HIGHLIGHT:
        return kHighlight;
    case COLOR_HIGHLIGHTTEXT:
        return kHighlightText;
    default:
        return RGB(99, 99, 99); // a window colour that must never show
    }
}

// The part of a DrawOp that the tests compare: text, place and colours. Font height and the
// offscreen flag are left out, so a test that cares about those has to look at the operations from
// Paint().
struct Text {
    std::string text;
    int x;
    int y;
    COLORREF fg;
    COLORREF bg;
    friend bool operator==(const Text&, const Text&) = default;
    // Lets gtest print readable texts when a comparison fails. Colours appear in hex as COLORREF
    // stores them, with red in the lowest byte, so kRed prints as ff. The closing std::dec matters
    // because the next element of a vector goes to the same stream and its coordinates would
    // otherwise come out in hex.
    friend std::ostream& operator<<(std::ostream& os, const Text& t) {
        return os << '"' << t.text << "\" at (" << t.x << ',' << t.y << ") " << std::hex << t.fg
                  << " on " << t.bg << std::dec;
    }
};

struct PaintEditor : Editor {
    // The Editor base is constructed before this body runs, so the colour lookup is replaced
    // afterwards and stays in force for the paints that follow.
    PaintEditor() { AfxServices().sysColor = &FakeSysColor; }

    // The client size is set before loading, so that the view already has the window's size when
    // the image arrives. A failed ASSERT leaves only this helper, not the test that called it.
    void LoadAt(const std::string& text, int width = 800, int height = 600) {
        host.client = CRect{0, 0, width, height};
        ASSERT_EQ(Load(text), 1);
    }
    // One paint, as the window would ask for it.
    std::vector<DrawOp> Paint() {
        // Operations of earlier paints are dropped first, so the result holds exactly one paint,
        // in drawing order.
        host.ops.clear();
        auto dc = host.PaintDC();
        view.OnDraw(&dc);
        return host.ops;
    }
    std::vector<Text> Texts() {
        // Each call paints anew and keeps the Text operations in the order drawn. Order counts in
        // the comparisons, since the caret's digit has to come after the highlighted pair that it
        // covers.
        std::vector<Text> texts;
        for (const DrawOp& op : Paint())
            if (op.kind == DrawOp::Text) texts.push_back({op.text, op.x, op.y, op.fg, op.bg});
        return texts;
    }
};

Text Plain(std::string t, int x, int y) {
    return {std::move(t), x, y, kWindowText, kWhite};
}
Text Selected(std::string t, int x, int y) {
    return {std::move(t), x, y, kHighlightText, kHighlight};
}
// The pending digit is one character drawn over a byte that is already there, so it comes in
// addition to that byte's own two-digit text.
Text Caret(std::string t, int x, int y) {
    return {std::move(t), x, y, kHighlightText, kRed};
}

TEST(Paint, DrawsHeadersAndBytesOffScreenThenCopiesTheWholeArea) {
    PaintEditor e;
    // The header text is the record's count, address and type followed by a colon: 02, 1234 and 00
    // give "02123400:". The record's last two digits and the end record do not show up in the
    // grid.
    e.LoadAt(":02123400ABCD58\r\n:03567800EF0155A8\r\n:00000001FF\r\n");
    const std::vector<DrawOp> ops = e.Paint();

    // With at least two operations, front() and back() are different ones: the fill that starts
    // the surface and the copy that ends the paint.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.front().kind, DrawOp::Fill);
    EXPECT_TRUE(ops.front().offscreen);
    EXPECT_EQ(ops.front().rect, (CRect{0, 0, 800, 600}));
    EXPECT_EQ(ops.front().bg, kWhite);
    EXPECT_EQ(ops.back().kind, DrawOp::Blit);
    EXPECT_FALSE(ops.back().offscreen);
    EXPECT_EQ(ops.back().rect, (CRect{0, 0, 800, 600}));
    EXPECT_EQ(ops.back().source.x, 0); // the whole surface from its top left
    EXPECT_EQ(ops.back().source.y, 0);
    for (const DrawOp& op : ops)
        if (op.kind == DrawOp::Text) {
            // Texts go to the surface and not to the window, so the final copy is what makes them
            // visible. The font is as high as a row, 16 pixels.
            EXPECT_TRUE(op.offscreen);
            EXPECT_EQ(op.fontHeight, 16);
        }

    // Right after loading, byte 0 is selected with its high digit pending.
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("02123400:", 16, 0),
                             Selected("AB", 112, 0),
                             Caret("A", 112, 0),
                             Plain("CD", 136, 0),
                             Plain("03567800:", 16, 16),
                             Plain("EF", 112, 16),
                             Plain("01", 136, 16),
                             Plain("55", 160, 16),
                         }));
    // Painting leaves the data column's x in the view: 14 columns of 8 pixels are 112.
    EXPECT_EQ(e.view.m_nDataX, 112);
}

// One selection state and the texts it should give. The start and the caret are byte indexes. The
// flag picks the red digit: set, it is the first one at the cell's x; clear, it is the second one
// 8 pixels further right.
struct SelectionCase {
    const char* name;
    std::uint32_t selStart;
    std::uint32_t caret;
    BOOL high;
    std::vector<Text> bytes; // the texts after the header, row 0 only
};

class PaintSelection : public ::testing::TestWithParam<SelectionCase> {};

// The three fields are written directly, without going through keys or mouse, so that a start
// beyond the caret can be painted too.
TEST_P(PaintSelection, HighlightsTheRangeAndMarksThePendingDigitInRed) {
    const SelectionCase& c = GetParam();
    PaintEditor e;
    e.LoadAt(Editor::Records({5})); // bytes 00 01 02 03 04
    e.view.m_nSelStart = c.selStart;
    e.view.m_nCaret = c.caret;
    e.view.m_bHighNibble = c.high;
    std::vector<Text> texts = e.Texts();
    // Guards front() and erase(), which need at least one element. The header is the same in each
    // case, so it is checked here and removed before the bytes are compared.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), Plain("05000000:", 16, 0));
    texts.erase(texts.begin());
    EXPECT_EQ(texts, c.bytes);
}

// Byte n of the row is at x 112 + 24 * n, two digits and a gap: byte 3 is at 184 and its low digit
// at 192. With the start at 4 and the caret at 2 the range is empty, yet the caret's digit is
// still drawn in red over the plain byte.
INSTANTIATE_TEST_SUITE_P(
    View, PaintSelection,
    ::testing::Values(
        SelectionCase{"RangeWithCaretHigh",
                      1,
                      3,
                      1,
                      {Plain("00", 112, 0), Selected("01", 136, 0), Selected("02", 160, 0),
                       Selected("03", 184, 0), Caret("0", 184, 0), Plain("04", 208, 0)}},
        SelectionCase{"RangeWithCaretLow",
                      1,
                      3,
                      0,
                      {Plain("00", 112, 0), Selected("01", 136, 0), Selected("02", 160, 0),
                       Selected("03", 184, 0), Caret("3", 192, 0), Plain("04", 208, 0)}},
        SelectionCase{"StartBeyondCaretHighlightsNothing",
                      4,
                      2,
                      1,
                      {Plain("00", 112, 0), Plain("01", 136, 0), Plain("02", 160, 0),
                       Caret("0", 160, 0), Plain("03", 184, 0), Plain("04", 208, 0)}},
        SelectionCase{"CaretOnTheLastByteEndsThePainting",
                      4,
                      4,
                      0,
                      {Plain("00", 112, 0), Plain("01", 136, 0), Plain("02", 160, 0),
                       Plain("03", 184, 0), Selected("04", 208, 0), Caret("4", 216, 0)}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) {
        // gtest accepts only letters, digits and underscores in these suffixes, so the case names
        // are written without spaces.
        return std::string(info.param.name);
    });

TEST(Paint, StopsAfterTheLastByteEvenWithEmptyRecordsAndFreeRowsBelow) {
    PaintEditor e;
    // The image has three bytes, and painting ends after byte 2. The two empty records behind it
    // get no header, although 600 pixels leave room for many more rows.
    e.LoadAt(Editor::Records({2, 1, 0, 0}));
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("02000000:", 16, 0),
                             Selected("00", 112, 0),
                             Caret("0", 112, 0),
                             Plain("01", 136, 0),
                             Plain("01000200:", 16, 16),
                             Plain("02", 112, 16),
                         }));
}

TEST(Paint, AnEmptyRecordInTheMiddleShowsItsHeaderOnly) {
    PaintEditor e;
    // Here byte 1 still follows the empty record, so the record takes a row of its own with its
    // header, and the next record moves on to y 32.
    e.LoadAt(Editor::Records({1, 0, 1}));
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("01000000:", 16, 0),
                             Selected("00", 112, 0),
                             Caret("0", 112, 0),
                             Plain("00000100:", 16, 16),
                             Plain("01000100:", 16, 32),
                             Plain("01", 112, 32),
                         }));
}

TEST(Paint, DrawsOnlyTheVisibleRowsFromTheTopRecord) {
    PaintEditor e;
    // 40 pixels hold two whole rows of 16; the 8 pixels left over show no part of a third.
    e.LoadAt(Editor::Records({1, 2, 1, 1, 1, 1}), 800, 40); // two rows visible
    // Both fields describe the same place and have to agree: one record with one byte lies above,
    // so the top row is record 1 and its first byte is byte 1.
    e.view.m_nTopRecord = 1;
    e.view.m_nTopOffset = 1;
    // Byte 5 belongs to record 4, below the two visible rows, so the texts expected here are all
    // plain.
    e.view.m_nSelStart = 5; // out of sight
    e.view.m_nCaret = 5;
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("02000100:", 16, 0),
                             Plain("01", 112, 0),
                             Plain("02", 136, 0),
                             Plain("01000300:", 16, 16),
                             Plain("03", 112, 16),
                         }));
}

TEST(Paint, RowsWiderThanTheWindowDrawOnlyTheCellsThatReachIt) {
    PaintEditor e;
    // 200 pixels: the header and the first four bytes' cells (x 112 to 184) of each row.
    e.LoadAt(Editor::Records({255, 255, 3}), 200, 48);
    // The fourth byte's cell starts at 184 and its digits end exactly at 200; the fifth would
    // start at 208. The values are the low eight bits of the byte's index: the third row starts at
    // byte 510, which is 01FE in the header's address and FE in the cell.
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("FF000000:", 16, 0),
                             Selected("00", 112, 0),
                             Caret("0", 112, 0),
                             Plain("01", 136, 0),
                             Plain("02", 160, 0),
                             Plain("03", 184, 0),
                             // the next row starts with byte 255, past those not drawn
                             Plain("FF00FF00:", 16, 16),
                             Plain("FF", 112, 16),
                             Plain("00", 136, 16),
                             Plain("01", 160, 16),
                             Plain("02", 184, 16),
                             Plain("0301FE00:", 16, 32),
                             Plain("FE", 112, 32),
                             Plain("FF", 136, 32),
                             Plain("00", 160, 32),
                         }));
}

// The cells past the right edge are skipped, not drawn; the row after them and the end of the
// image are found all the same.
TEST(Paint, SkippingCellsPastTheRightEdgeKeepsTheRowsThatFollow) {
    struct Case {
        const char* name;
        std::initializer_list<int> counts;
        std::vector<Text> drawn;
    };
    // In both cases bytes 4 to 7 lie at x 208 and beyond and are not drawn. They still have to be
    // counted: in the first case the next row must show address 0008 and value 08, in the second
    // byte 7 must be recognised as the last.
    const Case cases[] = {
        {"a one-byte record after the skipped cells",
         {8, 1},
         {Plain("08000000:", 16, 0), Selected("00", 112, 0), Caret("0", 112, 0),
          Plain("01", 136, 0), Plain("02", 160, 0), Plain("03", 184, 0), Plain("01000800:", 16, 16),
          Plain("08", 112, 16)}},
        // The last byte among the skipped cells ends the grid: the empty record after it is
        // not drawn.
        {"the last byte among the skipped cells",
         {8, 0},
         {Plain("08000000:", 16, 0), Selected("00", 112, 0), Caret("0", 112, 0),
          Plain("01", 136, 0), Plain("02", 160, 0), Plain("03", 184, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintEditor e;
        e.LoadAt(Editor::Records(c.counts), 200, 48);
        EXPECT_EQ(e.Texts(), c.drawn);
    }
}

TEST(Paint, AOneByteImageDrawsItsByteWithTheCaret) {
    PaintEditor e;
    // Byte 0 is both the caret's byte and the last one, so its red digit has to be drawn before
    // the end of the image stops the painting.
    e.LoadAt(":01000000AB54\r\n:00000001FF\r\n");
    EXPECT_EQ(e.Texts(), (std::vector<Text>{Plain("01000000:", 16, 0), Selected("AB", 112, 0),
                                            Caret("A", 112, 0)}));
}

// The grid asks for its height, a fixed pitch and the modern family and nothing else: no
// width of its own (the face's advance), no slant, no underline, no strike-out, no face name.
TEST(Paint, TheGridFontIsAPlainUprightFixedPitchFontOfTheLinesHeight) {
    // A second height shows that the value is passed on and not fixed at the 16 pixels used
    // elsewhere.
    for (const int height : {16, 23}) {
        CFont font;
        CreateGridFont(font, height);
        LOGFONT expect;
        expect.lfHeight = height;
        expect.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        EXPECT_EQ(font.LogFont(), expect) << height;
        EXPECT_EQ(font.LogFont().lfWeight, FW_NORMAL);
    }
}

struct ScrollCase {
    int hpos;
    int headerX;
    int dataX;
};

class PaintScrolledRight : public ::testing::TestWithParam<ScrollCase> {};

// The position counts columns of 8 pixels, so header and data start at 16 - 8 * hpos and 112 - 8 *
// hpos. Position 5 gives -24 and 72.
TEST_P(PaintScrolledRight, ShiftsHeaderAndDataLeftByThePosition) {
    const ScrollCase c = GetParam();
    PaintEditor e;
    e.LoadAt(Editor::Records({2}));
    e.view.m_nHScrollPos = c.hpos;
    EXPECT_EQ(e.Texts(), (std::vector<Text>{
                             Plain("02000000:", c.headerX, 0),
                             Selected("00", c.dataX, 0),
                             Caret("0", c.dataX, 0),
                             Plain("01", c.dataX + 24, 0),
                         }));
    // The data column kept in the view moves with the scrolling and may become negative, as with
    // position 20, where 112 - 160 is -48.
    EXPECT_EQ(e.view.m_nDataX, c.dataX);
}

// Position 14 brings the data to the window's left edge. At 20 the header lies wholly outside on
// the left, and its text is still drawn, at a negative x.
INSTANTIATE_TEST_SUITE_P(View, PaintScrolledRight,
                         ::testing::Values(ScrollCase{0, 16, 112}, ScrollCase{2, 0, 96},
                                           ScrollCase{5, -24, 72}, ScrollCase{14, -96, 0},
                                           ScrollCase{20, -144, -48}));

TEST(Paint, NoVisibleRowCopiesAWhiteSurface) {
    PaintEditor e;
    // One pixel less than a row's height leaves no whole row. An image is loaded all the same, so
    // the paint still goes through the surface: one fill and one copy, without texts.
    e.LoadAt(Editor::Records({4}), 300, 15);
    ASSERT_EQ(e.view.m_nRowsVisible, 0);
    const std::vector<DrawOp> ops = e.Paint();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, DrawOp::Fill);
    EXPECT_TRUE(ops[0].offscreen);
    EXPECT_EQ(ops[0].bg, kWhite);
    EXPECT_EQ(ops[1].kind, DrawOp::Blit);
    EXPECT_EQ(ops[1].rect, (CRect{0, 0, 300, 15}));
}

TEST(Paint, NoImageFillsTheWindowWhiteWithoutASurface) {
    PaintEditor e;
    // Nothing is loaded, so the single fill goes straight to the window and no copy follows.
    e.host.client = CRect{0, 0, 640, 480};
    const std::vector<DrawOp> ops = e.Paint();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, DrawOp::Fill);
    EXPECT_FALSE(ops[0].offscreen);
    EXPECT_EQ(ops[0].rect, (CRect{0, 0, 640, 480}));
    EXPECT_EQ(ops[0].bg, kWhite);
}

TEST(Paint, AFailedOpenLeavesAWhiteWindow) {
    PaintEditor e;
    e.LoadAt(Editor::Records({4}));
    // Clearing the data after a successful load has to bring back the same single fill that a view
    // without an image draws.
    e.view.ClearData();
    const std::vector<DrawOp> ops = e.Paint();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, DrawOp::Fill);
}

// Set up by hand, because this view must have a host to paint on but no document. Not even the
// white fill is expected then.
TEST(Paint, NoDocumentDrawsNothing) {
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanView view;
    view.AttachHost(&host);
    auto dc = host.PaintDC();
    view.OnDraw(&dc);
    EXPECT_TRUE(host.ops.empty());
}

} // namespace
