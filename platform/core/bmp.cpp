/*
 * Decodes a bitmap held in memory into 32-bit pixels, top row first. ReadBmp checks the headers,
 * colour masks, palette and sizes in file order, and each check makes the reads after it possible,
 * so their order matters. Pixels are then decoded into a local image that reaches the caller only
 * on full success. Channel extracts and scales masked colours, while U16, U32 and S32 assemble the
 * stored integers. ReadBmpFile loads a regular file within the byte limit and hands its bytes to
 * ReadBmp.
 */
#include "platform/core/bmp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kFileHeaderBytes = 14;

// Reads a little-endian value and tests no bounds: the caller must already know that both bytes
// exist. The same holds for U32 and S32.
std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted left by 24
    // does not fit a signed int.
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

std::int32_t S32(std::span<const std::uint8_t> d, std::size_t at) {
    // The same bits read as signed, so 0xFFFFFFFF becomes -1; a negative height is how a top-down
    // image is marked.
    return static_cast<std::int32_t>(U32(d, at));
}

// A colour mask must be one run of set bits; the channel value is scaled to 0..255.
struct Channel {
    int shift = 0;
    int bits = 0;

    bool Set(std::uint32_t mask) {
        // An absent channel keeps bits at 0, which makes Get return 0. Without this exit the loop
        // below would find no set bit and shift past the width of the mask.
        if (mask == 0) return true;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        const std::uint32_t run = mask >> shift;
        // Adding one to an unbroken run clears all of it: 0xFF & 0x100 is 0. A gap leaves a bit
        // behind: binary 101 & 110 is 100. A full 32-bit mask wraps to 0 and passes.
        if ((run & (run + 1)) != 0) return false; // not contiguous
        // The bound of 32 ends the loop for a full mask before it can shift by the whole width.
        while (bits < 32 && ((run >> bits) & 1u) != 0)
            ++bits;
        return true;
    }

    std::uint32_t Get(std::uint32_t value) const {
        if (bits == 0) return 0;
        // Computed in 64 bits, since a 32-bit channel would otherwise need a shift by 32 and the
        // product with 255 would overflow.
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
        const std::uint64_t v = (value >> shift) & max;
        // Adding half of max rounds to nearest. A 5-bit value of 16 gives (4080 + 15) / 31 = 132,
        // and the largest value, 31, gives exactly 255.
        return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
    }
};

// Reorders a palette colour into the pixel layout with full alpha: RGB(255, 128, 0) becomes
// 0xFFFF8000.
std::uint32_t Opaque(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

} // namespace

