/*
 * Draws text, solid fills and block copies for device contexts, either by writing 32-bit pixels
 * straight into an image or through a QPainter. A painter context hands out a compatible surface,
 * the caller draws on it and blits it back. Where the painter's raster target allows, that surface
 * is a view of the target's own pixels, and the blit back to the same place copies nothing. A
 * surface that defers only notes a fill, then notes the text cells that follow on its band, so
 * Settle must run before anything else touches the pixels. Drawing that the frame memory does not
 * follow has to drop that memory first. The plain painting switch sends the drawing through
 * QPainter instead.
 */
#include "platform/qt/qt_dc.h"

#include "platform/qt/qt_glyph_atlas.h"
#include "platform/qt/qt_pixel_rows.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using qt_pixels::Clip;
using qt_pixels::CopyBytes;
using qt_pixels::CopyRows;
using qt_pixels::FillRows;

// COLORREF keeps red in the low byte and QRgb keeps it in bits 16 to 23, so 0x000000FF becomes
// 0xFFFF0000. qRgb sets the alpha to 255, which makes the value opaque in the ARGB formats too.
QRgb ToRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Read once during static initialisation. Unset, empty and exactly "0" leave it off; other values,
// even "no" or "00", turn it on.
bool g_plainPainting = [] {
    const QByteArray plain = qgetenv("TOLVAN_PLAIN_PAINT");
    return !plain.isEmpty() && plain != "0";
}();

// A text that passes has one glyph per byte, so TextOut may index the atlas with byte minus
// kFirstGlyph unchecked. The cast makes bytes from 0x80 up compare as 128 to 255 instead of
// negative where char is signed. An empty text passes.
bool IsPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= QtGlyphAtlas::kFirstGlyph &&
               u < QtGlyphAtlas::kFirstGlyph + QtGlyphAtlas::kGlyphCount;
    });
}

// These three formats lay a pixel out as a QRgb, and an opaque pixel has the same four bytes in
// each, so rows can be copied between them unconverted. Formats with another byte order, such as
// RGBA8888, are left to the painter.
bool Is32Bit(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The image a raster painter draws into, when a block can go there directly: no scaling, no
// rotation, at most a rectangular clip. offset is where the painter's origin lies in it.
QImage* DirectTarget(QPainter& painter, QPoint& offset, QRect& clip) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    // The engine's device is asked, not the painter's: for a painter on a widget the latter is the
    // widget, while the engine draws into the image behind it.
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // With a pixel ratio of 2 a logical pixel covers a 2 by 2 block, so source and target rows
    // would no longer match one to one.
    if (!Is32Bit(*image) || image->devicePixelRatio() != 1.0) return nullptr;
    // The device transform includes the widget's place in its window, which the painter's own
    // transform leaves out. A clip set on the painter is refused whatever its shape.
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || painter.hasClipping()) return nullptr;
    offset = QPoint(qRound(t.dx()), qRound(t.dy()));
    clip = image->rect();
    // The system clip is the region Qt confines the current painting to, in device pixels; empty
    // means no limit. Two or more rectangles cannot be told by one QRect, and writing to their
    // bounding box would touch pixels outside the region, so the caller must use the painter.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1) return nullptr;
        clip &= system.boundingRect();
    }
    return image;
}

// Whether two images' pixels overlap in memory (a surface drawn in place and its target).
bool SharesMemory(const QImage& a, const QImage& b) {
    // The span ends with the last row's pixels, not its padding: 10 by 3 pixels at 64 bytes a line
    // give 2 * 64 + 40 = 168 bytes. Two views side by side in one image count as overlapping
    // although they share no pixel; that costs only an extra copy.
    const auto span = [](const QImage& image) {
        const auto first = reinterpret_cast<std::uintptr_t>(image.constBits());
        const auto rows = static_cast<std::uintptr_t>(std::max(image.height() - 1, 0));
        const auto row = static_cast<std::uintptr_t>(image.width()) * 4;
        return std::pair{first, first + rows * image.bytesPerLine() + row};
    };
    const auto [aFirst, aEnd] = span(a);
    const auto [bFirst, bEnd] = span(b);
    return aFirst < bEnd && bFirst < aEnd;
}

} // namespace

void QtSetPlainPainting(bool plain) {
    g_plainPainting = plain;
}

bool QtPlainPainting() {
    return g_plainPainting;
}

