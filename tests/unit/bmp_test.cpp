// The bitmap reader on the committed toolbar images and icons, on small bitmaps of every depth
// it reads, and on malformed files, which it must refuse without reading past their end.
#include "platform/core/bmp.h"
#include "file_test_support.h"
#include "res/images.h"
#include "res/resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: the low byte goes first and bits above the sixteenth are dropped. The index is
// not checked, so `b` must already reach `at + 1`.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The same byte order over four bytes. A negative number cast to unsigned keeps its two's
// complement form: -2 is stored as FE FF FF FF.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The first three bytes fit in an int after their shifts, but the fourth could reach the sign bit,
// so it is made unsigned before it is shifted.
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Offsets of the header fields the cases below change.
constexpr std::size_t kFileSize = 2, kPixelOffset = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22,
                      kPlanes = 26, kBpp = 28, kCompression = 30, kImageSize = 34, kColorsUsed = 46;

// A bitmap with a 40-byte header. `rows` are the file's pixel rows, bottom row first, each
// already padded; `palette` holds 0x00RRGGBB entries.
Bytes MakeBmp(int width, int height, int bpp, const std::vector<std::uint32_t>& palette,
              const Bytes& rows) {
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per
    // colour. With four colours that is 54 + 16 = 70, so the 8 pixel bytes of Small4Bit make a
    // file of 78.
    const std::size_t offset = 14 + 40 + palette.size() * 4;
    Bytes b(offset + rows.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, kFileSize, static_cast<std::uint32_t>(b.size()));
    Put32(b, kPixelOffset, static_cast<std::uint32_t>(offset));
    Put32(b, kHeaderSize, 40);
    Put32(b, kWidth, static_cast<std::uint32_t>(width));
    Put32(b, kHeight, static_cast<std::uint32_t>(height));
    Put16(b, kPlanes, 1);
    Put16(b, kBpp, static_cast<std::uint32_t>(bpp));
    Put32(b, kImageSize, static_cast<std::uint32_t>(rows.size()));
    Put32(b, kColorsUsed, static_cast<std::uint32_t>(palette.size()));
    // Written low byte first, 0x00RRGGBB lands in the file as blue, green, red, zero, the order a
    // bitmap palette uses. Red, 0xFF0000, becomes 00 00 FF 00.
    for (std::size_t i = 0; i < palette.size(); ++i)
        Put32(b, 54 + i * 4, palette[i]);
    std::copy(rows.begin(), rows.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
    return b;
}

// 3 by 2 at 4 bits per pixel: bottom row indices 0 1 2, top row 3 2 1.
Bytes Small4Bit() {
    // Three pixels take 12 bits and each row is padded to 4 bytes. The high half of a byte is the
    // left pixel: 0x01, 0x20 reads as 0, 1, 2 and one unused half.
    return MakeBmp(3, 2, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                   {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0});
}

// Decoded pixels are 0xAARRGGBB, here fully opaque. A COLORREF made by RGB() keeps red in its low
// byte, so the two kinds cannot be compared directly.
constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                        kBlue = 0xFF0000FF;

// ---- reading what is well formed ------------------------------------------------------------

TEST(BmpReader, ReadsAFourBitBitmapTopRowFirst) {
    BmpImage img;
    ASSERT_EQ(ReadBmp(Small4Bit(), img), BmpError::None);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.bitsPerPixel, 4);
    ASSERT_EQ(img.palette.size(), 4u);
    EXPECT_EQ(img.palette[1], RGB(255, 0, 0));
    // The top row comes first although it is stored last: indices 3, 2, 1 give blue, green, red,
    // then 0, 1, 2 give black, red, green.
    const std::vector<std::uint32_t> expected = {kBlue, kGreen, kRed, kBlack, kRed, kGreen};
    EXPECT_EQ(img.pixels, expected);
    EXPECT_EQ(img.Rgb(0, 0), RGB(0, 0, 255));
}

