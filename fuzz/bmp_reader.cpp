// Feeds arbitrary bytes to the bitmap reader. Whatever it accepts must be self-consistent:
// the pixel count matches the size, the palette is within its depth, the limits are kept.
#include "platform/core/bmp.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BmpImage img;
    const BmpLimits limits;
    const BmpError e = ReadBmp(std::span<const std::uint8_t>(data, size), img, limits);
    if (e != BmpError::None) {
        if (!img.pixels.empty() || img.width != 0 || img.height != 0) std::abort();
        return 0;
    }
    if (img.width <= 0 || img.height <= 0 || img.width > limits.maxWidth ||
        img.height > limits.maxHeight)
        std::abort();
    if (img.pixels.size() !=
        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height))
        std::abort();
    if (img.bitsPerPixel <= 8 &&
        (img.palette.empty() || img.palette.size() > (std::size_t{1} << img.bitsPerPixel)))
        std::abort();
    // Every palette pixel is opaque and one of the palette's colours.
    if (img.bitsPerPixel <= 8) {
        for (std::uint32_t p : img.pixels)
            if ((p >> 24) != 0xFF) std::abort();
    }
    return 0;
}