// The image is replaced only when size or format differ, and is never cleared: it holds the last
// user's pixels or undefined ones, so the caller must paint all it shows. The minimum of 1 avoids
// a null QImage, which cannot be painted on.
QImage& ReuseSurface(QImage& cache, int width, int height) {
    const QSize size(std::max(width, 1), std::max(height, 1));
    if (cache.size() != size || cache.format() != QImage::Format_RGB32)
        cache = QImage(size, QImage::Format_RGB32);
    return cache;
}

QColor QtColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ---- shared state ---------------------------------------------------------------------------

QtDCBase::QtDCBase() = default;

// The font is resolved here, once, and not at each text call. The CFont is kept by address and
// handed back by the next call, so that the caller can restore it. A null font, or one not
// created, leaves m_font null.
const CFont* QtDCBase::SelectObject(const CFont* font) {
    const CFont* old = m_selected;
    m_selected = font;
    m_font = font && font->IsCreated() ? &QtResolveFont(&font->LogFont()) : nullptr;
    StateChanged();
    return old;
}

COLORREF QtDCBase::SetTextColor(COLORREF color) {
    const COLORREF old = m_fg;
    // An atlas is made for one font and one pair of colours, and TextOut looks one up only while
    // it holds none. A real change must therefore be announced, while setting the same colour
    // again keeps the atlas.
    if (color != m_fg) {
        m_fg = color;
        StateChanged();
    }
    return old;
}

COLORREF QtDCBase::SetBkColor(COLORREF color) {
    const COLORREF old = m_bg;
    if (color != m_bg) {
        m_bg = color;
        StateChanged();
    }
    return old;
}

CSize QtDCBase::MeasureText(QPaintDevice* device, std::string_view text) const {
    const QtResolvedFont& font = CurrentFont();
    const int n = static_cast<int>(text.size());
    // Five characters with an advance of 8 are 40 wide, with no need for font metrics. Other text
    // may take several bytes per character, so it is decoded and measured.
    if (font.fixedAdvance && IsPrintableAscii(text)) return {n * font.advance, font.cellHeight};
    // Metrics made for the device use its resolution; a font sized in points would otherwise be
    // measured for the screen and come out wrong on a printer.
    const QFontMetrics m = device ? QFontMetrics(font.font, device) : QFontMetrics(font.font);
    return {m.horizontalAdvance(QString::fromUtf8(text.data(), n)), font.cellHeight};
}

BOOL QtDCBase::PaintText(QPainter& painter, QPaintDevice* device, int x, int y,
                         std::string_view text) {
    const CSize extent = MeasureText(device, text);
    // The background is filled first, over the measured extent, because drawText paints only the
    // glyphs.
    painter.fillRect(QRect(x, y, extent.cx, extent.cy), QtColor(m_bg));
    const QtResolvedFont& font = CurrentFont();
    painter.setFont(font.font);
    painter.setPen(QtColor(m_fg));
    // y is the top of the cell but drawText wants the baseline: a y of 20 with an ascent of 12
    // draws at 32.
    painter.drawText(x, y + font.ascent,
                     QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    return TRUE;
}

// Draws fixed-pitch text one cell at a time, so each character sits at a multiple of the advance
// whatever the painter's own spacing. The caller must have checked that the text is printable
// ASCII, since each byte is taken as one character.
BOOL QtDCBase::PaintCells(QPainter& painter, int x, int y, std::string_view text) {
    const QtResolvedFont& font = CurrentFont();
    const int advance = font.advance;
    painter.setFont(font.font);
    painter.setPen(QtColor(m_fg));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const QRect cell(x + static_cast<int>(i) * advance, y, advance, font.cellHeight);
        painter.fillRect(cell, QtColor(m_bg));
        // The clip stops a glyph from spilling into its neighbour, and intersecting keeps a clip
        // already set. Without the restore the next cell would be intersected with this one, which
        // leaves nothing to draw in.
        painter.save();
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.drawText(cell.x(), y + font.ascent, QString(QLatin1Char(text[i])));
        painter.restore();
    }
    return TRUE;
}

// ---- off-screen surface ---------------------------------------------------------------------

QtImageDC::QtImageDC(QImage* image, int dpiX, int dpiY, QImage* surfaceCache)
    : m_image(image), m_surfaceCache(surfaceCache), m_dpiX(dpiX), m_dpiY(dpiY) {}

QtImageDC::QtImageDC(int width, int height)
    : m_owned(
          std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)),
      m_image(m_owned.get()), m_dpiX(96), m_dpiY(96), m_defers(true) {}