TEST(BmpReader, ReadsEveryDepthBottomUpAndTopDown) {
    struct DepthCase {
        const char* name;
        int bpp;
        std::vector<std::uint32_t> palette;
        Bytes rows; // bottom row first
    };
    // Each image is 2 by 2: top row red, green; bottom row blue, black.
    const DepthCase cases[] = {
        {"1 bpp", 1, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}, {}},
        {"8 bpp", 8, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}, {2, 3, 0, 0, 0, 1, 0, 0}},
        {"24 bpp", 24, {}, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}},
        {"32 bpp", 32, {}, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}},
    };
    for (const DepthCase& c : cases) {
        // One bit can only choose between two colours, so the four-colour picture does not fit and
        // this depth builds its own file. The highest bit is the leftmost pixel: 0b01000000 is
        // index 0, then index 1.
        if (c.bpp == 1) {
            // Two colours only: the top row red, green; the bottom row red, red.
            const Bytes file =
                MakeBmp(2, 2, 1, {0xFF0000, 0x00FF00}, {0b00000000, 0, 0, 0, 0b01000000, 0, 0, 0});
            BmpImage img;
            ASSERT_EQ(ReadBmp(file, img), BmpError::None) << c.name;
            EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kRed, kGreen, kRed, kRed}));
            continue;
        }
        const Bytes file = MakeBmp(2, 2, c.bpp, c.palette, c.rows);
        BmpImage img;
        ASSERT_EQ(ReadBmp(file, img), BmpError::None) << c.name;
        EXPECT_EQ(img.bitsPerPixel, c.bpp);
        EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kBlack})) << c.name;

        // The same rows stored top row first, as a negative height says.
        Bytes flipped = file;
        // Read back from the file because the palette moves the pixels: they start at 70 for the
        // 8-bit case and at 54 for the depths without a palette.
        const std::size_t offset = Get32(file, kPixelOffset);
        // There are two rows, so half the data is one padded row: 4 bytes at 8 bits per pixel, 8
        // bytes at 24 and at 32.
        const std::size_t stride = c.rows.size() / 2;
        std::copy(c.rows.begin() + static_cast<std::ptrdiff_t>(stride), c.rows.end(),
                  flipped.begin() + static_cast<std::ptrdiff_t>(offset));
        std::copy(c.rows.begin(), c.rows.begin() + static_cast<std::ptrdiff_t>(stride),
                  flipped.begin() + static_cast<std::ptrdiff_t>(offset + stride));
        Put32(flipped, kHeight, static_cast<std::uint32_t>(-2));
        // `img` still holds the first reading, so this also shows that a second read replaces the
        // pixels instead of adding to them. The height must come back as 2, not -2.
        ASSERT_EQ(ReadBmp(flipped, img), BmpError::None) << c.name;
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kBlack})) << c.name;
    }
}

TEST(BmpReader, ThirtyTwoBitAlphaIsKeptWhenPresentAndOpaqueWhenAllZero) {
    BmpImage img;
    // One pixel, half-transparent red.
    ASSERT_EQ(ReadBmp(MakeBmp(1, 1, 32, {}, {0, 0, 0xFF, 0x80}), img), BmpError::None);
    // The file holds blue, green, red, alpha, so 00 00 FF 80 reads as 0x80FF0000. In the next
    // bitmap no pixel has any alpha, which is taken to mean that the channel was left unset, not
    // that the image is invisible.
    EXPECT_EQ(img.pixels[0], 0x80FF0000u);
    ASSERT_EQ(ReadBmp(MakeBmp(1, 1, 32, {}, {0, 0, 0xFF, 0x00}), img), BmpError::None);
    EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
}

