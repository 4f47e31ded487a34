// The view's state: attaching an image, fitting rows and columns to the window, and the two
// scroll bars with their reset rules.
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// SIF_DISABLENOSCROLL makes Windows grey out a bar that has nothing to scroll instead of removing
// it.
constexpr UINT kBarMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;

// Loads records of one byte each into a window of the given client size (cells are 8 x 16).
void LoadRecords(Editor& e, int records, int width, int height) {
    // Must come before the load, which fits rows and columns to the client area. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    e.host.client = CRect{0, 0, width, height};
    ASSERT_EQ(e.Load(Editor::UniformRecords(records, 1)), 1);
}

struct VResetCase {
    int top;
    int expectTop;
};

class VerticalReset : public ::testing::TestWithParam<VResetCase> {};

// 100 rows, 30 visible: the top row stays while 30 rows are left below it.
TEST_P(VerticalReset, KeepsTheTopWhileThePageIsFullElseReturnsToTheFirstRecord) {
    const VResetCase c = GetParam();
    Editor e;
    LoadRecords(e, 100, 800, 480);
    ASSERT_EQ(e.view.m_nRowsVisible, 30);
    e.view.m_nTopRecord = c.top;
    e.view.m_nTopOffset = c.top; // one byte per record
    e.host.ResetCounts();

    e.view.UpdateVScroll();

    EXPECT_EQ(e.view.m_nTopRecord, c.expectTop);
    EXPECT_EQ(e.view.m_nTopOffset, c.expectTop);
    // 28 is the structure's own size, seven fields of 4 bytes. The range ends at the record count,
    // 100, not at the last index, and the page is the 30 visible rows.
    EXPECT_EQ(e.host.vbar, (SCROLLINFO{28, kBarMask, 0, 100, 30, c.expectTop, 0}));
    EXPECT_EQ(e.host.invalidations, 1);
    EXPECT_EQ(e.host.erasingInvalidations, 0);
}

// The edge is 100 - 30 = 70. From row 70 exactly 30 rows remain and the top stays; from 71 there
// are 29, and the view goes to row 0 rather than back to 70.
INSTANTIATE_TEST_SUITE_P(View, VerticalReset,
                         ::testing::Values(VResetCase{0, 0}, VResetCase{1, 1}, VResetCase{70, 70},
                                           VResetCase{71, 0}, VResetCase{99, 0}));

struct HResetCase {
    int width; // client width in pixels, 8 per column
    int pos;
    int expectPos;
};

class HorizontalReset : public ::testing::TestWithParam<HResetCase> {};

TEST_P(HorizontalReset, KeepsThePositionWhileColumnsRemainUpToColumn82) {
    const HResetCase c = GetParam();
    Editor e;
    LoadRecords(e, 4, c.width, 160);
    e.view.m_nHScrollPos = c.pos;
    e.host.ResetCounts();

    e.view.UpdateHScroll();

    EXPECT_EQ(e.view.m_nHScrollPos, c.expectPos);
    EXPECT_EQ(e.host.hbar,
              (SCROLLINFO{28, kBarMask, 0, 80, static_cast<UINT>(c.width / 8), c.expectPos, 0}));
    EXPECT_EQ(e.host.invalidations, 1);
    EXPECT_EQ(e.host.erasingInvalidations, 0);
}

// A position stays while it and the visible columns add up to 82 or less: 42 + 40 stays, 43 + 40 =
// 83 goes to 0. Narrow windows reach further, 81 with one column and 82 with none. The bar's own
// range is 0 to 80 at each width.
INSTANTIATE_TEST_SUITE_P(View, HorizontalReset,
                         ::testing::Values(HResetCase{320, 42, 42}, // 40 columns
                                           HResetCase{320, 43, 0}, HResetCase{656, 0, 0}, // 82
                                           HResetCase{656, 1, 0}, HResetCase{664, 1, 0},  // 83
                                           HResetCase{800, 5, 0},                         // 100
                                           HResetCase{16, 80, 80},                        // 2
                                           HResetCase{16, 81, 0}, HResetCase{8, 81, 81},  // 1
                                           HResetCase{0, 82, 82}));                       // 0