QtImageDC::QtImageDC(QImage view, const QRect& bounds, int dpiX, int dpiY, QtFrameMemory* memory)
    : m_owned(std::make_unique<QImage>(std::move(view))), m_image(m_owned.get()), m_dpiX(dpiX),
      m_dpiY(dpiY), m_inPlace(true), m_bounds(bounds & m_image->rect()), m_defers(true) {
    if (!memory) return;
    // The key tells whether this is the same stretch of pixels as last time: address, stride, size
    // and bounds. If one differs, the remembered bands describe other pixels and are forgotten.
    const QtFrameMemory::Key key{m_image->constBits(), m_image->bytesPerLine(), m_image->width(),
                                 m_image->height(), m_bounds};
    if (!(memory->m_key == key)) {
        memory->Forget();
        memory->m_key = key;
    }
    m_memory = memory;
}

// The bounds are in the view's own coordinates. The view does not keep the pixels alive, and the
// destructor writes to the memory, so both must outlive the surface.
std::unique_ptr<QtImageDC> QtImageDC::InPlace(QImage view, const QRect& bounds, int dpiX, int dpiY,
                                              QtFrameMemory* memory) {
    return std::unique_ptr<QtImageDC>(new QtImageDC(std::move(view), bounds, dpiX, dpiY, memory));
}

// Without a cache the surface owns its image; with one it draws into the cache, which must outlive
// it and serve one surface at a time. Both kinds defer their fills.
std::unique_ptr<QtImageDC> QtImageDC::Surface(QImage* cache, int width, int height, int dpiX,
                                              int dpiY) {
    if (!cache) {
        auto surface = std::make_unique<QtImageDC>(width, height);
        surface->m_dpiX = dpiX;
        surface->m_dpiY = dpiY;
        return surface;
    }
    auto surface = std::make_unique<QtImageDC>(&ReuseSurface(*cache, width, height), dpiX, dpiY);
    surface->m_defers = true;
    return surface;
}

QtImageDC::~QtImageDC() {
    // A fill and cells still noted have to reach the image before the context goes away.
    Settle();
    if (m_painter) m_painter->end();
    // What the last frame had past this one's bands is not there any more, or not known.
    if (m_memory) m_memory->m_bands.resize(m_band);
}

// The way to the painter for all drawing not done on raw pixels. What is noted is written first,
// or it would later cover what the painter draws; Lose follows because the painter's output is not
// recorded in the bands. The painter is kept for later calls until the destructor ends it.
QPainter& QtImageDC::Painter() {
    Settle();
    Lose();
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_image);
        // The view may be larger than the part that may be painted, so the painter is held to the
        // same bounds as the direct writes.
        if (m_inPlace) m_painter->setClipRect(m_bounds);
    }
    return *m_painter;
}

CSize QtImageDC::GetTextExtent(std::string_view text) {
    return MeasureText(m_image, text);
}