TEST(BmpReader, ReadsThirtyTwoBitBitFieldMasks) {
    // Masks after a 40-byte header: red in the low byte, blue in the third.
    const Bytes pixel = {0x11, 0x22, 0x33, 0x00};
    // The bytes run opposite to the usual blue, green, red order, so a reader that ignored the
    // masks would give 0xFF332211 instead of 0xFF112233.
    Bytes file = MakeBmp(1, 1, 32, {}, pixel);
    Put32(file, kCompression, 3);
    const Bytes masks = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    // The masks go between the header and the pixels, which pushes the pixels from 54 to 66. The
    // pixel offset and the file size written by MakeBmp are then out of date and have to be set
    // again.
    file.insert(file.begin() + 54, masks.begin(), masks.end());
    Put32(file, kPixelOffset, 54 + 12);
    Put32(file, kFileSize, static_cast<std::uint32_t>(file.size()));
    BmpImage img;
    ASSERT_EQ(ReadBmp(file, img), BmpError::None);
    EXPECT_EQ(img.pixels[0], 0xFF112233u);

    // Without an alpha mask the spare byte says nothing: the pixel is opaque.
    Bytes spare = file;
    // The pixel is the last thing in the file, so its fourth byte, the one no mask covers, is the
    // file's last byte.
    spare[spare.size() - 1] = 0x44;
    ASSERT_EQ(ReadBmp(spare, img), BmpError::None);
    EXPECT_EQ(img.pixels[0], 0xFF112233u);

    // Masks that overlap, or that are not one run of bits, are refused.
    Bytes overlapping = file;
    // Offset 58 holds the green mask, which now covers the same bits as the red one.
    Put32(overlapping, 54 + 4, 0x000000FF);
    EXPECT_EQ(ReadBmp(overlapping, img), BmpError::BadHeader);
    Bytes gappy = file;
    // 5 is binary 101: bit 1 is missing between the two set bits. It touches neither the green nor
    // the blue mask, so the gap alone is at fault.
    Put32(gappy, 54, 0x00000005);
    EXPECT_EQ(ReadBmp(gappy, img), BmpError::BadHeader);
}

TEST(BmpReader, ReadsTheAlphaMaskOfAVersionFiveHeader) {
    // The 124-byte header holds the red, green, blue and alpha masks at its bytes 40 to 55.
    Bytes file = MakeBmp(1, 1, 32, {}, {0x33, 0x22, 0x11, 0x40});
    // The info header starts at file offset 14, so the 84 added bytes lengthen it from 40 to 124
    // and its byte 40 is file offset 54. That is why the four masks are written at 54, 58, 62 and
    // 66.
    file.insert(file.begin() + 54, 124 - 40, 0);
    Put32(file, kHeaderSize, 124);
    Put32(file, kCompression, 3);
    Put32(file, 54, 0x00FF0000);
    Put32(file, 58, 0x0000FF00);
    Put32(file, 62, 0x000000FF);
    Put32(file, 66, 0xFF000000);
    Put32(file, kPixelOffset, 14 + 124);
    Put32(file, kFileSize, static_cast<std::uint32_t>(file.size()));
    BmpImage img;
    ASSERT_EQ(ReadBmp(file, img), BmpError::None);
    // The pixel's fourth byte is 0x40 and an alpha mask covers it, so it is kept, where the spare
    // byte of the previous test was ignored.
    EXPECT_EQ(img.pixels[0], 0x40112233u);
}

// ---- refusing what is not -------------------------------------------------------------------

struct BadCase {
    const char* name;
    Bytes file;
    BmpError error;
};

// Takes the file by value and returns the changed copy, so one good file serves every case and
// calls can be nested to change two fields.
Bytes With32(Bytes b, std::size_t at, std::uint32_t v) {
    Put32(b, at, v);
    return b;
}

Bytes With16(Bytes b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v);
    return b;
}

