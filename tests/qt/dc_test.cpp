// Drawing on Qt: the grid font's face and cell, opaque text in the colours asked for, fills,
// block copies, and the system colours.
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_services.h"
#include "view/tolvan_view.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

CFont GridFont(int height) {
    CFont font;
    CreateGridFont(font, height);
    return font;
}

// Format_RGB32 has no alpha of its own and pixel() reports it as FF, so expected values in these
// tests are written with full alpha.
QImage Image(int w, int h, QRgb fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// No test draws with this colour, so a pixel that still has it was never written.
constexpr QRgb kMagenta = 0xFFFF00FF;

TEST(QtFont, TheGridFontIsTheSystemsMonospaceFaceWithEqualAdvances) {
    const CFont font = GridFont(16);
    const QtResolvedFont& r = QtResolveFont(&font.LogFont());
    const QFontInfo info(r.font);
    EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans Mono"));
    const QFontMetricsF m(r.font);
    const qreal advance = m.horizontalAdvance(QLatin1Char('0'));
    // Digits, the colon, the space and both narrow and wide letters: a proportional face would
    // give the "i" and the "W" different advances.
    for (const char c : std::string("0123456789ABCDEF: il.WM"))
        EXPECT_EQ(m.horizontalAdvance(QLatin1Char(c)), advance) << c;
    // The cast drops any fraction, so the two sides agree only when the advance is a whole number.
    // Cells can then be placed at whole pixel columns without drifting.
    EXPECT_EQ(advance, static_cast<qreal>(static_cast<int>(advance))) << "whole pixels";
    EXPECT_TRUE(r.fixedAdvance);
}

// The sign follows the LOGFONT convention. At 16 the whole cell, ascent and descent together, is
// 16 pixels; at -16 the characters are 16 pixels and the cell comes out taller.
TEST(QtFont, APositiveHeightIsTheCellAndANegativeOneTheCharacters) {
    const CFont cell = GridFont(16);
    const QtResolvedFont& c = QtResolveFont(&cell.LogFont());
    EXPECT_EQ(c.cellHeight, 16);
    EXPECT_GT(c.ascent, 8);
    EXPECT_LT(c.ascent, 16);
    EXPECT_LE(QFontMetrics(c.font).height(), 16);

    LOGFONT lf = cell.LogFont();
    lf.lfHeight = -16;
    const QtResolvedFont& em = QtResolveFont(&lf);
    EXPECT_EQ(em.font.pixelSize(), 16);
    EXPECT_GT(em.cellHeight, 16);
}

TEST(QtDC, TextExtentIsTheCellTimesTheLength) {
    const CFont font = GridFont(16);
    QtImageDC dc(64, 64);
    dc.SelectObject(&font);
    const int advance = QtResolveFont(&font.LogFont()).advance;
    EXPECT_EQ(dc.GetTextExtent("A"), (CSize{advance, 16}));
    // Nine characters give nine advances, while the height stays that of one cell.
    EXPECT_EQ(dc.GetTextExtent("10000000:"), (CSize{9 * advance, 16}));
}

// Renders text through a DC of each kind, on a magenta image.
QImage RenderText(bool offscreen, int x, int y, const std::string& text, COLORREF fg, COLORREF bg) {
    // Declared ahead of the contexts, which select it by pointer, so that it outlives them.
    const CFont font = GridFont(16);
    QImage image = Image(64, 40, kMagenta);
    auto draw = [&](CDC& dc) {
        dc.SelectObject(&font);
        dc.SetTextColor(fg);
        dc.SetBkColor(bg);
        dc.TextOut(x, y, text);
    };
    if (offscreen) {
        // Each context lives in its own block and is gone before the image is returned. In the
        // painter's block the context goes first and the painter after it.
        QtImageDC dc(&image);
        draw(dc);
    } else {
        QPainter painter(&image);
        QtPainterDC dc(&painter);
        draw(dc);
    }
    return image;
}

TEST(QtDC, TextIsOpaqueInTheGivenColoursOnEitherKindOfContext) {
    const COLORREF fg = RGB(255, 255, 255);
    const COLORREF bg = RGB(255, 0, 0);
    // The temporary font lasts to the end of this statement, long enough for the advance to be
    // copied out as a plain number.
    const int advance = QtResolveFont(&GridFont(16).LogFont()).advance;
    for (bool offscreen : {true, false}) {
        const QImage image = RenderText(offscreen, 5, 7, "8", fg, bg);
        const QRect cell(5, 7, advance, 16);
        int textPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (!cell.contains(x, y)) {
                    ASSERT_EQ(p, kMagenta) << "outside the cell at " << x << "," << y;
                    continue;
                }
                // Inside: the background red, the text white, or the blend of the two.
                EXPECT_EQ(qRed(p), 255);
                // White on red leaves red at 255 everywhere, and green and blue rise together with
                // the glyph's coverage. Unequal values would mean a colour fringe, as subpixel
                // smoothing makes.
                EXPECT_EQ(qGreen(p), qBlue(p));
                // 192 of 255 is about three quarters coverage, so faint edge pixels do not count
                // as text.
                if (qGreen(p) >= 192) ++textPixels;
            }
        // The glyph does not reach the corners of its cell, so they must be plain background.
        // QRect's bottomRight is the last pixel inside, here row 7 + 16 - 1 = 22.
        EXPECT_EQ(image.pixel(cell.topLeft()), 0xFFFF0000u);
        EXPECT_EQ(image.pixel(cell.bottomRight()), 0xFFFF0000u);
        EXPECT_GT(textPixels, 10) << (offscreen ? "offscreen" : "painter");
    }
}

