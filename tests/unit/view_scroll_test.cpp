// Scrolling by records and columns, and the arrow keys. Cells are 8 x 16 pixels.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// 100 records of 16 bytes, 10 rows visible, 100 columns.
struct GridEditor : Editor {
    // The client rectangle must be set before Load, because loading fits rows and columns to it.
    // With 16-pixel lines a height of rows * 16 holds exactly that many rows, and 0 gives a window
    // with none. ResetCounts comes last so that the counters start from the test's own first step.
    explicit GridEditor(int records = 100, int rows = 10, int width = 800) {
        host.client = CRect{0, 0, width, rows * 16};
        EXPECT_EQ(Load(Editor::UniformRecords(records, 16)), 1);
        host.ResetCounts();
    }
    // Places the view through its fields, without a scroll message, so the bar is not told. Row
    // and offset must change together: record t starts at byte 16 * t, for example 640 for row 40.
    void Top(int t) {
        view.m_nTopRecord = t;
        view.m_nTopOffset = 16 * t;
    }
};

MSG KeyDown(UINT key, WPARAM high = 0, LPARAM lparam = 1) {
    return MSG{WM_KEYDOWN, key | high, lparam};
}

// Sends the key through PreTranslateMessage, where the view handles the arrows, and hands back its
// result. FALSE means the message was not consumed and would go on to normal dispatch.
BOOL Press(CtolvanView& view, UINT key) {
    MSG msg = KeyDown(key);
    return view.PreTranslateMessage(&msg);
}

enum class Act { Code, DownKey, UpKey };

struct VCase {
    const char* name;
    int from;
    Act act;
    UINT code;
    int track; // the bar's thumb position
    int expect;
};

class VerticalMoves : public ::testing::TestWithParam<VCase> {};

// T = 100, V = 10, 16 bytes per record: the top offset is always 16 x the top row.
TEST_P(VerticalMoves, GiveTheTopRowWithItsOffset) {
    const VCase& c = GetParam();
    GridEditor e;
    e.Top(c.from);
    // The thumb's place is read from the bar, so it is planted in the host before the message is
    // sent.
    e.host.trackPos[SB_VERT] = c.track;
    if (c.act == Act::Code) {
        // The 16-bit position of the message is not what the thumb reports.
        e.view.OnVScroll(c.code, 7, nullptr);
        EXPECT_EQ(e.host.defaults, 1); // handed to the base
    } else {
        EXPECT_EQ(Press(e.view, c.act == Act::DownKey ? VK_DOWN : VK_UP), FALSE);
    }
    EXPECT_EQ(e.view.m_nTopRecord, c.expect);
    EXPECT_EQ(e.view.m_nTopOffset, 16 * c.expect);
    // Top() leaves the bar alone, so after a move nPos can match only if the move itself wrote it.
    EXPECT_EQ(e.host.vbar.nPos, c.expect);
    EXPECT_GE(e.host.invalidations, 1);
    EXPECT_EQ(e.host.erasingInvalidations, 0);
}