// Printable ASCII in a fixed-pitch font is copied from the atlas, at once or when its band is
// written. Other text goes to PaintText, and fixed-pitch text without an atlas to PaintCells.
BOOL QtImageDC::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) return TRUE;
    const QtResolvedFont& font = CurrentFont();
    if (!m_atlas && !g_plainPainting) m_atlas = QtAtlasFor(font, m_fg, m_bg);
    auto* atlas = static_cast<QtGlyphAtlas*>(m_atlas);
    if (!font.fixedAdvance || font.advance <= 0 || !IsPrintableAscii(text))
        return PaintText(Painter(), m_image, x, y, text);
    // A pending fill already proves the image to be 32-bit, as FillSolidRect notes none on other
    // formats, so the format is checked only without one.
    if (g_plainPainting || !atlas || (!m_pending && !Is32Bit(*m_image)))
        return PaintCells(Painter(), x, y, text);

    const QRect bounds = Bounds();
    int rowStart = y, rows = atlas->CellHeight(), atlasRow = 0;
    // QRect's bottom is inclusive, hence the + 1. With y at -3, a cell height of 16 and bounds
    // from 0, this leaves rowStart 0, rows 13 and atlasRow 3.
    if (!Clip(rowStart, rows, atlasRow, bounds.top(), bounds.bottom() + 1)) return TRUE;
    const int advance = atlas->Advance();
    const qsizetype glyphStride = static_cast<qsizetype>(advance) * 4;
    const int count = static_cast<int>(text.size());
    // The visible part of character i's cell: x and width in the image, and its first row in
    // the atlas. False when none of it is visible.
    const auto cell = [&](int i, int& cellX, int& cellWidth, const uchar*& src) {
        // With an advance of 8 and x at -5, character 0 gets cellX 0, width 3 and glyphX 5, so src
        // starts 20 bytes into the glyph's row.
        cellX = x + i * advance;
        cellWidth = advance;
        int glyphX = 0;
        if (!Clip(cellX, cellWidth, glyphX, bounds.left(), bounds.right() + 1)) return false;
        const int glyph = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) -
                          QtGlyphAtlas::kFirstGlyph;
        src = reinterpret_cast<const uchar*>(atlas->Glyph(glyph)) + atlasRow * glyphStride +
              glyphX * 4;
        return true;
    };

    if (m_pending) {
        int left = x, width = count * advance, unused = 0;
        if (!Clip(left, width, unused, bounds.left(), bounds.right() + 1)) return TRUE;
        if (OnBand(left, left + width, rowStart, rowStart + rows)) {
            PendingFill& f = m_fill;
            // Cells are noted only when the text covers exactly the band's rows, as a noted cell
            // carries no rows of its own.
            const bool onRows = rowStart == f.doneRows && rowStart + rows == f.bandBottom;
            if (onRows && left >= f.end) {
                // After what is noted: the common case, a frame's next cells.
                for (int i = 0; i < count; ++i) {
                    int cellX, cellWidth;
                    const uchar* src;
                    if (!cell(i, cellX, cellWidth, src)) continue;
                    // A full array goes to WriteBand before the next cell is noted. The cells hold
                    // pointers into the atlas, not copies, so the atlas must live until they are
                    // written.
                    if (m_notedCount == kMaxNotedCells) WriteBand(f.end);
                    m_noted[m_notedCount++] = {src, glyphStride, cellX, cellWidth};
                    // Each cell starts at or after the end of the one before, which keeps the
                    // noted cells sorted by x. The backward search below depends on that order.
                    f.end = cellX + cellWidth;
                }
                return TRUE;
            }
            if (onRows && count <= kMaxReplaced) {
                // Over cells noted in the same places (the caret's digit over its pair): the
                // new ones take their place.
                int at[kMaxReplaced];
                const uchar* srcs[kMaxReplaced];
                int found = 0, j = m_notedCount - 1;
                bool all = true;
                // All cells are matched before one is changed, so a partial match leaves the notes
                // as they were. Place, width and stride must agree, because only the source
                // pointer is swapped. With cells noted at 80 and 88, a single character at 88
                // replaces the second.
                for (int i = 0; i < count && all; ++i) {
                    int cellX, cellWidth;
                    const uchar* src;
                    if (!cell(i, cellX, cellWidth, src)) continue;
                    while (j >= 0 && m_noted[j].x > cellX)
                        --j;
                    all = j >= 0 && m_noted[j].x == cellX && m_noted[j].width == cellWidth &&
                          m_noted[j].srcStride == glyphStride;
                    at[found] = j;
                    srcs[found++] = src;
                    j = m_notedCount - 1;
                }
                if (all) {
                    for (int k = 0; k < found; ++k)
                        m_noted[at[k]].src = srcs[k];
                    return TRUE;
                }
            }
            // Anything else on the band is drawn at once over what is written of it.
            WriteBand(std::max(f.end, left));
            // The band goes on after this text: with end at 80, a text from 96 to 112 moves both
            // to 112, while one from 40 to 56 leaves them at 80.
            f.written = f.end = std::max(f.end, left + width);
        }
    }

    // Cells copied straight into the image are not noted, so the frame memory cannot vouch for
    // them.
    Lose();
    const qsizetype stride = m_image->bytesPerLine();
    // Once: every bits() call checks for sharing, and a frame has thousands of these.
    uchar* bits = m_pending ? m_fill.bits : m_image->bits();
    for (int i = 0; i < count; ++i) {
        // Cells run from left to right, so the first one past the right edge ends the loop; those
        // left of the bounds are skipped one by one.
        if (x + i * advance > bounds.right()) break;
        int cellX, cellWidth;
        const uchar* src;
        if (!cell(i, cellX, cellWidth, src)) continue;
        uchar* dst = bits + rowStart * stride + cellX * 4;
        const int bytes = cellWidth * 4;
        for (int r = 0; r < rows; ++r, src += glyphStride, dst += stride)
            CopyBytes(dst, src, bytes);
    }
    return TRUE;
}