TEST(QtDC, TheGlyphAtlasDrawsWhatThePainterDraws) {
    // Each character's cell is copied on its own, so the faint edge of a glyph that reaches
    // into its neighbour's cell is cut off: that is the only difference allowed.
    const COLORREF fg = GetSysColor(COLOR_WINDOWTEXT);
    const int advance = QtResolveFont(&GridFont(16).LogFont()).advance;
    for (const std::string text : {"10000000:", "0F", "A5", "7E"}) {
        const QImage atlas = RenderText(true, 3, 4, text, fg, RGB(255, 255, 255));
        const QImage painter = RenderText(false, 3, 4, text, fg, RGB(255, 255, 255));
        for (int y = 0; y < atlas.height(); ++y)
            for (int x = 0; x < atlas.width(); ++x) {
                const QRgb a = atlas.pixel(x, y), p = painter.pixel(x, y);
                if (a == p) continue;
                // The text starts at x = 3, so x = 3 and x = 3 + advance are both column 0. Left
                // of the text the remainder is negative, -1 at x = 2, and matches neither allowed
                // column, so a difference there fails.
                const int column = (x - 3) % advance;
                EXPECT_TRUE(column == 0 || column == advance - 1) << text << " at " << x;
                EXPECT_LT(std::abs(qGreen(a) - qGreen(p)), 48) << text << " at " << x;
            }
    }
}

TEST(QtDC, TextPartlyOutsideTheSurfaceDrawsItsVisiblePart) {
    const int advance = QtResolveFont(&GridFont(16).LogFont()).advance;
    const COLORREF fg = RGB(0, 0, 0), bg = RGB(255, 255, 255);
    const QImage whole = RenderText(true, 0, 0, "B", fg, bg);
    // The "A" lies wholly left of the surface and the "B" starts at column 0. Moved up by 3, the
    // cell keeps 16 - 3 = 13 rows, and row y of the surface is row y + 3 of the whole glyph.
    const QImage shifted = RenderText(true, -advance, -3, "AB", fg, bg);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < advance; ++x)
            ASSERT_EQ(shifted.pixel(x, y), whole.pixel(x, y + 3)) << x << "," << y;
    // On the 64 by 40 image only 4 columns and 10 rows of this text are visible. Pixel (59, 29)
    // lies just outside it and (63, 39) is the image's last pixel.
    const QImage beyond = RenderText(true, 60, 30, "FFFF", fg, bg);
    EXPECT_EQ(beyond.pixel(59, 29), kMagenta);
    EXPECT_EQ(beyond.pixel(63, 39), 0xFFFFFFFFu);
}