// Single steps and the thumb stop at T - V = 90; a page down and SB_BOTTOM stop at T - V - 1 = 89,
// so a page down from 90 goes back to 89. A page is V - 1 = 9 rows, which keeps one row in view:
// 79 gives 88. A page up takes 11 to 2, but from 10 or less it goes straight to 0. The position
// 70000 does not fit in 16 bits and still ends at 90.
INSTANTIATE_TEST_SUITE_P(
    View, VerticalMoves,
    ::testing::Values(VCase{"DownArrowAt90", 90, Act::DownKey, 0, 0, 90},
                      VCase{"DownArrowAt89", 89, Act::DownKey, 0, 0, 90},
                      VCase{"UpArrowAt0", 0, Act::UpKey, 0, 0, 0},
                      VCase{"UpArrowAt50", 50, Act::UpKey, 0, 0, 49},
                      VCase{"UpArrowAt1", 1, Act::UpKey, 0, 0, 0},
                      VCase{"LineUpAt0", 0, Act::Code, SB_LINEUP, 0, 0},
                      VCase{"LineUpAt5", 5, Act::Code, SB_LINEUP, 0, 4},
                      VCase{"LineUpAt1", 1, Act::Code, SB_LINEUP, 0, 0},
                      VCase{"LineDownAt10", 10, Act::Code, SB_LINEDOWN, 0, 11},
                      VCase{"LineDownAt90", 90, Act::Code, SB_LINEDOWN, 0, 90},
                      VCase{"PageDownFrom0", 0, Act::Code, SB_PAGEDOWN, 0, 9},
                      VCase{"PageDownFrom79", 79, Act::Code, SB_PAGEDOWN, 0, 88},
                      VCase{"PageDownFrom80", 80, Act::Code, SB_PAGEDOWN, 0, 89},
                      VCase{"PageDownFrom89", 89, Act::Code, SB_PAGEDOWN, 0, 89},
                      VCase{"PageDownFrom90", 90, Act::Code, SB_PAGEDOWN, 0, 89},
                      VCase{"PageUpFrom10", 10, Act::Code, SB_PAGEUP, 0, 0},
                      VCase{"PageUpFrom11", 11, Act::Code, SB_PAGEUP, 0, 2},
                      VCase{"PageUpFrom5", 5, Act::Code, SB_PAGEUP, 0, 0},
                      VCase{"PageUpFrom30", 30, Act::Code, SB_PAGEUP, 0, 21},
                      VCase{"Top", 50, Act::Code, SB_TOP, 0, 0},
                      VCase{"Bottom", 0, Act::Code, SB_BOTTOM, 0, 89},
                      VCase{"ThumbTrackTo95", 0, Act::Code, SB_THUMBTRACK, 95, 90},
                      VCase{"ThumbPositionTo95", 0, Act::Code, SB_THUMBPOSITION, 95, 90},
                      VCase{"ThumbTo89", 0, Act::Code, SB_THUMBTRACK, 89, 89},
                      VCase{"ThumbTo0From50", 50, Act::Code, SB_THUMBTRACK, 0, 0},
                      VCase{"ThumbUpTo20From50", 50, Act::Code, SB_THUMBTRACK, 20, 20},
                      VCase{"ThumbUpTo1From50", 50, Act::Code, SB_THUMBTRACK, 1, 1},
                      VCase{"ThumbBeyondTheRange", 0, Act::Code, SB_THUMBTRACK, 70000, 90}),
    [](const ::testing::TestParamInfo<VCase>& info) { return std::string(info.param.name); });

TEST(Scroll, BottomStopsOneRowShortOfTheDeepestRowADownArrowReaches) {
    GridEditor e;
    e.view.OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(e.view.m_nTopRecord, 89);
    EXPECT_EQ(e.view.m_nTopOffset, 1424);
    Press(e.view, VK_DOWN);
    EXPECT_EQ(e.view.m_nTopRecord, 90);
    EXPECT_EQ(e.view.m_nTopOffset, 1440);
}

// A window shorter than one row shows no row: a page down from the top has nowhere to go.
TEST(Scroll, WithNoWholeRowInTheWindowAPageDownFromTheTopStaysThere) {
    GridEditor e(100, 0);
    ASSERT_EQ(e.view.m_nRowsVisible, 0);
    // A page is the visible rows less one, which is -1 here; neither row nor offset may follow it
    // below 0.
    e.view.OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.view.m_nTopOffset, 0);
    EXPECT_EQ(e.host.vbar.nPos, 0);
}

TEST(Scroll, EndScrollAndUnknownCodesChangeNothingAndAreNotHandedOn) {
    // 9 is the number just past SB_ENDSCROLL, the highest of the standard scroll codes. A fresh
    // editor for each code keeps the effect of one from reaching the next.
    for (UINT code : {SB_ENDSCROLL, 9u, 100u}) {
        GridEditor e;
        e.Top(40);
        const int sets = e.host.scrollSets;
        e.view.OnVScroll(code, 0, nullptr);
        e.view.OnHScroll(code, 0, nullptr);
        EXPECT_EQ(e.view.m_nTopRecord, 40) << code;
        EXPECT_EQ(e.view.m_nTopOffset, 640) << code;
        EXPECT_EQ(e.host.defaults, 0) << code;
        EXPECT_EQ(e.host.scrollSets, sets) << code;
        EXPECT_EQ(e.host.invalidations, 0) << code;
    }
}