// Every case but the few built from raw bytes differs from a valid file in one or two places. Some
// results also fix the order of the checks: the eight-byte PNG signature is BadMagic and not
// Truncated, and the oversized file of zeros is TooLarge and not BadMagic.
std::vector<BadCase> BadCases() {
    const Bytes good = Small4Bit();
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    Bytes wrongMagic = good;
    wrongMagic[1] = 'A';
    Bytes outsidePalette = good;
    // The file's last four bytes are the top row, so this changes its first byte from 0x32 to
    // 0x35. The first pixel keeps the valid index 3 and only the second one is wrong.
    outsidePalette[good.size() - 4] = 0x35; // index 5 of a four-colour palette
    // The numbers are measured against 8 pixel bytes at offset 70 of 78. Width 9 needs 36 bits,
    // padded to 8 bytes a row and so 16 in all; height 3 needs 12. Offset 60 falls between the
    // header's end at 54 and the palette's end at 70. The lowest height has no positive
    // counterpart in 32 bits. 819201 is one byte more than 800 * 1024.
    return {
        {"empty", {}, BmpError::Truncated},
        {"one byte", {'B'}, BmpError::Truncated},
        {"wrong magic", wrongMagic, BmpError::BadMagic},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, BmpError::BadMagic},
        {"file size beyond the data", With32(good, kFileSize, size + 1), BmpError::Truncated},
        {"file size short of the pixels", With32(good, kFileSize, size - 1), BmpError::BadHeader},
        {"header size 0", With32(good, kHeaderSize, 0), BmpError::BadHeader},
        {"header size 200", With32(good, kHeaderSize, 200), BmpError::BadHeader},
        {"header size 64", With32(good, kHeaderSize, 64), BmpError::Unsupported},
        {"width 0", With32(good, kWidth, 0), BmpError::BadHeader},
        {"negative width", With32(good, kWidth, static_cast<std::uint32_t>(-3)),
         BmpError::BadHeader},
        {"height 0", With32(good, kHeight, 0), BmpError::BadHeader},
        {"lowest height", With32(good, kHeight, 0x80000000u), BmpError::TooLarge},
        {"width over the limit", With32(good, kWidth, 16385), BmpError::TooLarge},
        {"wider than the pixels", With32(good, kWidth, 9), BmpError::BadHeader},
        {"taller than the pixels", With32(With32(good, kImageSize, 0), kHeight, 3),
         BmpError::BadHeader},
        {"two planes", With16(good, kPlanes, 2), BmpError::BadHeader},
        {"16 bits per pixel", With16(good, kBpp, 16), BmpError::Unsupported},
        {"7 bits per pixel", With16(good, kBpp, 7), BmpError::BadHeader},
        {"run-length compressed", With32(good, kCompression, 2), BmpError::Unsupported},
        {"unknown compression", With32(good, kCompression, 99), BmpError::BadHeader},
        {"bit fields at 4 bits", With32(good, kCompression, 3), BmpError::BadHeader},
        {"17 colours at 4 bits", With32(good, kColorsUsed, 17), BmpError::BadHeader},
        {"image size too small", With32(good, kImageSize, 7), BmpError::BadHeader},
        {"pixels inside the palette", With32(good, kPixelOffset, 60), BmpError::BadHeader},
        {"pixels inside the header", With32(good, kPixelOffset, 20), BmpError::BadHeader},
        {"pixels past the end", With32(With32(good, kFileSize, 0), kPixelOffset, size),
         BmpError::Truncated},
        {"pixel offset near 4 GiB", With32(With32(good, kFileSize, 0), kPixelOffset, 0xFFFFFFF0u),
         BmpError::Truncated},
        {"index outside the palette", outsidePalette, BmpError::BadPixel},
        {"over 800 KiB", Bytes(819201, 0), BmpError::TooLarge},
    };
}

TEST(BmpReader, RefusesMalformedFilesWithTheirReason) {
    for (const BadCase& c : BadCases()) {
        BmpImage img;
        // A stale value put in beforehand: a refused read must reset the image, not merely leave
        // it alone.
        img.width = 99;
        EXPECT_EQ(ReadBmp(c.file, img), c.error) << c.name;
        EXPECT_EQ(img.width, 0) << c.name;
        EXPECT_TRUE(img.pixels.empty()) << c.name;
        EXPECT_NE(std::string(BmpErrorText(c.error)), "") << c.name;
    }
}

TEST(BmpReader, EveryTruncationOfAValidFileIsRefused) {
    // Copied into exactly sized buffers, so a read past the end would be seen by the sanitizers.
    for (const Bytes& whole : {Small4Bit(), MakeBmp(2, 2, 24, {}, Bytes(16, 0x7F))}) {
        // Runs from the empty file to one byte short of the whole. Only the fact of refusal is
        // checked, since the reason may depend on where the cut falls.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            BmpImage img;
            const BmpError e = ReadBmp(prefix, img);
            EXPECT_NE(e, BmpError::None) << n << " bytes";
        }
    }
}

