// Hit testing and mouse selection. Cells are 8 x 16 pixels, so with no horizontal scrolling
// the data column starts at x 112 and each byte owns 24 pixels.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SelectEditor : Editor {
    void LoadAt(const std::string& text, int width = 800, int height = 600) {
        host.client = CRect{0, 0, width, height};
        ASSERT_EQ(Load(text), 1);
        Paint();
        host.ResetCounts();
    }
    // Painting stores the data column's x that hit testing reads.
    void Paint() {
        auto dc = host.PaintDC();
        view.OnDraw(&dc);
    }
    void Down(int x, int y) { view.OnLButtonDown(0, CPoint{x, y}); }
    void Move(int x, int y) { view.OnMouseMove(0, CPoint{x, y}); }
    void Up(int x, int y) { view.OnLButtonUp(0, CPoint{x, y}); }
};

// The point on the first digit of byte column j of client row k.
CPoint At(int j, int k) {
    return {112 + 24 * j + 2, 16 * k + 3};
}

struct HitCase {
    int x;
    int y;
    int expect;
};

class HitTest16 : public ::testing::TestWithParam<HitCase> {};

// Ten records of 16 bytes.
TEST_P(HitTest16, MapsThePointToTheByteDrawnThere) {
    const HitCase c = GetParam();
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(10, 16));
    ASSERT_EQ(e.view.m_nDataX, 112);
    EXPECT_EQ(e.view.HitTest(c.x, c.y), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    View, HitTest16,
    ::testing::Values(HitCase{112, 0, 0}, HitCase{135, 0, 0}, HitCase{136, 0, 1},
                      HitCase{111, 0, 0}, HitCase{0, 0, 0}, HitCase{16, 15, 0}, HitCase{483, 0, 15},
                      HitCase{500, 0, 15}, HitCase{2000, 15, 15}, HitCase{120, 16, 16},
                      HitCase{120, 40, 32}, HitCase{160, 40, 34}, HitCase{120, 159, 144},
                      HitCase{120, 160, 144}, HitCase{120, 599, 144}, HitCase{500, 10000, 159}));