const char* BmpErrorText(BmpError error) {
    switch (error) {
    case BmpError::None:
        return "no error";
    case BmpError::Truncated:
        return "the file is truncated";
    case BmpError::TooLarge:
        return "the file or the image is too large";
    case BmpError::BadMagic:
        return "not a bitmap file";
    case BmpError::BadHeader:
        return "the bitmap header is inconsistent";
    case BmpError::Unsupported:
        return "this kind of bitmap is not supported";
    case BmpError::BadPixel:
        return "a pixel refers to a colour outside the palette";
    case BmpError::CannotOpen:
        return "the file cannot be read";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default.
    return "unknown error";
}

BmpError ReadBmp(std::span<const std::uint8_t> data, BmpImage& out, const BmpLimits& limits) {
    out = BmpImage{};
    if (data.size() > limits.maxFileBytes) return BmpError::TooLarge;
    if (data.size() < 2) return BmpError::Truncated;
    if (data[0] != 'B' || data[1] != 'M') return BmpError::BadMagic;
    // 18 bytes cover the file header and the header length that follows it, which is read below.
    if (data.size() < kFileHeaderBytes + 4) return BmpError::Truncated;

    const std::uint64_t declaredSize = U32(data, 2);
    const std::uint64_t pixelOffset = U32(data, 10);
    const std::uint32_t headerBytes = U32(data, kFileHeaderBytes);
    // A declared size of 0 counts as not stated. Input longer than declared is accepted; only
    // missing bytes are refused here.
    if (declaredSize != 0 && declaredSize > data.size()) return BmpError::Truncated;

    const bool core = headerBytes == 12;
    if (!core && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 &&
        headerBytes != 108 && headerBytes != 124) {
        // An unlisted length from 13 to 123, such as 64, is reported as unsupported; one outside
        // 12 to 124 is reported as a bad header.
        return headerBytes < 12 || headerBytes > 124 ? BmpError::BadHeader : BmpError::Unsupported;
    }
    // From here every field inside the info header can be read without another bounds test.
    if (data.size() < kFileHeaderBytes + headerBytes) return BmpError::Truncated;

    const std::size_t h = kFileHeaderBytes;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t imageBytes = 0;
    std::uint64_t colorsUsed = 0;
    if (core) {
        // The 12-byte header stores both dimensions as unsigned 16-bit values and has no
        // compression, image size or colour count, so those keep their defaults.
        width = U16(data, h + 4);
        height = U16(data, h + 6);
        planes = U16(data, h + 8);
        bpp = U16(data, h + 10);
    } else {
        width = S32(data, h + 4);
        height = S32(data, h + 8);
        planes = U16(data, h + 12);
        bpp = U16(data, h + 14);
        compression = U32(data, h + 16);
        imageBytes = U32(data, h + 20);
        colorsUsed = U32(data, h + 32);
    }

    if (planes != 1) return BmpError::BadHeader;
    if (width <= 0 || height == 0) return BmpError::BadHeader;
    const bool topDown = height < 0;
    if (topDown) {
        if (core) return BmpError::BadHeader;
        height = -height; // fits: height was at least INT32_MIN, held in 64 bits
    }
    // Height is positive by now, so one comparison serves both row orders. Bounding the dimensions
    // here also keeps the size products below small.
    if (width > limits.maxWidth || height > limits.maxHeight) return BmpError::TooLarge;

    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return bpp == 16 ? BmpError::Unsupported : BmpError::BadHeader;
    }
    if (compression != kBiRgb && compression != kBiBitfields) {
        return compression <= 13 ? BmpError::Unsupported : BmpError::BadHeader;
    }
    if (compression == kBiBitfields && bpp != 32) {
        return bpp == 16 ? BmpError::Unsupported : BmpError::BadHeader;
    }

    // The colour masks follow a 40-byte header; the longer headers hold them inside.
    std::size_t tablesAt = kFileHeaderBytes + headerBytes;
    Channel red, green, blue, alpha;
    bool maskedAlpha = false;
    if (compression == kBiBitfields) {
        // One offset serves both layouts: 40 bytes into the header is either just past a 40-byte
        // header or inside a longer one. Only in the first case do the masks push the palette 12
        // bytes further on.
        std::size_t masksAt = h + 40;
        if (headerBytes == 40) {
            if (data.size() < tablesAt + 12) return BmpError::Truncated;
            tablesAt += 12;
        }
        const std::uint32_t rm = U32(data, masksAt);
        const std::uint32_t gm = U32(data, masksAt + 4);
        const std::uint32_t bm = U32(data, masksAt + 8);
        // Only headers of 56 bytes or more have room for a fourth mask; at 52 bytes these
        // positions already lie beyond the header.
        const std::uint32_t am = headerBytes >= 56 ? U32(data, masksAt + 12) : 0;
        // A bit claimed by two channels makes the masks contradictory.
        if ((rm & gm) || (rm & bm) || (gm & bm) || (am & (rm | gm | bm))) {
            return BmpError::BadHeader;
        }
        if (!red.Set(rm) || !green.Set(gm) || !blue.Set(bm) || !alpha.Set(am)) {
            return BmpError::BadHeader;
        }
        maskedAlpha = am != 0;
    } else {
        // Without bit fields a 32-bit pixel has blue in its lowest byte, then green, then red. Set
        // cannot fail on these constant masks, so its result is not tested.
        red.Set(0x00FF0000u);
        green.Set(0x0000FF00u);
        blue.Set(0x000000FFu);
    }

    // The palette: needed below 24 bits, optional (and ignored) above.
    const std::uint64_t maxColors = bpp <= 8 ? (std::uint64_t{1} << bpp) : 0;
    std::uint64_t paletteColors = 0;
    if (bpp <= 8) {
        // A count of 0 means a full palette: 16 colours at 4 bits per pixel. A stated count may be
        // smaller, and line decoding then has to test each index.
        paletteColors = colorsUsed == 0 ? maxColors : colorsUsed;
        if (paletteColors > maxColors) return BmpError::BadHeader;
    } else if (colorsUsed > 256) {
        return BmpError::BadHeader;
    } else {
        paletteColors = colorsUsed;
    }
    const std::uint64_t entryBytes = core ? 3 : 4;
    const std::uint64_t paletteEnd = tablesAt + paletteColors * entryBytes;
    if (bpp <= 8) {
        if (paletteEnd > data.size()) return BmpError::Truncated;
        // The palette may end exactly where the pixels begin, or leave a gap, but may not overlap
        // them.
        if (paletteEnd > pixelOffset) return BmpError::BadHeader;
    }

    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits need 120 bits: (120 +
    // 31) / 32 = 4 words, so 16 bytes with one of padding.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    if (pixelOffset < tablesAt) return BmpError::BadHeader;
    // An image size of 0 counts as not stated; a larger one than needed is accepted.
    if (imageBytes != 0 && imageBytes < pixelBytes) return BmpError::BadHeader;
    if (declaredSize != 0 && declaredSize < pixelOffset + pixelBytes) return BmpError::BadHeader;
    // The offset is tested first so that the unsigned subtraction cannot wrap. Passing this test
    // keeps every row taken below inside the input.
    if (pixelOffset > data.size() || pixelBytes > data.size() - pixelOffset) {
        return BmpError::Truncated;
    }

    BmpImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bitsPerPixel = static_cast<int>(bpp);
    if (bpp <= 8) {
        image.palette.reserve(static_cast<std::size_t>(paletteColors));
        for (std::uint64_t i = 0; i < paletteColors; ++i) {
            const std::size_t at = static_cast<std::size_t>(tablesAt + i * entryBytes);
            // Palette entries are stored blue, green, red; the fourth byte of the longer entries
            // is skipped.
            image.palette.push_back(RGB(data[at + 2], data[at + 1], data[at]));
        }
    }

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    image.pixels.resize(w * rows);
    bool anyAlpha = false;
    for (std::size_t row = 0; row < rows; ++row) {
        // In a bottom-up file of three rows, output row 0 comes from file row 2.
        const std::size_t fileRow = topDown ? row : rows - 1 - row;
        const std::span<const std::uint8_t> line =
            data.subspan(static_cast<std::size_t>(pixelOffset) + fileRow * stride,
                         static_cast<std::size_t>(stride));
        std::uint32_t* dst = image.pixels.data() + row * w;
        for (std::size_t x = 0; x < w; ++x) {
            if (bpp <= 8) {
                const std::size_t bit = x * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 2 starts
                // at bit 8 and takes the upper half of byte 1 (shift 4); x = 3 takes the lower
                // half (shift 0).
                const unsigned shift = static_cast<unsigned>(8 - bpp - (bit % 8));
                const std::size_t index = (line[bit / 8] >> shift) & ((1u << bpp) - 1);
                // A palette of 10 colours at 4 bits per pixel leaves indexes 10 to 15 without an
                // entry.
                if (index >= image.palette.size()) return BmpError::BadPixel;
                dst[x] = Opaque(image.palette[index]);
            } else if (bpp == 24) {
                const std::size_t at = x * 3;
                dst[x] = 0xFF000000u | (std::uint32_t{line[at + 2]} << 16) |
                         (std::uint32_t{line[at + 1]} << 8) | line[at];
            } else {
                const std::uint32_t v = U32(line, x * 4);
                // Bit fields without an alpha mask leave the spare byte meaningless.
                const std::uint32_t a = maskedAlpha                   ? alpha.Get(v)
                                        : compression == kBiBitfields ? 0xFFu
                                                                      : (v >> 24);
                if (a != 0) anyAlpha = true;
                dst[x] = (a << 24) | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
            }
        }
    }
    // A 32-bit image whose fourth bytes are all zero carries no alpha: it is opaque.
    if (bpp == 32 && !maskedAlpha && !anyAlpha) {
        for (std::uint32_t& p : image.pixels)
            p |= 0xFF000000u;
    }
    out = std::move(image);
    return BmpError::None;
}

BmpError ReadBmpFile(const std::string& path, BmpImage& out, const BmpLimits& limits) {
    out = BmpImage{};
    // Only a regular file is read. A pipe of that name would keep the caller waiting for ever
    // (the frame reads the user images before its window shows) and a device could be read
    // without end: both are passed over, the device without being opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return BmpError::CannotOpen;
    // O_NONBLOCK keeps open from waiting if a pipe has taken the name since the stat above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return BmpError::CannotOpen;
    const auto done = [fd](BmpError e) {
        ::close(fd);
        return e;
    };
    // Asked again of the descriptor, since the path may have come to name something else; the size
    // used below is also that of the opened file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return done(BmpError::CannotOpen);
    // Tested before the buffer is allocated, so the limit bounds the memory as well.
    if (static_cast<std::uint64_t>(st.st_size) > limits.maxFileBytes)
        return done(BmpError::TooLarge);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        // A read may deliver less than asked, so each one continues after the bytes already
        // received; an interrupted one is simply repeated.
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done(BmpError::CannotOpen);
        if (n == 0) break; // shrunk meanwhile: what is there is decoded, and refused if cut
        got += static_cast<std::size_t>(n);
    }
    // Drops the unfilled tail, so that ReadBmp does not take its zeros for file content.
    bytes.resize(got);
    ::close(fd);
    return ReadBmp(bytes, out, limits);
}