TEST(Scroll, WhenEveryRowFitsTheViewStaysAtTheFirstRecord) {
    // Five records leave the page half empty and ten fill it exactly, so T - V is -5 or 0. Both
    // must end at row 0, for the bar codes, the arrow and the wheel alike.
    for (int records : {5, 10}) {
        GridEditor e(records);
        for (UINT code : {SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_LINEDOWN}) {
            e.host.trackPos[SB_VERT] = 3;
            e.view.OnVScroll(code, 0, nullptr);
            EXPECT_EQ(e.view.m_nTopRecord, 0) << records << " records, code " << code;
            EXPECT_EQ(e.view.m_nTopOffset, 0) << records << " records, code " << code;
        }
        Press(e.view, VK_DOWN);
        e.view.OnMouseWheel(0, -120, CPoint{});
        EXPECT_EQ(e.view.m_nTopRecord, 0);
    }
}

TEST(Scroll, RecordsOfUnequalLengthKeepTheOffsetAtTheStartOfTheTopRecord) {
    // The same lengths are passed to Load below, and the two lists must be kept equal. Empty
    // records make neighbours share an offset: rows 4 and 5 both start at 56, rows 10 and 11 both
    // at 347, so the offset cannot stand in for the row. With 16 records and 4 rows SB_BOTTOM
    // gives 16 - 4 - 1 = 11.
    const std::vector<int> counts{16, 16, 8, 16, 0, 3, 255, 1, 16, 16, 0, 7, 16, 16, 2, 9};
    Editor e;
    e.host.client = CRect{0, 0, 800, 64}; // 4 rows
    ASSERT_EQ(e.Load(Editor::Records({16, 16, 8, 16, 0, 3, 255, 1, 16, 16, 0, 7, 16, 16, 2, 9})),
              1);
    // The expected offset is the sum of the lengths before the top row, for row 3 it is 16 + 16 +
    // 8 = 40. A failed ASSERT leaves just this lambda, not the test, and keeps begin() + t inside
    // the vector before accumulate walks it.
    auto check = [&](const char* step) {
        const int t = e.view.m_nTopRecord;
        ASSERT_GE(t, 0) << step;
        ASSERT_LT(t, static_cast<int>(counts.size())) << step;
        EXPECT_EQ(e.view.m_nTopOffset, std::accumulate(counts.begin(), counts.begin() + t, 0))
            << step << " at row " << t;
    };
    auto code = [&](UINT c, int track = 0) {
        e.host.trackPos[SB_VERT] = track;
        e.view.OnVScroll(c, 0, nullptr);
    };
    Press(e.view, VK_DOWN);
    check("down");
    Press(e.view, VK_DOWN);
    check("down twice");
    code(SB_PAGEDOWN);
    check("page down");
    code(SB_PAGEDOWN);
    check("page down twice");
    // A jump over several rows must account for each skipped record: row 11 starts at 347 and, on
    // the way back, row 3 at 40.
    code(SB_THUMBTRACK, 11);
    EXPECT_EQ(e.view.m_nTopRecord, 11);
    check("thumb down");
    code(SB_THUMBTRACK, 3);
    EXPECT_EQ(e.view.m_nTopRecord, 3);
    check("thumb up");
    code(SB_BOTTOM);
    EXPECT_EQ(e.view.m_nTopRecord, 11);
    check("bottom");
    e.view.OnMouseWheel(0, -120, CPoint{});
    check("wheel down");
    e.view.OnMouseWheel(0, 120, CPoint{});
    check("wheel up");
    code(SB_PAGEUP);
    check("page up");
    Press(e.view, VK_UP);
    check("up");
    code(SB_LINEDOWN);
    check("line down");
    code(SB_TOP);
    check("top");
}

struct WheelCase {
    short delta;
    int expect;
};

class Wheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, MovesExactlyOneRowPerMessage) {
    const WheelCase c = GetParam();
    GridEditor e;
    e.Top(50);
    EXPECT_EQ(e.view.OnMouseWheel(0, c.delta, CPoint{10, 10}), 0); // the default's result
    EXPECT_EQ(e.view.m_nTopRecord, c.expect);
    EXPECT_EQ(e.view.m_nTopOffset, 16 * c.expect);
    EXPECT_EQ(e.host.defaults, 1);
    EXPECT_EQ(e.host.vbar.nPos, c.expect);
}

