// Device contexts over Qt: one over a QPainter (a window being painted, a printer page) and
// one over an off-screen QImage. Text drawn on an off-screen image in a fixed-pitch face goes
// through a glyph atlas: each printable character pre-rendered once per font and colour pair
// with its background, then copied cell by cell into the image's scanlines. That keeps a full
// repaint of the grid well under a millisecond.
//
// A window painted through a painter on its backing image (Qt's raster backing store, itself
// off-screen until Qt shows it in one block) can have its off-screen surface drawn in place:
// the surface is then that part of the backing image, and copying it back where it lies costs
// nothing. A frame of the editor is megabytes, more than stays in the cache from one key press
// to the next, so a frame's copy cost as much as drawing it.
#pragma once

#include "platform/core/dc.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_frame_memory.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

class QtDCBase : public CDC {
  public:
    const CFont* SelectObject(const CFont* font) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    bool IsPrinting() const override { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

    const QtResolvedFont& Font() const { return CurrentFont(); }
    COLORREF TextColor() const { return m_fg; }
    COLORREF BkColor() const { return m_bg; }

  protected:
    QtDCBase();
    // The selected font, colours or target changed: forget what was looked up for them.
    virtual void StateChanged() {}
    // Opaque text through a painter: the cells are filled with the background colour first.
    BOOL PaintText(QPainter& painter, QPaintDevice* device, int x, int y, std::string_view text);
    // The same for printable ASCII in a fixed-pitch face, one character cell at a time, each
    // clipped to its cell as the glyph atlas holds it (a glyph's antialiased edge can reach a
    // pixel into the next cell, which a whole string would show).
    BOOL PaintCells(QPainter& painter, int x, int y, std::string_view text);
    CSize MeasureText(QPaintDevice* device, std::string_view text) const;
    // The selected face, the default one resolved only when text is first drawn or measured
    // with it: a context made to measure another font never asks for the default (a face of
    // its own, with full hinting, a third of a millisecond before the first frame).
    const QtResolvedFont& CurrentFont() const {
        if (!m_font) m_font = &QtResolveFont(nullptr);
        return *m_font;
    }

    const CFont* m_selected = nullptr;
    mutable const QtResolvedFont* m_font = nullptr; // null: the default, not yet resolved
    COLORREF m_fg = RGB(0, 0, 0);
    COLORREF m_bg = RGB(255, 255, 255);
    bool m_printing = false;
};

// An off-screen surface. It draws into an image the caller keeps (a window's surface reused
// from frame to frame), or into one of its own, or into part of a window's backing image.
//
// A surface made for drawing a frame on (InPlace, Surface, or an image of its own) defers a
// solid fill. Text from the glyph atlas laid over it one row of cells after another, as the
// grid is drawn, is noted cell by cell; when the row is done, its scanlines are written one
// after the other from left to right, each pixel once, the fill's colour in the gaps between
// the cells. Filling a frame first and then copying cells over most of it wrote the pixels
// twice, in a strided order that a frame too large for the cache paid for in misses.
// Whatever else could see the pixels (Image(), a painter, a block copy to or from the
// surface, another fill, text that does not fit the row, the end of the surface) first writes
// what is still owed. The pixels come out as filling first would leave them. A context over an
// image the caller keeps and may read at any time fills at once.
class QtImageDC : public QtDCBase {
  public:
    // surfaceCache, when given, is the image compatible surfaces are made on, as below.
    explicit QtImageDC(QImage* image, int dpiX = 96, int dpiY = 96, QImage* surfaceCache = nullptr);
    QtImageDC(int width, int height);
    // A surface over part of a window's backing image: view shares its pixels, and nothing is
    // written outside bounds (what the window is repainting, in the view's coordinates).
    // With memory, what the last frame drawn there wrote is left as it is (see QtFrameMemory).
    static std::unique_ptr<QtImageDC> InPlace(QImage view, const QRect& bounds, int dpiX, int dpiY,
                                              QtFrameMemory* memory = nullptr);
    // A surface of width x height: on cache (kept by the caller, reused while the size stays,
    // read only through the surface while it lives), or on an image of its own without one.
    static std::unique_ptr<QtImageDC> Surface(QImage* cache, int width, int height, int dpiX,
                                              int dpiY);
    ~QtImageDC() override;
    QtImageDC(const QtImageDC&) = delete;
    QtImageDC& operator=(const QtImageDC&) = delete;