TEST(QtDC, FillsAreClippedToTheSurface) {
    QImage image = Image(20, 10, kMagenta);
    QtImageDC dc(&image);
    // The right and bottom edges are exclusive. Clipped to the image, the fill covers columns 0 to
    // 9 and rows 0 to 3, which the four pixels below check from both sides.
    dc.FillSolidRect(CRect{-5, -5, 10, 4}, RGB(0, 128, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(9, 3), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(10, 3), kMagenta);
    EXPECT_EQ(image.pixel(9, 4), kMagenta);
}

TEST(QtDC, ASurfaceReachesTheWindowInOneBlockAndIsReusedWhileItsSizeStays) {
    QImage target = Image(50, 30, kMagenta);
    QImage cache;
    QPainter painter(&target);
    QtPainterDC window(&painter, &cache);
    {
        auto surface = window.CreateCompatibleSurface(40, 20);
        surface->FillSolidRect(CRect{0, 0, 40, 20}, RGB(10, 20, 30));
        window.BitBlt(5, 6, 40, 20, *surface, 0, 0, SRCCOPY);
    }
    // constBits() does not detach the image, so the address is that of the pixels the first
    // surface used. The second surface has the same size and must come back to them.
    const uchar* bits = cache.constBits();
    {
        auto again = window.CreateCompatibleSurface(40, 20);
        EXPECT_EQ(static_cast<QtImageDC&>(*again).Image().constBits(), bits);
    }
    painter.end();
    EXPECT_EQ(target.pixel(5, 6), qRgb(10, 20, 30));
    // The far corner of the block: 5 + 40 - 1 = 44 and 6 + 20 - 1 = 25.
    EXPECT_EQ(target.pixel(44, 25), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(4, 6), kMagenta);
    EXPECT_EQ(target.pixel(45, 25), kMagenta);
}

TEST(QtDC, ABlockReachesATranslatedOrClippedPainterWhereThePainterWouldPutIt) {
    QImage surfaceImage = Image(30, 20, qRgb(1, 2, 3));
    QtImageDC surface(&surfaceImage);
    surface.FillSolidRect(CRect{10, 5, 20, 15}, RGB(200, 100, 50));
    for (bool clipped : {false, true}) {
        QImage direct = Image(60, 40, kMagenta);
        QImage expected = Image(60, 40, kMagenta);
        for (QImage* target : {&direct, &expected}) {
            QPainter painter(target);
            painter.translate(7, 4);
            // The clip is set after the translation and moves with it, to columns 7 to 21 and rows
            // 4 to 15 of the image. The block starts at (4, 6), so what shows of it is columns 7
            // to 21 of rows 6 to 15.
            if (clipped) painter.setClipRect(0, 0, 15, 12);
            if (target == &direct) {
                QtPainterDC dc(&painter);
                dc.BitBlt(-3, 2, 30, 20, surface, 0, 0, SRCCOPY);
            } else {
                // The reference result: Qt's own painter draws the very image the surface draws
                // on, under the same translation and clip.
                painter.drawImage(QPoint(-3, 2), surfaceImage);
            }
        }
        EXPECT_EQ(direct, expected) << (clipped ? "clipped" : "translated");
    }
}

// A surface made for a frame owes its fill until the cells laid over it leave gaps, and writes
// the cells and gaps row by row; the pixels must be what filling first gives, however the
// drawing goes. Each case draws on a context over an image that fills at once, on a surface
// looked at through Image(), and on a surface drawn in place in a window and copied back.
struct DeferredFillCase {
    const char* name;
    // A plain function pointer, which a lambda without captures converts to. A case therefore
    // carries no state and draws the same each time it is run.
    void (*draw)(CDC& dc);
};

constexpr int kFrameW = 2100; // wider than the cells one row can note at a time
// Two rows of 16 pixels fit whole; a third row at y = 32 shows only its first 8 lines, so a grid
// is also cut at the bottom.
constexpr int kFrameH = 40;

void Fill(CDC& dc) {
    dc.FillSolidRect(CRect{0, 0, kFrameW, kFrameH}, RGB(255, 255, 255));
}
// The colours stay in force until they are set again, so a case that changes them for one cell
// sets them back for the next.
void Colours(CDC& dc, COLORREF fg, COLORREF bg) {
    dc.SetTextColor(fg);
    dc.SetBkColor(bg);
}

// Rows of a grid as the view draws them, from the given row of a file on: a header, pairs in
// their gaps, a selected pair and the caret's digit over it.
void Grid(CDC& dc, int first, COLORREF paper = RGB(255, 255, 255)) {
    // Only the gaps take the paper's colour. The cells keep their own white background, so on grey
    // paper a mix-up between the two shows.
    dc.FillSolidRect(CRect{0, 0, kFrameW, kFrameH}, paper);
    for (int row = 0; row < 3; ++row) {
        const int y = row * 16, n = first + row;
        Colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
        dc.TextOut(0, y, n % 2 ? "10001000:" : "10002000:");
        for (int j = 0; j < 8; ++j) {
            // From one row to the next the high digit changes every other row, the low one
            // every row but on every third pair.
            const int low = j % 3 ? n + j : j;
            // For pair 1, rows 0, 1 and 2 read "11", "12" and "23": the low digit changes each
            // time, the high one only at row 2. Pair 3 keeps its low digit and reads "33", "33",
            // "43".
            const char pair[2] = {"0123456789ABCDEF"[(n / 2 + j) % 16],
                                  "0123456789ABCDEF"[low % 16]};
            // The selection belongs to row 1 of the file, not of the frame. It is on the second
            // row when first is 0 and on the top row when first is 1, so it moves as it does in
            // scrolling.
            if (n == 1 && j == 3) Colours(dc, RGB(255, 255, 255), RGB(0, 0, 128));
            // The pair has no closing zero, so its length is given explicitly.
            dc.TextOut(90 + j * 24, y, std::string_view(pair, 2));
            Colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
        }
    }
}

// Kept under a name of its own because the frame-over-frame test also draws it as the short frame
// between two others.
const DeferredFillCase kCellsAlone = {"cells alone", [](CDC& dc) {
                                           Fill(dc);
                                           dc.TextOut(0, 0, "ABCDEF");
                                       }};

const DeferredFillCase kDeferredFillCases[] = {
    kCellsAlone,
    {"a grid's rows", [](CDC& dc) { Grid(dc, 0); }},
    {"the same grid a row further on", [](CDC& dc) { Grid(dc, 1); }},
    {"the grid on another colour", [](CDC& dc) { Grid(dc, 0, RGB(192, 192, 192)); }},
    {"the same cells, and a second fill beside them",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "ABCDEF");
         // This fill is smaller than the frame and starts at column 60, to the right of the six
         // cells, so it changes pixels the first fill covers and leaves the text as it is.
         dc.FillSolidRect(CRect{60, 2, 90, 10}, RGB(0, 128, 0));
     }},
    {"a frame: rows of cells with gaps, the caret's digits over their pairs",
     [](CDC& dc) {
         Fill(dc);
         for (int y : {0, 16}) {
             Colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
             dc.TextOut(0, y, "0100");
             dc.TextOut(40, y, "A5");
             Colours(dc, RGB(255, 255, 255), RGB(255, 0, 0));
             // The caret's digit goes over the first half of the pair just drawn at the same
             // place. For the pair at 64, the digit at 72 is the second half when cells are 8
             // pixels wide.
             dc.TextOut(40, y, "A");
             Colours(dc, RGB(255, 255, 255), RGB(0, 0, 128));
             dc.TextOut(64, y, "7E");
             Colours(dc, RGB(255, 255, 255), RGB(255, 0, 0));
             dc.TextOut(72, y, "E");
         }
     }},
    {"a digit over two noted cells, and over cells already written",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "0100");
         dc.TextOut(40, 0, "A5");
         Colours(dc, RGB(255, 255, 255), RGB(255, 0, 0));
         // With 8-pixel cells, columns 44 to 51 take the right half of the "A" and the left half
         // of the "5", so this digit replaces neither cell cleanly. The "3" at column 4 does the
         // same further back on the row.
         dc.TextOut(44, 0, "9");
         dc.TextOut(4, 0, "3");
         Colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
         dc.TextOut(64, 0, "7E");
     }},
    {"cells cut at every edge of the surface",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(-3, -5, "A5");
         dc.TextOut(0, -5, "7"); // where the cut cell starts, whole
         dc.TextOut(20, -5, "0F");
         // Only five columns and ten lines of the "7" are on the surface, and the "E" is wholly
         // off it.
         dc.TextOut(kFrameW - 5, 30, "7E");
         // With 8-pixel cells the "12" ends at column 2095, which is also the first column of the
         // "7" drawn before it. The later text must win there.
         dc.TextOut(kFrameW - 20, 30, "12");
     }},
    {"rows out of order",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 16, "12");
         dc.TextOut(0, 0, "34");
         dc.TextOut(24, 16, "56");
         dc.TextOut(8, 30, "78");
     }},
    {"cells across the rows of the cells before them, and between their places",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "AB");
         dc.TextOut(20, 8, "CD");
         dc.TextOut(40, 0, "EF");
         dc.TextOut(44, 0, "9");
         dc.TextOut(60, 0, "01");
     }},
    {"a fill and a block copied over it, no text",
     [](CDC& dc) {
         Fill(dc);
         // The second surface is made by the context being drawn on, so each kind of context
         // copies from a surface it made itself.
         std::unique_ptr<CDC> other = dc.CreateCompatibleSurface(30, 20);
         other->FillSolidRect(CRect{0, 0, 30, 20}, RGB(0, 128, 0));
         dc.BitBlt(10, 5, 30, 20, *other, 0, 0, SRCCOPY);
     }},
    {"a second fill over cells, and text on it",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "ABCDEF");
         dc.FillSolidRect(CRect{10, 4, 30, 20}, RGB(0, 128, 0));
         Colours(dc, RGB(0, 0, 0), RGB(0, 128, 0));
         dc.TextOut(12, 4, "9");
         dc.TextOut(12, 16, "8");
     }},
    {"text the atlas cannot draw, between cells of a row",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "AB");
         // The two bytes are the UTF-8 form of one accented letter, which has to appear between
         // the cells before and after it in the order drawn.
         dc.TextOut(24, 0, "\xC3\xA9");
         dc.TextOut(40, 0, "CD");
     }},
    {"a fill smaller than the surface, text reaching out of it",
     [](CDC& dc) {
         // Nothing fills the whole frame here, so what was there before stays visible around the
         // patch. That is why the images compared must start out with the same contents.
         dc.FillSolidRect(CRect{8, 4, 40, 30}, RGB(255, 255, 0));
         Colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
         dc.TextOut(0, 8, "ABCDEFGH");
         dc.TextOut(16, 24, "12");
         dc.TextOut(4, 2, "3");
     }},
    {"more cells on a row than are noted at once, one drawn again over a written one",
     [](CDC& dc) {
         Fill(dc);
         // The last of the 260 cells starts at 259 * 8 = 2072 and still fits into the 2100
         // columns.
         for (int i = 0; i < 260; ++i)
             dc.TextOut(i * 8, 0, i % 2 ? "5" : "A");
         Colours(dc, RGB(255, 255, 255), RGB(255, 0, 0));
         // Column 80 is cell 10 and column 2000 is cell 250, both an "A" before. One is near the
         // start of the row and one near its end, so the redraw meets cells from both ends of a
         // row too long to note at once.
         dc.TextOut(80, 0, "7");
         dc.TextOut(2000, 0, "7");
     }},
    {"a font of another height on the row",
     [](CDC& dc) {
         Fill(dc);
         dc.TextOut(0, 0, "AB");
         const CFont small = GridFont(12);
         const CFont* old = dc.SelectObject(&small);
         dc.TextOut(24, 0, "CD");
         // The context holds the font by pointer, so the earlier font goes back before the small
         // one leaves scope.
         dc.SelectObject(old);
         dc.TextOut(48, 0, "EF");
     }},
};