TEST(ViewState, FewerRecordsThanRowsAlwaysShowTheFirstRecordAtTheTop) {
    Editor e;
    LoadRecords(e, 5, 800, 160); // 10 rows visible
    // From row 2 three records remain for ten rows, so the reset applies, and the offset has to
    // return to 0 with the row.
    e.view.m_nTopRecord = 2;
    e.view.m_nTopOffset = 2;
    e.view.UpdateVScroll();
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.view.m_nTopOffset, 0);
    EXPECT_EQ(e.host.vbar.nMax, 5);
    EXPECT_EQ(e.host.vbar.nPage, 10u);
}

TEST(ViewState, MakingTheWindowTallerAtTheLastRowsReturnsToTheFirstRecord) {
    Editor e;
    LoadRecords(e, 20, 800, 160);
    // Rows 10 to 19 fill ten rows. Eleven rows would need one more than the 20 - 10 = 10 left, so
    // the view returns to row 0, not to row 9.
    e.view.m_nTopRecord = 10; // the last full page
    e.view.m_nTopOffset = 10;
    e.host.client = CRect{0, 0, 800, 176}; // 11 rows
    e.view.OnSize(SIZE_RESTORED, 1, 1);    // the carried size is not used
    EXPECT_EQ(e.view.m_nRowsVisible, 11);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.view.m_nTopOffset, 0);
}

TEST(ViewState, ASizeEventFitsWholeCellsAndHandsTheEventOn) {
    Editor e;
    LoadRecords(e, 50, 800, 600);
    e.host.ResetCounts();
    e.host.client = CRect{0, 0, 335, 250};
    // The carried size would give 1249 columns and 624 rows; 41 and 15 can come only from the
    // client rectangle.
    e.view.OnSize(SIZE_RESTORED, 9999, 9999);
    EXPECT_EQ(e.view.m_nColsVisible, 41); // 335 / 8
    EXPECT_EQ(e.view.m_nRowsVisible, 15); // 250 / 16
    EXPECT_EQ(e.host.defaults, 1);
    EXPECT_EQ(e.host.vbar.nPage, 15u);
    EXPECT_EQ(e.host.hbar.nPage, 41u);
}

TEST(ViewState, AWindowSmallerThanACellFitsNoRowsAndResetsNothing) {
    Editor e;
    LoadRecords(e, 50, 800, 600);
    // With the 37 rows of the loaded window, row 49 of 50 would be reset. With no visible row the
    // one record left is enough, and likewise the 82 - 80 = 2 columns left cover a need of 0.
    e.view.m_nTopRecord = 49;
    e.view.m_nTopOffset = 49;
    e.view.m_nHScrollPos = 80;
    e.host.client = CRect{0, 0, 7, 15};
    e.view.OnSize(SIZE_RESTORED, 7, 15);
    EXPECT_EQ(e.view.m_nRowsVisible, 0);
    EXPECT_EQ(e.view.m_nColsVisible, 0);
    EXPECT_EQ(e.view.m_nTopRecord, 49);
    EXPECT_EQ(e.view.m_nHScrollPos, 80);
}

TEST(ViewState, BeforeAnyImageTheCellIs16By16) {
    Editor e;
    EXPECT_EQ(e.view.m_nCharWidth, 16);
    EXPECT_EQ(e.view.m_nLineHeight, 16);
    e.host.client = CRect{0, 0, 320, 170};
    e.view.OnSize(SIZE_RESTORED, 320, 170);
    EXPECT_EQ(e.view.m_nColsVisible, 20);
    EXPECT_EQ(e.view.m_nRowsVisible, 10);
    // No image yet: one row, the bar runs from 0 to 1.
    EXPECT_EQ(e.host.vbar.nMax, 1);
    EXPECT_EQ(e.host.vbar.nPos, 0);
}