// The sign of the delta picks the direction and its size is ignored: 1 and 1200 both go up one
// row. Zero is not positive, so it goes down, to 51.
INSTANTIATE_TEST_SUITE_P(View, Wheel,
                         ::testing::Values(WheelCase{120, 49}, WheelCase{30, 49},
                                           WheelCase{1200, 49}, WheelCase{1, 49},
                                           WheelCase{-120, 51}, WheelCase{-30, 51},
                                           WheelCase{-1, 51}, WheelCase{0, 51}));

TEST(Scroll, WithoutAnImageWheelAndBarsAreIgnored) {
    Editor e;
    e.host.client = CRect{0, 0, 800, 160};
    e.view.OnSize(SIZE_RESTORED, 800, 160);
    e.host.ResetCounts();
    const int sets = e.host.scrollSets;
    EXPECT_EQ(e.view.OnMouseWheel(0, 120, CPoint{}), FALSE);
    e.view.OnVScroll(SB_LINEDOWN, 0, nullptr);
    e.view.OnHScroll(SB_LINERIGHT, 0, nullptr);
    EXPECT_EQ(e.host.defaults, 0);
    EXPECT_EQ(e.host.scrollSets, sets);
    EXPECT_EQ(e.view.m_nHScrollPos, 0);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
}

TEST(Scroll, ArrowKeysWithoutAnImageRefreshTheBarsOnly) {
    Editor e;
    const int sets = e.host.scrollSets;
    Press(e.view, VK_DOWN);
    Press(e.view, VK_UP);
    // Two presses with two bar settings each make 4, though there is no record to move to.
    EXPECT_EQ(e.host.scrollSets, sets + 4);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.host.defaults, 0);
}

TEST(Scroll, ArrowKeysWithoutADocumentDoNothing) {
    // Declared first and so destroyed last: the services outlive the host and the view. The view
    // gets a host but no document, and then even the bar refresh of the previous test is left out.
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanView view;
    view.AttachHost(&host);
    Press(view, VK_DOWN);
    Press(view, VK_UP);
    EXPECT_EQ(host.scrollSets, 0);
}

struct HCase {
    const char* name;
    int width; // 8 pixels per column
    int from;
    UINT code;
    int track;
    int expect;
};

class HorizontalMoves : public ::testing::TestWithParam<HCase> {};

TEST_P(HorizontalMoves, StayWithinTheGridsColumns) {
    const HCase& c = GetParam();
    GridEditor e(100, 10, c.width);
    e.view.m_nHScrollPos = c.from;
    e.host.trackPos[SB_HORZ] = c.track;
    // The 3 carried by the message differs from the tracked position in each thumb case, so a
    // result of 20 or 41 can come only from the host's trackPos.
    e.view.OnHScroll(c.code, 3, nullptr);
    EXPECT_EQ(e.view.m_nHScrollPos, c.expect);
    EXPECT_EQ(e.host.hbar.nPos, c.expect);
    EXPECT_EQ(e.host.hbar.nPage, static_cast<UINT>(c.width / 8));
    EXPECT_EQ(e.host.defaults, 1);
}