TEST(QtDC, ASurfaceThatDefersItsFillShowsWhatFillingFirstShows) {
    const CFont font = GridFont(16);
    for (const DeferredFillCase& c : kDeferredFillCases) {
        SCOPED_TRACE(c.name);
        // The three ways of drawing share this, so only the context differs. The font is selected
        // before the case runs and taken out again afterwards.
        const auto draw = [&](CDC& dc) {
            dc.SelectObject(&font);
            c.draw(dc);
            dc.SelectObject(nullptr);
        };
        QImage expected = Image(kFrameW, kFrameH, kMagenta);
        {
            QtImageDC at_once(&expected);
            draw(at_once);
        }

        // Starts in the same magenta as the expected image, so a pixel that a case leaves alone
        // compares equal and one left unwritten by mistake does not.
        QImage cache = Image(kFrameW, kFrameH, kMagenta);
        {
            const std::unique_ptr<QtImageDC> surface =
                QtImageDC::Surface(&cache, kFrameW, kFrameH, 96, 96);
            draw(*surface);
            // Asking for Image() makes the surface settle the fill it still owes, so the
            // comparison sees finished pixels.
            EXPECT_EQ(surface->Image(), expected) << "looked at through the surface";
        }

        // The frame sits at (7, 4) in a window 10 wider and 6 taller, which leaves a margin on all
        // four sides, as for a child window inside its parent's image.
        QImage window = Image(kFrameW + 10, kFrameH + 6, kMagenta);
        {
            QPainter painter(&window);
            painter.translate(7, 4);
            QImage unused;
            QtPainterDC dc(&painter, &unused, QtPainterDC::kSurfaceInPlace);
            std::unique_ptr<CDC> surface = dc.CreateCompatibleSurface(kFrameW, kFrameH);
            draw(*surface);
            // The surface is already the window's own pixels at this place. The copy onto itself
            // is the step that ends the frame, as the view does it.
            dc.BitBlt(0, 0, kFrameW, kFrameH, *surface, 0, 0, SRCCOPY);
        }
        EXPECT_EQ(window.copy(7, 4, kFrameW, kFrameH), expected) << "drawn in place";
    }
}