TEST(ViewState, TheCellIsMeasuredWithTheGridFontAt16) {
    Editor e;
    e.host.metrics.charWidth = 10;
    e.host.metrics.charHeight = 0; // the selected font's height
    e.host.client = CRect{0, 0, 405, 170};
    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    EXPECT_EQ(e.view.m_nCharWidth, 10);
    EXPECT_EQ(e.view.m_nLineHeight, 16);
    EXPECT_EQ(e.view.m_nColsVisible, 40);
    EXPECT_EQ(e.view.m_nRowsVisible, 10);
}

// A window whose every text measures as the extent given, whatever its length or font.
class MeasuredDC : public testing_backend::RecordingDC {
  public:
    // `ops` goes on to RecordingDC and points at the host's list, so drawing on this DC is
    // recorded there. The extent is copied and stays fixed for the life of the DC.
    MeasuredDC(std::vector<testing_backend::DrawOp>* ops, testing_backend::DcMetrics metrics,
               CSize extent)
        : RecordingDC(ops, metrics), m_extent(extent) {}
    CSize GetTextExtent(std::string_view) override { return m_extent; }

  private:
    CSize m_extent;
};

class MeasuredHost : public testing_backend::TestWindowHost {
  public:
    // Each call builds a DC from the extent the host has at that moment, so a change to `extent`
    // takes effect at the next measurement. The caller owns the DC.
    std::unique_ptr<CDC> GetDC() override {
        return std::make_unique<MeasuredDC>(&ops, metrics, extent);
    }
    CSize extent{8, 16};
};

// Each attach measures the cell anew; a measure with no width or no height is refused: the
// line height goes back to 16 and the character width stays as it was.
TEST(ViewState, AFontThatMeasuresNothingLeavesALineOf16AndTheLastWidth) {
    struct Case {
        CSize extent;
        int width, height;
    };
    // 1 x 1 is the smallest extent accepted. One bad side refuses the whole measure: 8 x 0 does
    // not store the 8 but keeps the width of 10.
    const Case cases[] = {
        {{8, 16}, 8, 16},  {{1, 1}, 1, 1},     {{0, 16}, 10, 16}, {{8, 0}, 10, 16},
        {{8, -1}, 10, 16}, {{-8, 16}, 10, 16}, {{0, 0}, 10, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.extent.cx) + " x " + std::to_string(c.extent.cy));
        testing_backend::ScopedTestServices services;
        MeasuredHost host;
        host.client = CRect{0, 0, 320, 320};
        CtolvanDoc doc;
        CtolvanView view;
        view.AttachHost(&host);
        view.SetDocument(&doc);
        // A first, valid measure of 10 x 20 differs from the fallback height, so a later 10 shows
        // the width kept and a later 16 the height reset.
        host.extent = CSize{10, 20};
        ASSERT_EQ(LoadHexText(doc, Editor::UniformRecords(4, 1)), 1);
        ASSERT_EQ(view.m_nCharWidth, 10);
        ASSERT_EQ(view.m_nLineHeight, 20);
        host.extent = c.extent;
        ASSERT_EQ(LoadHexText(doc, Editor::UniformRecords(4, 1)), 1);
        EXPECT_EQ(view.m_nCharWidth, c.width);
        EXPECT_EQ(view.m_nLineHeight, c.height);
        EXPECT_EQ(view.m_nColsVisible, 320 / c.width);
        EXPECT_EQ(view.m_nRowsVisible, 320 / c.height);
        // Detaches the view while the document still exists; at the end of the block the view is
        // destroyed first, then the document.
        view.SetDocument(nullptr);
    }
}