// The furthest position is 82 less the visible columns: 42 at 320 pixels, 80 at 16. SB_RIGHT stops
// one short of it, at 41 and 79. A page is the column count less one, so 0 goes to 39, 10 + 39 =
// 49 is cut to 42, and 42 goes back to 3. With 100 columns the limit would be -18, and the view
// stays at 0.
INSTANTIATE_TEST_SUITE_P(
    View, HorizontalMoves,
    ::testing::Values(HCase{"LineRightAt0", 320, 0, SB_LINERIGHT, 0, 1},
                      HCase{"LineRightAt10", 320, 10, SB_LINERIGHT, 0, 11},
                      HCase{"LineRightAt42", 320, 42, SB_LINERIGHT, 0, 42},
                      HCase{"LineRightAt41", 320, 41, SB_LINERIGHT, 0, 42},
                      HCase{"Right", 320, 0, SB_RIGHT, 0, 41},
                      HCase{"LineLeftAt0", 320, 0, SB_LINELEFT, 0, 0},
                      HCase{"LineLeftAt10", 320, 10, SB_LINELEFT, 0, 9},
                      HCase{"PageLeftAt0", 320, 0, SB_PAGELEFT, 0, 0},
                      HCase{"PageLeftAt39", 320, 39, SB_PAGELEFT, 0, 0},
                      HCase{"PageLeftAt42", 320, 42, SB_PAGELEFT, 0, 3},
                      HCase{"PageRightAt0", 320, 0, SB_PAGERIGHT, 0, 39},
                      HCase{"PageRightAt10", 320, 10, SB_PAGERIGHT, 0, 42},
                      HCase{"ThumbTo20", 320, 0, SB_THUMBTRACK, 20, 20},
                      HCase{"ThumbPositionTo41", 320, 0, SB_THUMBPOSITION, 41, 41},
                      HCase{"ThumbBeyond", 320, 0, SB_THUMBTRACK, 60, 42},
                      HCase{"ThumbNegative", 320, 5, SB_THUMBTRACK, -4, 0},
                      HCase{"Left", 320, 30, SB_LEFT, 0, 0},
                      HCase{"TwoColumnsLineLeftAt0", 16, 0, SB_LINELEFT, 0, 0},
                      HCase{"TwoColumnsLineRightAt80", 16, 80, SB_LINERIGHT, 0, 80},
                      HCase{"TwoColumnsRight", 16, 0, SB_RIGHT, 0, 79},
                      HCase{"WiderThanTheGrid", 800, 0, SB_LINERIGHT, 0, 0}),
    [](const ::testing::TestParamInfo<HCase>& info) { return std::string(info.param.name); });

TEST(Scroll, APageOfTheHorizontalBarIsThePageTheBarHolds) {
    GridEditor e(100, 10, 320);
    // Half of the 40 columns that fit, so the step shows its source: the bar gives 20 - 1 = 19,
    // the column count would give 39.
    e.host.hbar.nPage = 20;
    e.view.OnHScroll(SB_PAGERIGHT, 0, nullptr);
    EXPECT_EQ(e.view.m_nHScrollPos, 19);
    // Written again so that the second call also finds a page of 20, whatever the first one left
    // in the bar.
    e.host.hbar.nPage = 20;
    e.view.OnHScroll(SB_PAGELEFT, 0, nullptr);
    EXPECT_EQ(e.view.m_nHScrollPos, 0);
}

// A caret is a byte index plus one of that byte's two digits, the high one when `high` is
// non-zero. Going right passes the high digit, the low digit, then the next byte's high digit;
// going left runs the same path backwards.
struct CaretCase {
    const char* name;
    std::uint32_t caret;
    BOOL high;
    UINT key;
    std::uint32_t expectCaret;
    BOOL expectHigh;
};

class CaretKeys : public ::testing::TestWithParam<CaretCase> {};

// A 32-byte image: the last byte is 31.
TEST_P(CaretKeys, MoveTheNibbleCaretAndCollapseTheSelection) {
    const CaretCase& c = GetParam();
    GridEditor e(2);
    e.view.m_nSelStart = 0;
    e.view.m_nCaret = c.caret;
    e.view.m_bHighNibble = c.high;
    EXPECT_EQ(Press(e.view, c.key), FALSE);
    EXPECT_EQ(e.view.m_nCaret, c.expectCaret);
    EXPECT_EQ(e.view.m_bHighNibble, c.expectHigh);
    EXPECT_EQ(e.view.m_nSelStart, c.expectCaret);
    EXPECT_EQ(e.host.invalidations, 1);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
}