    CSize GetTextExtent(std::string_view text) override;
    BOOL TextOut(int x, int y, std::string_view text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleSurface(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy,
                UINT rop) override;

    // The pixels, every fill owed made first.
    const QImage& Image() {
        Settle();
        return *m_image;
    }

  protected:
    void StateChanged() override { m_atlas = nullptr; }

  private:
    QtImageDC(QImage view, const QRect& bounds, int dpiX, int dpiY, QtFrameMemory* memory);
    QPainter& Painter();
    // Where pixels may be written.
    QRect Bounds() const { return m_inPlace ? m_bounds : m_image->rect(); }

    // The deferred fill. Of its rectangle (left, top, right, bottom; right and bottom
    // exclusive), rows above doneRows are final; rows from there to bandBottom are the band
    // cells are being laid on, final left of written, then the cells noted and not yet
    // written, up to end; the rest is still to fill. bits are the image's, which nothing can
    // share while the fill is owed.
    struct PendingFill {
        uchar* bits = nullptr;
        int left = 0, top = 0, right = 0, bottom = 0;
        QRgb value = 0;
        int doneRows = 0, bandBottom = 0, written = 0, end = 0;
    };
    // A cell noted on the band: width pixels at x, its first row at src, the next srcStride
    // bytes on. From left to right, none overlapping.
    struct NotedCell {
        const uchar* src;
        qsizetype srcStride;
        int x;
        int width;
    };
    static constexpr int kMaxNotedCells = 512;
    // The most characters of text that replace noted cells instead of writing the band.
    static constexpr int kMaxReplaced = 4;

    // Fills the part of rows [top, bottom) from left to right that the fill covers.
    void FillOwed(int left, int right, int top, int bottom);
    // Writes the band's noted cells and the gaps before them, and the fill on to upTo.
    void WriteBand(int upTo);
    // Writes rows [top, bottom) of the fill whole, with the first count noted cells, against
    // the band the memory holds for those rows (before, or nothing known), and notes them as
    // the frame's next band.
    void WriteRowsAgainst(int top, int bottom, int count, const QtFrameMemory::Band* before);
    // Fills rows [top, bottom) of the fill whole, against the memory.
    void FillRowsOwed(int top, int bottom);
    // The band the memory holds at the frame's next band, if it covers these rows of the fill.
    const QtFrameMemory::Band* Recall(int top, int bottom) const;
    // Notes these rows of the fill, with the cells noted on them, as the frame's next band.
    void Remember(int top, int bottom, int cells);
    // Something is written that the memory cannot describe: it is forgotten, and the rest of
    // the frame is written whole.
    void Lose() {
        if (!m_memory) return;
        m_memory->Forget();
        m_memory = nullptr;
    }
    // Writes everything still owed.
    void Settle() {
        if (m_pending) SettleNow();
    }
    void SettleNow();
    // Opaque cells are about to cover columns [left, right) of rows [top, bottom). True when
    // they lie on the band (which may start here), to be noted; false when they are to be
    // drawn at once, nothing owed under them any more.
    bool OnBand(int left, int right, int top, int bottom);

    std::unique_ptr<QImage> m_owned;
    QImage* m_image;
    QImage* m_surfaceCache = nullptr;
    int m_dpiX;
    int m_dpiY;
    bool m_inPlace = false;
    QRect m_bounds;
    std::unique_ptr<QPainter> m_painter; // opened only for text the atlas cannot draw
    void* m_atlas = nullptr;             // the atlas of the current font and colours
    bool m_defers = false;               // fills are deferred, as above
    bool m_pending = false;
    PendingFill m_fill;
    int m_notedCount = 0;
    NotedCell m_noted[kMaxNotedCells];
    QtFrameMemory* m_memory = nullptr; // while the frame is one it can describe
    std::size_t m_band = 0;            // the frame's next band in it
    bool m_filled = false;             // a fill was deferred on this surface
};

// A context over a painter that is already active on its device.
class QtPainterDC : public QtDCBase {
  public:
    enum SurfacePlacement {
        kSurfaceApart,
        // A surface that starts at the painter's origin, on a painter over a 32-bit image
        // clipped to at most one rectangle, is drawn in place: in that image, within the
        // clip. Only for callers that draw a whole surface and copy it back where it came
        // from, as a window's paint does.
        kSurfaceInPlace,
    };
    // surfaceCache, when given, is the image compatible surfaces are made on: it is kept by
    // the caller and reused while the size stays the same.
    // memory, with kSurfaceInPlace, is the window's memory of its last frame: in-place surfaces
    // use it, and anything else this context draws forgets it. Only for a backing image that
    // keeps its pixels from one paint to the next (not a translucent window's).
    explicit QtPainterDC(QPainter* painter, QImage* surfaceCache = nullptr,
                         SurfacePlacement placement = kSurfaceApart,
                         QtFrameMemory* memory = nullptr);

    CSize GetTextExtent(std::string_view text) override;
    BOOL TextOut(int x, int y, std::string_view text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleSurface(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy,
                UINT rop) override;

    QPainter* Painter() const { return m_painter; }

  protected:
    QPainter* m_painter;
    QImage* m_surfaceCache;
    SurfacePlacement m_placement;
    QtFrameMemory* m_memory;

  private:
    void Forget() {
        if (m_memory) m_memory->Forget();
    }
};

// Plain painting: every text, fill and copy goes through QPainter, and no surface is drawn in
// place. It paints the same pixels as the fast paths above, slower; it is there to check them
// against and to fall back on. Off unless TOLVAN_PLAIN_PAINT is set to anything but 0 in the
// environment at start-up; contexts made after a change follow it.
void QtSetPlainPainting(bool plain);
bool QtPlainPainting();

QColor QtColor(COLORREF color);
// The cached surface at the size asked for: kept while the size stays, made anew otherwise.
QImage& ReuseSurface(QImage& cache, int width, int height);