TEST(BmpReader, TheByteLimitCanBeChosen) {
    const Bytes file = Small4Bit();
    BmpImage img;
    // The limit is inclusive: the 78-byte file is refused at 77 and read at 78.
    EXPECT_EQ(ReadBmp(file, img, BmpLimits{file.size() - 1}), BmpError::TooLarge);
    EXPECT_EQ(ReadBmp(file, img, BmpLimits{file.size()}), BmpError::None);
}

class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal. The name is copied into `m_path` before the array goes out
        // of scope.
        char pattern[] = "/tmp/tolvan-bmp-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    // Removes whatever the test left in the directory. A symbolic link is removed itself and not
    // followed.
    ~TempDir() { std::filesystem::remove_all(m_path); }
    // Only forms the name and creates nothing, which the missing-file and pipe cases rely on; File
    // also writes the contents.
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::string File(const std::string& name, const Bytes& bytes) const {
        const std::string path = m_path + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path to read.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

  private:
    std::string m_path;
};

TEST(BmpReader, ReadsFilesAndPassesOverMissingOrOversizedOnes) {
    TempDir dir;
    BmpImage img;
    EXPECT_EQ(ReadBmpFile(dir.File("ok.bmp", Small4Bit()), img), BmpError::None);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(ReadBmpFile(dir.File("huge.bmp", Bytes(819201, 'B')), img), BmpError::TooLarge);
    EXPECT_EQ(ReadBmpFile(dir.File("empty.bmp", {}), img), BmpError::Truncated);
    EXPECT_EQ(ReadBmpFile(dir.Path("missing.bmp"), img), BmpError::CannotOpen);
    // The first read filled this same image, so finding it empty here shows that the refusals
    // cleared it.
    EXPECT_TRUE(img.pixels.empty());
}

TEST(BmpReader, PassesOverAPipeOrALinkToOneWithoutWaiting) {
    // The frame reads ".\UserImages.bmp" before its window shows; nobody writes into this pipe.
    TempDir dir;
    const std::string pipe = dir.Path("UserImages.bmp");
    // Opening a pipe for reading normally waits until someone opens it for writing, so a reader
    // that simply opened the path would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The link is not a pipe itself, so the reader has to judge what the path leads to and not the
    // entry it names.
    std::filesystem::create_symlink(pipe, dir.Path("link.bmp"));
    for (const std::string& path : {pipe, dir.Path("link.bmp")}) {
        // The read runs under a time limit so that a hang fails the test instead of stopping the
        // suite. The lambda boils the outcome down to 0 for CannotOpen and 1 for anything else.
        const int result = file_test::InChild(
            [&] {
                BmpImage img;
                return ReadBmpFile(path, img) == BmpError::CannotOpen ? 0 : 1;
            },
            file_test::Within(5));
        EXPECT_EQ(result, 0) << path;
    }
}

// ---- the committed toolbar images -----------------------------------------------------------

const COLORREF kFace = RGB(192, 192, 192);

struct StripCase {
    UINT id;
    const char* file;
    int bpp;
};

const StripCase kStrips[] = {{IDR_MAINFRAME, "toolbar128.bmp", 4},
                             {IDR_MAINFRAME_256, "toolbar129.bmp", 24}};

TEST(ToolbarImages, EightSixteenByFifteenImagesAtTheirDepth) {
    for (const StripCase& c : kStrips) {
        BmpImage fromFile;
        ASSERT_EQ(ReadBmpFile(std::string(TOLVAN_RES_DIR "/") + c.file, fromFile), BmpError::None)
            << c.file;
        // Eight images of 16 pixels side by side.
        EXPECT_EQ(fromFile.width, 128) << c.file;
        EXPECT_EQ(fromFile.height, 15) << c.file;
        EXPECT_EQ(fromFile.bitsPerPixel, c.bpp) << c.file;
        BmpImage builtIn;
        // The built-in copy must decode to the same pixels as the committed file, so changing one
        // without the other fails here.
        ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(c.id), builtIn), BmpError::None) << c.file;
        EXPECT_EQ(builtIn.pixels, fromFile.pixels) << c.file;
    }
}

