// The memory of a frame drawn in place, of the deferred fill's bands: the QtImageDC members
// that write what a frame owes, and remember it here, are in qt_deferred_fill.cpp.
#pragma once

#include <QRect>
#include <QRgb>
#include <QtGlobal>

#include <vector>

// What the frame drawn in place in a window's backing image last wrote there, band of rows by
// band of rows: the fill's colour and the atlas cells laid over it. The next frame drawn on
// the same part of the same image writes only what would come out otherwise: a one-row move
// of the grid leaves the gaps between the cells, the white past the rows and every digit that
// stays where it was as they are, and a 1920 x 1080 frame is 8 MB of stores to the memory
// bus when written whole.
//
// The window keeps it from one paint to the next and must Forget() it whenever anything other
// than these frames may have changed those pixels: a resize, a move, a hide, a paint that was
// not drawn in place. A frame that writes anything it cannot describe forgets it too. Glyphs
// are known by their place in the atlas, which lives as long as the program.
class QtFrameMemory {
  public:
    void Forget() {
        m_bands.clear();
        m_key = {};
    }

  private:
    friend class QtImageDC;
    struct Cell {
        const uchar* src; // the cell's first row in the atlas
        int x;
        int width;
        bool operator==(const Cell&) const = default;
    };
    // Rows [top, bottom), columns [left, right): the fill's value, these cells over it.
    struct Band {
        int top = 0, bottom = 0, left = 0, right = 0;
        QRgb value = 0;
        std::vector<Cell> cells;
    };
    // Where the frame lay: its first pixel, the image's stride, its size, and what could be
    // written of it.
    struct Key {
        const uchar* origin = nullptr;
        qsizetype stride = 0;
        int width = 0, height = 0;
        QRect bounds;
        bool operator==(const Key&) const = default;
    };
    // A span of a scanline to write: width pixels at x, from src on (rows srcStride bytes
    // apart) or, without src, the fill's colour.
    struct Span {
        const uchar* src;
        qsizetype srcStride;
        int x;
        int width;
    };
    Key m_key;
    std::vector<Band> m_bands;
    std::vector<Span> m_spans; // kept for the next band's use
};
