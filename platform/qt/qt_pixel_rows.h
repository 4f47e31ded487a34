// Rows of 32-bit pixels written fast: clipping a run to a range, copying and filling whole
// rows, and the inline moves a scanline's few dozen bytes take. Shared by the off-screen
// context (qt_dc.cpp) and the deferred fill with its frame memory (qt_deferred_fill.cpp).
#pragma once

#include <QRgb>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qt_pixels {

// The part of [start, start + length) inside [low, high); sourceStart moves along.
inline bool Clip(int& start, int& length, int& sourceStart, int low, int high) {
    if (start < low) {
        length -= low - start;
        sourceStart += low - start;
        start = low;
    }
    if (start + length > high) length = high - start;
    return length > 0;
}

inline bool Clip(int& start, int& length, int& sourceStart, int limit) {
    return Clip(start, length, sourceStart, 0, limit);
}

// Copies rows of pixels. Whole rows of two large images often lie at the same offset within
// their pages, where the library's memcpy slows to a crawl; fixed-size chunks do not.
inline void CopyRows(uchar* to, qsizetype toStride, const uchar* from, qsizetype fromStride,
                     std::size_t bytes, int rows) {
    constexpr std::size_t kChunk = 64;
    for (int r = 0; r < rows; ++r, to += toStride, from += fromStride) {
        std::size_t i = 0;
        for (; i + kChunk <= bytes; i += kChunk)
            __builtin_memcpy(to + i, from + i, kChunk);
        if (i < bytes) std::memcpy(to + i, from + i, bytes - i);
    }
}

// A few dozen bytes of a scanline, a whole number of pixels: inline moves, no library call.
inline void CopyBytes(uchar* to, const uchar* from, int bytes) {
    int b = 0;
    for (; b + 16 <= bytes; b += 16)
        __builtin_memcpy(to + b, from + b, 16);
    for (; b < bytes; b += 4)
        __builtin_memcpy(to + b, from + b, 4);
}

// Four pixels of one colour, kept in a register for 16-byte moves.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// Pixels of one colour: in fixed-size chunks for the same reason as CopyRows, inline because
// most fills are the gaps between a frame's cells.
inline void FillBytes(uchar* to, Pixels4 fill, int bytes) {
    int b = 0;
    for (; b + 64 <= bytes; b += 64) {
        __builtin_memcpy(to + b, &fill, 16);
        __builtin_memcpy(to + b + 16, &fill, 16);
        __builtin_memcpy(to + b + 32, &fill, 16);
        __builtin_memcpy(to + b + 48, &fill, 16);
    }
    for (; b + 16 <= bytes; b += 16)
        __builtin_memcpy(to + b, &fill, 16);
    for (; b < bytes; b += 4)
        __builtin_memcpy(to + b, &fill, 4);
}

// Fills rows with one colour.
inline void FillRows(uchar* to, qsizetype stride, QRgb value, int pixels, int rows) {
    const Pixels4 fill = {value, value, value, value};
    for (int r = 0; r < rows; ++r, to += stride)
        FillBytes(to, fill, pixels * 4);
}

} // namespace qt_pixels
