// The deferred fill of a surface made for a frame, band of rows by band of rows, and what a
// frame drawn in place remembers of it (QtFrameMemory, qt_frame_memory.h): the QtImageDC
// members that write what is owed.
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_frame_memory.h"
#include "platform/qt/qt_pixel_rows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

using qt_pixels::CopyBytes;
using qt_pixels::FillBytes;
using qt_pixels::FillRows;
using qt_pixels::Pixels4;

void QtImageDC::FillOwed(int left, int right, int top, int bottom) {
    left = std::max(left, m_fill.left);
    right = std::min(right, m_fill.right);
    top = std::max(top, m_fill.top);
    bottom = std::min(bottom, m_fill.bottom);
    if (left >= right || top >= bottom) return;
    const qsizetype stride = m_image->bytesPerLine();
    FillRows(m_fill.bits + top * stride + left * 4, stride, m_fill.value, right - left,
             bottom - top);
}

void QtImageDC::WriteBand(int upTo) {
    PendingFill& f = m_fill;
    upTo = std::min(upTo, f.right);
    if (m_memory) {
        if (f.written == f.left && upTo == f.right) {
            WriteRowsAgainst(f.doneRows, f.bandBottom, m_notedCount,
                             Recall(f.doneRows, f.bandBottom));
            m_notedCount = 0;
            f.written = f.end = f.right;
            return;
        }
        Lose(); // a band written in parts
    }
    // Locals: the stores below go through byte pointers, which could alias any member, and
    // every member read again after a store would wait on the stores before it.
    const qsizetype stride = m_image->bytesPerLine();
    const Pixels4 fill = {f.value, f.value, f.value, f.value};
    const NotedCell* const cells = m_noted;
    const int count = m_notedCount, right = f.right, start = f.written;
    const int rows = f.bandBottom - f.doneRows;
    // Scanline after scanline, left to right: each line of the image is written whole before
    // the next, as a fill writes them.
    uchar* row = f.bits + f.doneRows * stride;
    for (int r = 0; r < rows; ++r, row += stride) {
        int at = start;
        for (int i = 0; i < count; ++i) {
            const NotedCell c = cells[i];
            const int gap = std::min(c.x, right);
            if (at < gap) FillBytes(row + at * 4, fill, (gap - at) * 4);
            CopyBytes(row + c.x * 4, c.src + r * c.srcStride, c.width * 4);
            at = c.x + c.width;
        }
        if (at < upTo) FillBytes(row + at * 4, fill, (upTo - at) * 4);
    }
    m_notedCount = 0;
    f.written = f.end = std::max(f.end, upTo);
}

const QtFrameMemory::Band* QtImageDC::Recall(int top, int bottom) const {
    if (!m_memory || m_band >= m_memory->m_bands.size()) return nullptr;
    const QtFrameMemory::Band& band = m_memory->m_bands[m_band];
    const PendingFill& f = m_fill;
    if (band.top != top || band.bottom != bottom || band.left != f.left || band.right != f.right ||
        band.value != f.value)
        return nullptr;
    return &band;
}