void QtImageDC::FillSolidRect(const CRect& rect, COLORREF color) {
    m_bg = color; // as the drawing services do: the fill colour becomes the background
    StateChanged();
    int left = rect.left, width = rect.Width(), unused = 0;
    int top = rect.top, height = rect.Height();
    if (g_plainPainting || !Is32Bit(*m_image)) {
        Painter().fillRect(QRect(left, top, width, height), QtColor(color));
        return;
    }
    if (m_memory) {
        Settle();
        // Bands of two fills would overlap, and the memory holds one frame's.
        if (m_filled) Lose();
        m_filled = true;
    }
    const QRect bounds = Bounds();
    if (!Clip(left, width, unused, bounds.left(), bounds.right() + 1) ||
        !Clip(top, height, unused, bounds.top(), bounds.bottom() + 1))
        return;
    const QRgb value = ToRgb(color);
    // Only one fill can be pending: an earlier one must reach the image before m_fill is
    // overwritten, and before a direct fill is drawn over it.
    Settle();
    uchar* bits = m_image->bits(); // once: every scanLine() call would check for sharing
    // Atlas glyphs bring their own background, so pixels under the text to come need not be filled
    // first. The fill is noted with its progress at the top left corner, nothing written yet.
    if (m_defers) {
        m_fill = {bits, left, top, left + width, top + height, value, top, top, left};
        m_pending = true;
        return;
    }
    Lose();
    const qsizetype stride = m_image->bytesPerLine();
    FillRows(bits + top * stride + left * 4, stride, value, width, height);
}

int QtImageDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    case HORZRES:
        return m_image->width();
    case VERTRES:
        return m_image->height();
    default:
        return 0;
    }
}

// With a cache, each call hands out the same image, so a second surface would draw over the first.
std::unique_ptr<CDC> QtImageDC::CreateCompatibleSurface(int width, int height) {
    return Surface(m_surfaceCache, width, height, m_dpiX, m_dpiY);
}

// The raster operation is ignored and the block is simply copied. A source that is not an image
// context gives FALSE; a block clipped away entirely still gives TRUE.
BOOL QtImageDC::BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy, UINT) {
    auto* src = dynamic_cast<QtImageDC*>(&source);
    if (!src) return FALSE;
    // A fill still pending here would otherwise be written later, over the copied block.
    Settle();
    Lose();
    const QImage& from = src->Image();
    if (g_plainPainting || !Is32Bit(*m_image) || !Is32Bit(from)) {
        Painter().drawImage(QPoint(x, y), from, QRect(sx, sy, width, height));
        return TRUE;
    }
    // Clip against both images, moving the other side's origin along.
    const QRect bounds = Bounds();
    // With x at -10, width 100 and sx 0, this leaves x 0, width 90 and sx 10. The second pair does
    // the same from the source's side, moving x and y.
    if (!Clip(x, width, sx, bounds.left(), bounds.right() + 1) ||
        !Clip(y, height, sy, bounds.top(), bounds.bottom() + 1))
        return TRUE;
    if (!Clip(sx, width, x, from.width()) || !Clip(sy, height, y, from.height())) return TRUE;
    CopyRows(m_image->bits() + y * m_image->bytesPerLine() + x * 4, m_image->bytesPerLine(),
             from.constBits() + sy * from.bytesPerLine() + sx * 4, from.bytesPerLine(),
             static_cast<std::size_t>(width) * 4, height);
    return TRUE;
}

// ---- painter --------------------------------------------------------------------------------

QtPainterDC::QtPainterDC(QPainter* painter, QImage* surfaceCache, SurfacePlacement placement,
                         QtFrameMemory* memory)
    : m_painter(painter), m_surfaceCache(surfaceCache), m_placement(placement),
      m_memory(placement == kSurfaceInPlace ? memory : nullptr) {}

CSize QtPainterDC::GetTextExtent(std::string_view text) {
    return MeasureText(m_painter->device(), text);
}

BOOL QtPainterDC::TextOut(int x, int y, std::string_view text) {
    // Text drawn straight on the target changes pixels the frame memory may describe, so the
    // memory is dropped first. The fill below does the same.
    Forget();
    return PaintText(*m_painter, m_painter->device(), x, y, text);
}

void QtPainterDC::FillSolidRect(const CRect& rect, COLORREF color) {
    Forget();
    m_bg = color;
    StateChanged();
    m_painter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QtColor(color));
}

