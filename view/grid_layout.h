// The grid's geometry in character cells, in one place: painting draws with it, hit testing
// inverts it and both scroll bars bound the view with it. Columns count from the left edge of
// an unscrolled row; the horizontal scroll position shifts every column left by that many cells.
//
//   cell  0 1 | 2 ........ 10 | 11 12 13 | 14 15 16 | 17 18 19 | ...
//         margin  "CCAAAATT:"    blank     byte 0     byte 1
#pragma once

namespace grid_layout {

// Two blank cells of margin before the row header, so it never touches the window's edge.
inline constexpr int kHeaderColumn = 2;
// The row header "CCAAAATT:": byte count, address high and low, record type, and a colon.
inline constexpr int kHeaderCells = 9;
// The first data byte, three blank cells after the header so the bytes stand apart from it.
inline constexpr int kDataColumn = 14;
// Each byte is two hexadecimal digits and one blank cell that keeps neighbours apart.
inline constexpr int kCellsPerByte = 3;
// A row is taken to be this wide for the right-hand bound of horizontal scrolling, whatever its
// record's length: the view never scrolls so far that fewer than this many cells would be left.
inline constexpr int kScrollColumns = 82;
// The horizontal bar's maximum: its own right end (kScrollRange + 1 - page) stops one cell
// short of the right-most position the bar's line and page keys reach.
inline constexpr int kScrollRange = 80;

static_assert(kDataColumn > kHeaderColumn + kHeaderCells, "the header must end before the data");

// Pixel x of a column with the view scrolled hscroll cells right (negative once scrolled past it).
constexpr int ColumnX(int column, int hscroll, int charWidth) {
    return (column - hscroll) * charWidth;
}
constexpr int HeaderX(int hscroll, int charWidth) {
    return ColumnX(kHeaderColumn, hscroll, charWidth);
}
constexpr int DataX(int hscroll, int charWidth) {
    return ColumnX(kDataColumn, hscroll, charWidth);
}
// Pixels from one byte to the next in a row.
constexpr int ByteStride(int charWidth) {
    return kCellsPerByte * charWidth;
}

// The byte column of a row of n bytes that a point at pixel x falls in, dataX being the data
// column's x: left of the data column (the margin and the header) is the row's first byte, a
// byte's gap cell belongs to it, and right of the last byte is the last byte. A row of no bytes
// gives 0 left of the data column and -1 at or right of it; the caller bounds the offset.
constexpr long long ByteColumnAt(long long x, long long dataX, long long charWidth, long long n) {
    const long long stride = kCellsPerByte * charWidth;
    if (x < dataX) return 0;
    if (x < dataX + stride * n) return (x - dataX) / stride;
    return n - 1;
}

} // namespace grid_layout