TEST(ViewState, AttachingAnImageResetsPositionSelectionAndCaretButNotTheAnchor) {
    Editor e;
    LoadRecords(e, 100, 320, 160);
    // Each field gets a value that differs from its state after an attach, so a missed reset would
    // show; the 7 in the anchor shows the opposite, that it is kept.
    e.view.m_nTopRecord = 20;
    e.view.m_nTopOffset = 20;
    e.view.m_nHScrollPos = 30;
    e.view.m_nSelStart = 4;
    e.view.m_nCaret = 9;
    e.view.m_nAnchor = 7;
    e.view.m_bHighNibble = 0;
    e.view.m_bDragging = 1;

    ASSERT_EQ(e.Load(Editor::Records({3, 5})), 1);

    EXPECT_EQ(e.view.m_nRecCount, 2);
    EXPECT_EQ(e.view.m_nTotalRows, 2u);
    EXPECT_EQ(e.view.m_nDataLen, 8u);
    // The pointers are equal: the view reads the document's own buffer and holds no copy, so the
    // buffer must live as long as the view uses it.
    EXPECT_EQ(e.view.m_pData, e.doc.m_pData);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.view.m_nTopOffset, 0);
    EXPECT_EQ(e.view.m_nHScrollPos, 0);
    EXPECT_EQ(e.view.m_nSelStart, 0u);
    EXPECT_EQ(e.view.m_nCaret, 0u);
    EXPECT_EQ(e.view.m_bHighNibble, 1);
    EXPECT_EQ(e.view.m_bDragging, 0);
    EXPECT_EQ(e.view.m_nAnchor, 7u);
    EXPECT_EQ(e.host.vbar, (SCROLLINFO{28, kBarMask, 0, 2, 10, 0, 0}));
    EXPECT_EQ(e.host.hbar, (SCROLLINFO{28, kBarMask, 0, 80, 40, 0, 0}));
}

TEST(ViewState, AttachingWithoutADocumentStoresOnlyThePointerAndLength) {
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanView view;
    view.AttachHost(&host);
    unsigned char bytes[4] = {1, 2, 3, 4};
    // A full attach would reset both to 0. Here they survive, because without a document SetData
    // goes no further, and sets no bar and asks for no repaint.
    view.m_nTopRecord = 3;
    view.m_nCaret = 2;
    view.SetData(4, bytes);
    EXPECT_EQ(view.m_pData, bytes);
    EXPECT_EQ(view.m_nDataLen, 4u);
    EXPECT_EQ(view.m_nTopRecord, 3);
    EXPECT_EQ(view.m_nCaret, 2u);
    EXPECT_EQ(view.m_nTotalRows, 1u);
    EXPECT_EQ(host.scrollSets, 0);
    EXPECT_EQ(host.invalidations, 0);
}

TEST(ViewState, ClearingReturnsToTheNoImageStateKeepingCellAndSelection) {
    Editor e;
    LoadRecords(e, 100, 800, 160);
    e.view.m_nTopRecord = 50;
    e.view.m_nTopOffset = 50;
    e.view.m_nSelStart = 3;
    e.view.m_nCaret = 6;

    e.view.ClearData();

    EXPECT_EQ(e.view.m_pData, nullptr);
    EXPECT_EQ(e.view.m_nDataLen, 0u);
    EXPECT_EQ(e.view.m_nTopRecord, 0);
    EXPECT_EQ(e.view.m_nTopOffset, 0);
    // No records still count as one row, the same value the view has before its first image.
    EXPECT_EQ(e.view.m_nTotalRows, 1u);
    EXPECT_EQ(e.view.m_nRecCount, 0);
    EXPECT_EQ(e.view.m_nSelStart, 3u);
    EXPECT_EQ(e.view.m_nCaret, 6u);
    // The measured cell of 8 x 16 stays in use and does not go back to the initial 16 x 16.
    EXPECT_EQ(e.view.m_nCharWidth, 8);
    EXPECT_EQ(e.view.m_nLineHeight, 16);
}

} // namespace