int QtPainterDC::GetDeviceCaps(int index) const {
    QPaintDevice* device = m_painter->device();
    if (!device) return 0;
    switch (index) {
    case LOGPIXELSX:
        return device->logicalDpiX();
    case LOGPIXELSY:
        return device->logicalDpiY();
    case HORZRES:
    case VERTRES: {
        // A window's context reports the screen it is on.
        QSize size(device->width(), device->height());
        if (device->devType() == QInternal::Widget) {
            const QScreen* screen = static_cast<QWidget*>(device)->screen();
            // A widget without a screen keeps its own size.
            if (screen) size = screen->geometry().size();
        }
        return index == HORZRES ? size.width() : size.height();
    }
    default:
        return 0;
    }
}

std::unique_ptr<CDC> QtPainterDC::CreateCompatibleSurface(int width, int height) {
    QPaintDevice* device = m_painter->device();
    const int dpiX = device ? device->logicalDpiX() : 96;
    const int dpiY = device ? device->logicalDpiY() : 96;
    QPoint offset;
    QRect clip;
    // Without a target, offset and clip may be unset or half set; they are used below only when
    // there is one.
    QImage* target = m_placement == kSurfaceInPlace && !g_plainPainting
                         ? DirectTarget(*m_painter, offset, clip)
                         : nullptr;
    // The surface is taken to belong at the painter's origin. Blitting it elsewhere still works,
    // but BitBlt then has to copy.
    const QRect area(offset, QSize(width, height));
    // The view addresses the target's memory directly, so it must lie wholly inside; one pixel
    // over the edge gives a separate surface.
    if (target && !area.isEmpty() && target->rect().contains(area)) {
        const qsizetype stride = target->bytesPerLine();
        // With the offset at (0, 30) and 3200 bytes a line, the view starts 96000 bytes in and
        // keeps the target's stride. It borrows these pixels and must not outlive the target.
        uchar* origin = target->bits() + offset.y() * stride + offset.x() * 4;
        // The clip is in the target's coordinates and the surface counts from its own corner: at
        // offset (0, 30) a clip starting at y 30 starts at 0.
        return QtImageDC::InPlace(QImage(origin, width, height, stride, target->format()),
                                  clip.translated(-offset), dpiX, dpiY, m_memory);
    }
    Forget(); // the surface is copied to the window
    return QtImageDC::Surface(m_surfaceCache, width, height, dpiX, dpiY);
}

BOOL QtPainterDC::BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy, UINT) {
    auto* src = dynamic_cast<QtImageDC*>(&source);
    if (!src) return FALSE;
    const QImage& from = src->Image();
    QPoint offset;
    QRect clip;
    if (QImage* target =
            Is32Bit(from) && !g_plainPainting ? DirectTarget(*m_painter, offset, clip) : nullptr) {
        // Straight into the window's backing image: the block is already opaque.
        QRect block(x + offset.x(), y + offset.y(), width, height);
        block &= clip;
        // This is where the whole source image would lie in the target; intersecting with it keeps
        // the copy from reading outside the source.
        block &= QRect(QPoint(x + offset.x() - sx, y + offset.y() - sy), from.size());
        if (block.isEmpty()) return TRUE;
        // Turns the clipped block back into source coordinates. With x 10, offset 100 and sx 4 the
        // block starts at 110 and fx is 4; if the clip moves the start to 120, fx is 14.
        const int fx = block.x() - offset.x() - x + sx;
        const int fy = block.y() - offset.y() - y + sy;
        const qsizetype stride = target->bytesPerLine();
        uchar* to = target->bits() + block.y() * stride + block.x() * 4;
        const uchar* rows = from.constBits() + fy * from.bytesPerLine() + fx * 4;
        const auto bytes = static_cast<std::size_t>(block.width()) * 4;
        // A surface drawn in place, going back where it lies: it is already there.
        if (to == rows && stride == from.bytesPerLine()) return TRUE;
        // Forgetting waits until here because the return above changes no pixel, so the memory
        // stays good for the next frame.
        Forget();
        if (SharesMemory(*target, from)) {
            // Elsewhere in the image it is part of: through a copy, so that no row of the
            // block is read after it has been overwritten.
            const QImage apart = from.copy(fx, fy, block.width(), block.height());
            CopyRows(to, stride, apart.constBits(), apart.bytesPerLine(), bytes, block.height());
            return TRUE;
        }
        CopyRows(to, stride, rows, from.bytesPerLine(), bytes, block.height());
        return TRUE;
    }
    // No direct way in: the painter draws the block and applies its own scaling, clipping and
    // format conversion.
    Forget();
    m_painter->drawImage(QPoint(x, y), from, QRect(sx, sy, width, height));
    return TRUE;
}