// The stops are digits, not bytes: on byte 31 there is still a step right from the high digit to
// the low one, and on byte 0 the high digit is the end.
INSTANTIATE_TEST_SUITE_P(
    View, CaretKeys,
    ::testing::Values(CaretCase{"LeftOnHighOfByte0Stays", 0, 1, VK_LEFT, 0, 1},
                      CaretCase{"LeftOnLowGoesToHigh", 5, 0, VK_LEFT, 5, 1},
                      CaretCase{"LeftOnHighGoesToPreviousLow", 5, 1, VK_LEFT, 4, 0},
                      CaretCase{"LeftOnHighOfByte1GoesToByte0", 1, 1, VK_LEFT, 0, 0},
                      CaretCase{"RightOnHighGoesToLow", 5, 1, VK_RIGHT, 5, 0},
                      CaretCase{"RightOnLowGoesToNextHigh", 5, 0, VK_RIGHT, 6, 1},
                      CaretCase{"RightOnLowBeforeTheLastByte", 30, 0, VK_RIGHT, 31, 1},
                      CaretCase{"RightOnLowOfLastByteStays", 31, 0, VK_RIGHT, 31, 0},
                      CaretCase{"RightOnHighOfLastByte", 31, 1, VK_RIGHT, 31, 0}),
    [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

TEST(Scroll, WithoutAnImageTheRightArrowOnlyTogglesTheDigit) {
    Editor e;
    for (int i = 0; i < 5; ++i)
        Press(e.view, VK_RIGHT);
    EXPECT_EQ(e.view.m_nCaret, 0u);
    EXPECT_EQ(e.view.m_bHighNibble, 0);
    EXPECT_EQ(e.view.m_nSelStart, 0u);
}

TEST(Scroll, TheCaretMayLeaveTheVisibleRowsWithoutScrolling) {
    GridEditor e(100, 2);
    // Two rows show bytes 0 to 31. One step right from the low digit of 31 lands on 32, the first
    // byte of the row just below the window.
    e.view.m_nCaret = 31;
    e.view.m_bHighNibble = 0;
    Press(e.view, VK_RIGHT);
    EXPECT_EQ(e.view.m_nCaret, 32u);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
}

TEST(Scroll, ArrowKeysActTheSameWithModifiersAndAutoRepeat) {
    // Shift or Control held change nothing the message carries in its key; the high word
    // and the repeat, scan-code and extended-key bits are not looked at.
    const WPARAM highWords[] = {0, 0x10000, 0xFFFF0000};
    const LPARAM lparams[] = {1, 0x01480001, 0x41500001};
    for (WPARAM high : highWords)
        for (LPARAM lp : lparams) {
            GridEditor e;
            e.Top(50);
            // Loading left the caret on the high digit, so one left arrow goes from byte 10 to the
            // low digit of byte 9, while the two down arrows take row 50 to 52.
            e.view.m_nCaret = 10;
            MSG down = KeyDown(VK_DOWN, high, lp);
            MSG left = KeyDown(VK_LEFT, high, lp);
            EXPECT_EQ(e.view.PreTranslateMessage(&down), FALSE);
            EXPECT_EQ(e.view.PreTranslateMessage(&down), FALSE);
            EXPECT_EQ(e.view.PreTranslateMessage(&left), FALSE);
            EXPECT_EQ(e.view.m_nTopRecord, 52);
            EXPECT_EQ(e.view.m_nCaret, 9u);
            EXPECT_EQ(e.view.m_bHighNibble, 0);
        }
}

TEST(Scroll, OnlyKeyDownsOfTheFourArrowsAreLookedAt) {
    GridEditor e;
    e.Top(50);
    e.view.m_nCaret = 10;
    const int sets = e.host.scrollSets;
    // The arrows have the key codes 37 to 40, so 36 and 41 are the neighbours just outside. A
    // WM_CHAR whose value equals VK_DOWN is the typed character '(' and must not scroll.
    const MSG others[] = {{WM_KEYUP, VK_DOWN, 1}, {WM_CHAR, VK_DOWN, 1},   {WM_KEYDOWN, 36, 1},
                          {WM_KEYDOWN, 41, 1},    {WM_KEYDOWN, VK_DELETE}, {0x0200, VK_LEFT, 1}};
    for (MSG m : others)
        EXPECT_EQ(e.view.PreTranslateMessage(&m), FALSE);
    EXPECT_EQ(e.view.m_nTopRecord, 50);
    EXPECT_EQ(e.view.m_nCaret, 10u);
    EXPECT_EQ(e.host.invalidations, 0);
    EXPECT_EQ(e.host.scrollSets, sets);
}

} // namespace