TEST(ToolbarImages, TheSixteenColourSetUsesTheClassicPalette) {
    BmpImage img;
    ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(IDR_MAINFRAME), img), BmpError::None);
    ASSERT_EQ(img.palette.size(), 16u);
    EXPECT_EQ(img.palette[0], RGB(0, 0, 0));
    EXPECT_EQ(img.palette[7], kFace);
    EXPECT_EQ(img.palette[8], RGB(128, 128, 128));
    EXPECT_EQ(img.palette[15], RGB(255, 255, 255));
}

TEST(ToolbarImages, EveryButtonIsDrawnOnLightGrey) {
    for (const StripCase& c : kStrips) {
        BmpImage img;
        ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(c.id), img), BmpError::None);
        for (int button = 0; button < 8; ++button) {
            const int x0 = button * 16;
            // Counts the background pixels of this button's 16 by 15 cell; each comparison adds 0
            // or 1.
            int face = 0;
            for (int y = 0; y < 15; ++y)
                for (int x = x0; x < x0 + 16; ++x)
                    face += img.Rgb(x, y) == kFace;
            // The corners are background, and every image has a picture on it.
            for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 14}, {15, 14}}) {
                EXPECT_EQ(img.Rgb(x0 + x, y), kFace) << c.file << " button " << button;
            }
            // Of the cell's 240 pixels, between 49 and 219 must be background. The picture
            // therefore covers at least 21 pixels and at most 191, which rules out both a blank
            // cell and a filled one.
            EXPECT_GT(face, 16 * 15 / 5) << c.file << " button " << button;
            EXPECT_LT(face, 16 * 15 - 20) << c.file << " button " << button;
        }
    }
}

TEST(ToolbarImages, BothSetsShowTheSameOutlines) {
    BmpImage low, high;
    ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(IDR_MAINFRAME), low), BmpError::None);
    ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(IDR_MAINFRAME_256), high), BmpError::None);
    // Counts the pixels that are black in one set and not in the other. The remaining colours are
    // not compared, so the 24-bit set may use shades the palette lacks.
    int differences = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 128; ++x)
            differences += (low.Rgb(x, y) == RGB(0, 0, 0)) != (high.Rgb(x, y) == RGB(0, 0, 0));
    EXPECT_EQ(differences, 0);
}

TEST(ToolbarImages, TheFillButtonIsTwoBlackLetters) {
    // The fourth image: black and grey only, with two letters side by side.
    BmpImage img;
    ASSERT_EQ(ReadBmp(ResourceToolbarBitmap(IDR_MAINFRAME_256), img), BmpError::None);
    std::set<COLORREF> colours;
    std::vector<bool> inkColumn(16, false);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The fourth image starts at column 3 * 16 = 48.
            const COLORREF c = img.Rgb(48 + x, y);
            colours.insert(c);
            if (c == RGB(0, 0, 0)) inkColumn[static_cast<std::size_t>(x)] = true;
        }
    }
    EXPECT_EQ(colours, (std::set<COLORREF>{kFace, RGB(0, 0, 0)}));
    // A run starts at a column with ink whose left neighbour has none: ink in columns 2 to 6 and 9
    // to 13 would count as 2. Testing `x == 0` first keeps `x - 1` from wrapping around. At least
    // one blank column must separate the letters.
    int runs = 0;
    for (std::size_t x = 0; x < 16; ++x)
        if (inkColumn[x] && (x == 0 || !inkColumn[x - 1])) ++runs;
    EXPECT_EQ(runs, 2);
}

// ---- icons ----------------------------------------------------------------------------------

struct IconEntry {
    int width;
    int height;
    int bpp;
};

