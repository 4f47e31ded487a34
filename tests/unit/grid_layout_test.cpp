// The grid's geometry without a view: where the header and the data column land, and which
// byte of a row a pixel falls in. Cells are 8 pixels wide, as in the view's tests.
#include "view/grid_layout.h"

#include <gtest/gtest.h>

namespace {

// Checks the pixel arithmetic of grid_layout with tables of plain numbers, one for where columns
// start and one for the way back from a pixel to a byte. Each row's text is printed when it fails.
constexpr int kCw = 8;

TEST(GridLayout, ColumnsLandWhereTheRowIsDrawn) {
    struct Case {
        const char* what;
        int got;
        int expect;
    };
    // The header starts 2 cells in (16) and the data 14 cells in (112). Scrolling takes off 8
    // pixels a cell: 16 - 3 * 8 = -8, and 112 - 20 * 8 = -48. A byte takes 3 cells, two digits and
    // a gap.
    const Case cases[] = {
        {"header, unscrolled", grid_layout::HeaderX(0, kCw), 16},
        {"data column, unscrolled", grid_layout::DataX(0, kCw), 112},
        {"header scrolled 3 cells: partly off the left edge", grid_layout::HeaderX(3, kCw), -8},
        {"data column scrolled 20 cells", grid_layout::DataX(20, kCw), -48},
        {"one byte to the next", grid_layout::ByteStride(kCw), 24},
        {"the header's colon ends before the data column",
         grid_layout::ColumnX(grid_layout::kHeaderColumn + grid_layout::kHeaderCells, 0, kCw) <=
             grid_layout::DataX(0, kCw),
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expect) << c.what;
}

TEST(GridLayout, APixelFallsInTheByteDrawnThereOrTheNearestEndOfTheRow) {
    struct Case {
        const char* what;
        long long x;
        int hscroll;
        long long bytes;
        long long expect;
    };
    // The byte is the distance from the data column over 24, held to the row: 135 gives 23 / 24 =
    // 0, 136 gives 1, and 496 gives 16, held to 15. Scrolled by 20, x = 0 is 48 pixels in, byte 2.
    // An empty row can yield -1, so callers must allow for it.
    const Case cases[] = {
        {"negative x", -50, 0, 16, 0},
        {"left margin", 0, 0, 16, 0},
        {"header's first cell", 16, 0, 16, 0},
        {"header's colon", 87, 0, 16, 0},
        {"blank cell before the data", 111, 0, 16, 0},
        {"first digit of byte 0", 112, 0, 16, 0},
        {"second digit of byte 0", 127, 0, 16, 0},
        {"gap cell of byte 0", 128, 0, 16, 0},
        {"last pixel of byte 0's gap", 135, 0, 16, 0},
        {"first digit of byte 1", 136, 0, 16, 1},
        {"byte 15", 472, 0, 16, 15},
        {"gap cell of the last byte", 495, 0, 16, 15},
        {"just past the last byte", 496, 0, 16, 15},
        {"far past the last byte", 5000, 0, 16, 15},
        {"past the last byte of a short row", 160, 0, 2, 1},
        {"scrolled 20: negative x left of the data column", -49, 20, 16, 0},
        {"scrolled 20: the data column", -48, 20, 16, 0},
        {"scrolled 20: negative x inside byte 1", -1, 20, 16, 1},
        {"scrolled 20: the window's left edge", 0, 20, 16, 2},
        {"empty row, left of the data column", 111, 0, 0, 0},
        {"empty row, at the data column: the byte before the row", 112, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_layout::ByteColumnAt(c.x, grid_layout::DataX(c.hscroll, kCw), kCw, c.bytes),
                  c.expect)
            << c.what << " (x " << c.x << ")";
}

} // namespace