// Records of 0, 4, 0, 4 and 0 bytes: they start at 0, 0, 4, 4 and 8; the image has 8 bytes.
TEST(HitTest, AnEmptyRowGivesItsStartLeftOfTheDataAndTheByteBeforeItRightOfIt) {
    SelectEditor e;
    e.LoadAt(Editor::Records({0, 4, 0, 4, 0}));
    const HitCase cases[] = {
        {50, 0, 0},                // start(0)
        {112, 0, 7},               // start(0) - 1 is below 0: the last byte
        {50, 32, 4},               // start(2)
        {112, 32, 3},              // start(2) - 1
        {900, 32, 3}, {50, 64, 7}, // start(4) is the image length: the last byte
        {200, 64, 7}, {50, 16, 0}, // the record with bytes: its first byte
        {136, 48, 5},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(e.view.HitTest(c.x, c.y), c.expect) << "(" << c.x << ", " << c.y << ")";
}

// An image of one record, and cells one pixel high, are hit like any other.
TEST(HitTest, OneRecordAndOnePixelLinesAreHitLikeAnyOther) {
    struct Case {
        const char* name;
        int records;
        int lineHeight;
        std::vector<HitCase> hits;
    };
    const Case cases[] = {
        {"one record", 1, 16, {{136, 5, 1}, {184, 0, 3}, {184, 100, 3}, {50, 300, 0}}},
        {"lines one pixel high", 3, 1, {{136, 0, 1}, {136, 2, 9}, {112, 1, 4}, {184, 50, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectEditor e;
        e.host.metrics.charHeight = c.lineHeight;
        e.LoadAt(Editor::UniformRecords(c.records, 4));
        ASSERT_EQ(e.view.m_nLineHeight, c.lineHeight);
        for (const HitCase& h : c.hits)
            EXPECT_EQ(e.view.HitTest(h.x, h.y), h.expect) << "(" << h.x << ", " << h.y << ")";
    }
}

TEST(HitTest, AfterScrollingDownTheFirstVisibleByteIsTheTopOffset) {
    SelectEditor e;
    e.LoadAt(Editor::Records({16, 8, 3, 16, 16, 16, 16, 16, 16, 16}), 800, 64); // 4 rows
    e.view.LineDown();
    e.view.LineDown();
    e.view.LineDown();
    ASSERT_EQ(e.view.m_nTopRecord, 3);
    ASSERT_EQ(e.view.m_nTopOffset, 27);
    EXPECT_EQ(e.view.HitTest(112, 0), 27);
    EXPECT_EQ(e.view.HitTest(136, 16), 44);
    EXPECT_EQ(e.view.HitTest(136, 1000), 124); // the last row: record 9 starts at 123
    EXPECT_EQ(e.view.HitTest(2000, 1000), 138);
}

TEST(HitTest, ScrolledTwentyColumnsRightEveryPointIsRightOfTheDataColumn) {
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(4, 16), 320, 160); // 40 columns
    e.host.trackPos[SB_HORZ] = 20;
    e.view.OnHScroll(SB_THUMBTRACK, 20, nullptr);
    ASSERT_EQ(e.view.m_nHScrollPos, 20);
    e.Paint();
    ASSERT_EQ(e.view.m_nDataX, -48);
    EXPECT_EQ(e.view.HitTest(0, 0), 2);
    EXPECT_EQ(e.view.HitTest(23, 0), 2);
    EXPECT_EQ(e.view.HitTest(24, 16), 19);
    EXPECT_EQ(e.view.HitTest(319, 0), 15);
}

TEST(HitTest, APointAboveTheGridHitsTheTopRow) {
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(10, 16), 800, 64);
    e.view.LineDown();
    EXPECT_EQ(e.view.HitTest(136, -1), 17);
    EXPECT_EQ(e.view.HitTest(136, -40), 17);
    EXPECT_EQ(e.view.HitTest(-300, -40), 16);
}

TEST(HitTest, WithoutAnImageOrADocumentTheResultIs0) {
    SelectEditor e;
    EXPECT_EQ(e.view.HitTest(300, 300), 0);

    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanView view;
    view.AttachHost(&host);
    unsigned char bytes[8] = {};
    view.SetData(8, bytes);
    EXPECT_EQ(view.HitTest(300, 300), 0);
}

struct DragCase {
    const char* name;
    CPoint down;
    CPoint up;
    std::uint32_t selStart;
    std::uint32_t caret;
    std::uint32_t anchor;
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, SelectsFromTheAnchorToTheByteUnderThePointer) {
    const DragCase& c = GetParam();
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(10, 16));
    e.view.m_bHighNibble = 0;
    e.Down(c.down.x, c.down.y);
    EXPECT_EQ(e.view.m_bDragging, 1);
    e.Move((c.down.x + c.up.x) / 2, (c.down.y + c.up.y) / 2);
    e.Up(c.up.x, c.up.y);
    EXPECT_EQ(e.view.m_nSelStart, c.selStart);
    EXPECT_EQ(e.view.m_nCaret, c.caret);
    EXPECT_EQ(e.view.m_nAnchor, c.anchor);
    EXPECT_EQ(e.view.m_bHighNibble, 1);
    EXPECT_EQ(e.view.m_bDragging, 0);
    EXPECT_EQ(e.host.defaults, 3); // each of the three handlers hands its message on
    EXPECT_EQ(e.host.invalidations, 3);
    EXPECT_EQ(e.host.erasingInvalidations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    View, Drag,
    ::testing::Values(DragCase{"Backwards", At(4, 1), At(5, 0), 5, 20, 20},
                      DragCase{"Forwards", At(5, 0), At(4, 1), 5, 20, 5},
                      DragCase{"OneByte", At(7, 2), At(7, 2), 39, 39, 39},
                      DragCase{"AcrossRows", At(15, 0), At(0, 3), 15, 48, 15},
                      DragCase{"PastTheEnd", At(3, 9), CPoint{790, 590}, 147, 159, 147},
                      DragCase{"IntoTheHeaders", At(3, 2), CPoint{20, 16}, 16, 35, 35}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(Selection, ReleasingOutsideTheViewKeepsTheFreeEndFollowingThePointer) {
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(10, 16));
    e.Down(At(2, 0).x, At(2, 0).y);
    e.Move(At(10, 0).x, At(10, 0).y);
    // The button is released over another window: the view never hears of it.
    e.Move(At(4, 0).x, At(4, 0).y);
    EXPECT_EQ(e.view.m_nSelStart, 2u);
    EXPECT_EQ(e.view.m_nCaret, 4u);
    e.Move(At(0, 0).x, At(0, 0).y);
    EXPECT_EQ(e.view.m_nSelStart, 0u);
    EXPECT_EQ(e.view.m_nCaret, 2u);
    EXPECT_EQ(e.view.m_bDragging, 1);

    // The next press starts a new drag, the next release in the view ends it.
    e.Down(At(6, 1).x, At(6, 1).y);
    e.Up(At(8, 1).x, At(8, 1).y);
    e.host.ResetCounts();
    e.Move(At(1, 0).x, At(1, 0).y);
    EXPECT_EQ(e.view.m_nSelStart, 22u);
    EXPECT_EQ(e.view.m_nCaret, 24u);
    EXPECT_EQ(e.view.m_nAnchor, 22u);
    EXPECT_EQ(e.host.invalidations, 0); // nothing moved: no repaint
    EXPECT_EQ(e.host.defaults, 1);
}

TEST(Selection, AReleaseWithoutAPressChangesNothing) {
    SelectEditor e;
    e.LoadAt(Editor::UniformRecords(10, 16));
    e.view.m_nSelStart = 3;
    e.view.m_nCaret = 9;
    e.Up(At(1, 1).x, At(1, 1).y);
    EXPECT_EQ(e.view.m_nSelStart, 3u);
    EXPECT_EQ(e.view.m_nCaret, 9u);
    EXPECT_EQ(e.host.invalidations, 0);
    EXPECT_EQ(e.host.defaults, 1);
}

TEST(Selection, APressWithoutAnImageSelectsByte0AndStartsADrag) {
    SelectEditor e;
    e.view.m_nSelStart = 3;
    e.view.m_nCaret = 9;
    e.view.m_nAnchor = 5;
    e.view.m_bHighNibble = 0;
    e.Down(300, 300);
    EXPECT_EQ(e.view.m_nSelStart, 0u);
    EXPECT_EQ(e.view.m_nCaret, 0u);
    EXPECT_EQ(e.view.m_nAnchor, 0u);
    EXPECT_EQ(e.view.m_bHighNibble, 1);
    EXPECT_EQ(e.view.m_bDragging, 1);
    EXPECT_EQ(e.host.defaults, 1);
}

} // namespace