// The directory of an .ico file, each image checked to be a bitmap of the size it claims.
std::vector<IconEntry> IconDirectory(std::span<const std::uint8_t> ico) {
    std::vector<IconEntry> out;
    // An icon file opens with two zero bytes, then the type 1 and the image count, each in two
    // bytes, low byte first. Any malformed input yields an empty list, which cannot equal the
    // lists the tests expect.
    if (ico.size() < 6 || ico[0] != 0 || ico[1] != 0 || ico[2] != 1 || ico[3] != 0) return out;
    const std::size_t count = static_cast<std::size_t>(ico[4] | (ico[5] << 8));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + i * 16;
        // The whole 16-byte entry must be inside the file before any of its fields is read. One
        // bad entry discards those already collected.
        if (e + 16 > ico.size()) return {};
        // Each size has a single byte, which cannot hold 256, so 0 stands for it.
        const int w = ico[e] ? ico[e] : 256;
        const int h = ico[e + 1] ? ico[e + 1] : 256;
        const int bpp = ico[e + 6] | (ico[e + 7] << 8);
        const std::size_t bytes = Get32(ico, e + 8);
        const std::size_t offset = Get32(ico, e + 12);
        // Requiring at least 40 bytes inside the file also keeps the header reads below within
        // bounds.
        if (offset + bytes > ico.size() || bytes < 40) return {};
        // The image's own header: the height counts the colour bitmap and the mask.
        if (Get32(ico, offset) != 40 || static_cast<int>(Get32(ico, offset + 4)) != w ||
            static_cast<int>(Get32(ico, offset + 8)) != 2 * h ||
            (ico[offset + 14] | (ico[offset + 15] << 8)) != bpp)
            return {};
        const std::size_t colours = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
        // Rows of both bitmaps are padded to 4 bytes. A 16 by 16 image at 4 bits has 8 * 16 = 128
        // colour bytes and 4 * 16 = 64 mask bytes; with the 40-byte header and 16 * 4 palette
        // bytes the entry must be exactly 296.
        const std::size_t xorBytes = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4 * h;
        const std::size_t andBytes = ((static_cast<std::size_t>(w) + 31) / 32) * 4 * h;
        if (bytes != 40 + colours * 4 + xorBytes + andBytes) return {};
        out.push_back({w, h, bpp});
    }
    return out;
}

// Lets the tests compare whole vectors, so the order of the images in the file counts as well as
// their sizes.
bool operator==(const IconEntry& a, const IconEntry& b) {
    return a.width == b.width && a.height == b.height && a.bpp == b.bpp;
}

TEST(Icons, TheApplicationIconHasSixSixteenColourSizes) {
    const std::vector<IconEntry> expected = {{16, 16, 4}, {32, 32, 4},   {48, 48, 4},
                                             {64, 64, 4}, {128, 128, 4}, {256, 256, 4}};
    EXPECT_EQ(IconDirectory(ResourceIcon(IDR_MAINFRAME)), expected);
}

TEST(Icons, TheDocumentIconHasTwoSizesAtSixteenAndAt256Colours) {
    const std::vector<IconEntry> expected = {{32, 32, 4}, {16, 16, 4}, {32, 32, 8}, {16, 16, 8}};
    EXPECT_EQ(IconDirectory(ResourceIcon(IDR_tolvanTYPE)), expected);
}

TEST(Icons, ThePngsHaveTheirSizesWithAnAlphaChannel) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::span<const std::uint8_t> png = ResourceAppIconPng(size);
        // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so past this check all
        // the fixed offsets below, up to 25, can be read.
        ASSERT_GT(png.size(), 33u) << size;
        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
        EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
        // PNG stores numbers high byte first, so Get32 would read them backwards.
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                   (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        };
        // The chunk's data begins at 16, after the signature, a 4-byte length and the 4-byte type:
        // first the width, then the height at 20.
        EXPECT_EQ(be32(16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(be32(20), static_cast<std::uint32_t>(size));
        EXPECT_EQ(png[24], 8); // bits per channel
        EXPECT_EQ(png[25], 6); // red, green, blue, alpha
    }
}

} // namespace