void QtImageDC::Remember(int top, int bottom, int cells) {
    std::vector<QtFrameMemory::Band>& bands = m_memory->m_bands;
    if (m_band == bands.size()) bands.emplace_back();
    QtFrameMemory::Band& band = bands[m_band++];
    band.top = top;
    band.bottom = bottom;
    band.left = m_fill.left;
    band.right = m_fill.right;
    band.value = m_fill.value;
    band.cells.resize(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        band.cells[static_cast<std::size_t>(i)] = {m_noted[i].src, m_noted[i].x, m_noted[i].width};
}

void QtImageDC::WriteRowsAgainst(int top, int bottom, int count,
                                 const QtFrameMemory::Band* before) {
    const PendingFill& f = m_fill;
    const int rows = bottom - top, right = f.right;
    // What to write of each scanline: every noted cell not already there, and the gaps
    // between them where anything but the fill was.
    std::vector<QtFrameMemory::Span>& spans = m_memory->m_spans;
    spans.clear();
    const QtFrameMemory::Cell* old = before ? before->cells.data() : nullptr;
    const std::size_t oldCount = before ? before->cells.size() : 0;
    std::size_t j = 0; // the first old cell that ends past where the walk is
    const auto passTo = [&](int x) {
        while (j < oldCount && old[j].x + old[j].width <= x)
            ++j;
    };
    const auto gap = [&](int from, int to) {
        if (from >= to) return;
        if (!before) {
            spans.push_back({nullptr, 0, from, to - from});
            return;
        }
        passTo(from);
        for (std::size_t k = j; k < oldCount && old[k].x < to; ++k) {
            const int l = std::max(from, old[k].x), r = std::min(to, old[k].x + old[k].width);
            if (l < r) spans.push_back({nullptr, 0, l, r - l});
        }
    };
    int at = f.left;
    for (int i = 0; i < count; ++i) {
        const NotedCell& c = m_noted[i];
        gap(at, std::min(c.x, right));
        at = c.x + c.width;
        if (before) {
            passTo(c.x);
            if (j < oldCount && old[j] == QtFrameMemory::Cell{c.src, c.x, c.width}) continue;
        }
        spans.push_back({c.src, c.srcStride, c.x, c.width});
    }
    gap(at, right);

    const qsizetype stride = m_image->bytesPerLine();
    const Pixels4 fill = {f.value, f.value, f.value, f.value};
    const QtFrameMemory::Span* const first = spans.data();
    const QtFrameMemory::Span* const last = first + spans.size();
    uchar* row = f.bits + top * stride;
    for (int r = 0; r < rows; ++r, row += stride) {
        for (const QtFrameMemory::Span* s = first; s != last; ++s) {
            if (s->src)
                CopyBytes(row + s->x * 4, s->src + r * s->srcStride, s->width * 4);
            else
                FillBytes(row + s->x * 4, fill, s->width * 4);
        }
    }
    Remember(top, bottom, count);
}

void QtImageDC::FillRowsOwed(int top, int bottom) {
    const PendingFill& f = m_fill;
    if (!m_memory) {
        FillOwed(f.left, f.right, top, bottom);
        return;
    }
    top = std::max(top, f.top);
    bottom = std::min(bottom, f.bottom);
    if (top >= bottom) return;
    // As a band without cells: the fill on rows no text reached.
    WriteRowsAgainst(top, bottom, 0, Recall(top, bottom));
}

void QtImageDC::SettleNow() {
    PendingFill& f = m_fill;
    if (f.bandBottom > f.doneRows) {
        WriteBand(f.right);
        f.doneRows = f.bandBottom;
    }
    FillRowsOwed(f.doneRows, f.bottom);
    m_pending = false;
}

bool QtImageDC::OnBand(int left, int right, int top, int bottom) {
    PendingFill& f = m_fill;
    // Nothing of what is owed under the cells: rows above are final already.
    if (right <= f.left || left >= f.right || bottom <= f.doneRows || top >= f.bottom) return false;
    const int bandTop = std::max(top, f.doneRows), bandBottom = std::min(bottom, f.bottom);
    if (bandTop >= f.bandBottom) {
        // Below the band, which is then written: the rows between them are filled whole,
        // and these rows become the band.
        if (f.bandBottom > f.doneRows) {
            WriteBand(f.right);
            f.doneRows = f.bandBottom;
        }
        FillRowsOwed(f.doneRows, bandTop);
        f.doneRows = bandTop;
        f.bandBottom = bandBottom;
        f.written = f.end = f.left;
        return true;
    }
    if (bandTop == f.doneRows && bandBottom == f.bandBottom) return true;
    // Across the band's rows without matching them: what is owed there cannot be told apart.
    SettleNow();
    return false;
}