// A frame drawn in place in a window that keeps its last frame writes only what changed; after
// any frame, or after the window drew something else, the window must show what drawing the
// next frame whole shows.
TEST(QtDC, AFrameOverTheLastShowsWhatItShowsDrawnWhole) {
    const CFont font = GridFont(16);
    const auto draw = [&](CDC& dc, const DeferredFillCase& c) {
        dc.SelectObject(&font);
        c.draw(dc);
        dc.SelectObject(nullptr);
    };
    // Painter and context are made anew for each frame, so only the window's pixels and the memory
    // carry over to the next. Without a memory each frame is drawn whole.
    const auto inPlace = [&](QImage& window, QtFrameMemory* memory, const DeferredFillCase* c) {
        QPainter painter(&window);
        painter.translate(7, 4);
        QImage unused;
        QtPainterDC dc(&painter, &unused, QtPainterDC::kSurfaceInPlace, memory);
        if (!c) {
            // What the view does without an image: a fill straight on the window's context.
            dc.FillSolidRect(CRect{0, 0, kFrameW, kFrameH}, RGB(0, 128, 0));
            // No surface is made on this path. The window changes without a frame being drawn, and
            // the next frame must not take the remembered one for what is on the screen.
            return;
        }
        std::unique_ptr<CDC> surface = dc.CreateCompatibleSurface(kFrameW, kFrameH);
        draw(*surface, *c);
        dc.BitBlt(0, 0, kFrameW, kFrameH, *surface, 0, 0, SRCCOPY);
    };
    const std::size_t n = std::size(kDeferredFillCases);
    for (std::size_t a = 0; a < n; ++a) {
        // Each case follows each other one and also itself, in both orders: 16 * 16 pairs with
        // three kinds of interlude make 768 sequences.
        for (std::size_t b = 0; b < n; ++b) {
            // Between the two: nothing, a fill straight on the window, a frame of fewer bands.
            for (const int between : {0, 1, 2}) {
                SCOPED_TRACE(std::string(kDeferredFillCases[a].name) + ", then " +
                             kDeferredFillCases[b].name + " (" + std::to_string(between) + ")");
                QImage window = Image(kFrameW + 10, kFrameH + 6, kMagenta);
                QImage whole = window;
                // A fresh memory for each sequence, so that nothing remembered from the one before
                // can hide a difference.
                QtFrameMemory memory;
                // Both images go through the same steps and differ only in whether the memory is
                // passed. The comparison after the loop takes in the margins too, so writing
                // outside the frame also fails.
                for (QImage* image : {&window, &whole}) {
                    QtFrameMemory* kept = image == &window ? &memory : nullptr;
                    inPlace(*image, kept, &kDeferredFillCases[a]);
                    if (between == 1) inPlace(*image, kept, nullptr);
                    if (between == 2) inPlace(*image, kept, &kCellsAlone);
                    inPlace(*image, kept, &kDeferredFillCases[b]);
                }
                ASSERT_EQ(window, whole);
            }
        }
    }
}

TEST(QtDC, SystemColoursComeFromTheApplicationPalette) {
    // The grid's three (window text, highlight and its text) are the palette's where they read
    // on the grid's white and red: grid_colours_test holds them.
    const QPalette palette = QGuiApplication::palette();
    const std::pair<int, QPalette::ColorRole> roles[] = {{COLOR_WINDOW, QPalette::Base},
                                                         {COLOR_WINDOWTEXT, QPalette::Text},
                                                         {COLOR_HIGHLIGHT, QPalette::Highlight}};
    for (const auto& [index, role] : roles) {
        // The colours are read from the active group, not the inactive or disabled one, whose
        // highlight may differ.
        const QColor c = palette.color(QPalette::Active, role);
        // The components are packed again with RGB() because a COLORREF keeps red in its low byte
        // and has no alpha, unlike Qt's QRgb.
        EXPECT_EQ(QtSysColor(index), RGB(c.red(), c.green(), c.blue())) << index;
    }
}

} // namespace
