// A small, strict reader for Windows bitmap files (.bmp). It reads what toolbar image files
// use: uncompressed 1, 4, 8, 24 and 32 bits per pixel (32 also with bit-field masks), bottom-up
// or top-down, with the 12-, 40-, 52-, 56-, 108- and 124-byte info headers. Anything else, and
// anything whose header disagrees with its size, is refused with a reason; no byte outside the
// input is ever read.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class BmpError {
    None,
    Truncated,   // the input ends before the headers, the palette or the pixels do
    TooLarge,    // over the byte limit, or more pixels than the limits allow
    BadMagic,    // does not start with "BM"
    BadHeader,   // a header field is impossible or disagrees with another or with the size
    Unsupported, // a valid bitmap of a kind this reader does not read (RLE, 16 bpp, JPEG...)
    BadPixel,    // a palette index beyond the palette
    CannotOpen,  // the file could not be opened or read
};

const char* BmpErrorText(BmpError error);

struct BmpLimits {
    // User image files are refused above 800 KiB.
    std::size_t maxFileBytes = 819200;
    int maxWidth = 16384;
    int maxHeight = 16384;
};

struct BmpImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;          // as stored in the file
    std::vector<COLORREF> palette; // the colour table as read, for 1, 4 and 8 bits per pixel
    // Top row first, left to right, each 0xAARRGGBB. Alpha is 255 except for 32-bit images
    // that carry an alpha channel (any non-zero alpha byte, or an alpha mask).
    std::vector<std::uint32_t> pixels;

    std::uint32_t Argb(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    COLORREF Rgb(int x, int y) const {
        const std::uint32_t p = Argb(x, y);
        return RGB(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                   static_cast<int>(p & 0xFF));
    }
};

// Decodes a whole bitmap file held in memory. On failure `out` is left empty.
BmpError ReadBmp(std::span<const std::uint8_t> data, BmpImage& out, const BmpLimits& limits = {});

// Reads and decodes a file; a file over the byte limit is refused before it is read.
BmpError ReadBmpFile(const std::string& path, BmpImage& out, const BmpLimits& limits = {});
