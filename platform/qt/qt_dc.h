// Device contexts over Qt: one over a QPainter (a window being painted, a printer page) and
// one over an off-screen QImage. Text drawn on an off-screen image in a fixed-pitch face goes
// through a glyph atlas: each printable character pre-rendered once per font and colour pair
// with its background, then copied cell by cell into the image's scanlines. That keeps a full
// repaint of the grid well under a millisecond.
#pragma once

#include "platform/core/dc.h"
#include "platform/qt/qt_font.h"

#include <QImage>

#include <memory>

class QPainter;
class QPaintDevice;

class QtDCBase : public CDC {
  public:
    const CFont* SelectObject(const CFont* font) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    bool IsPrinting() const override { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

    const QtResolvedFont& Font() const { return *m_font; }
    COLORREF TextColor() const { return m_fg; }
    COLORREF BkColor() const { return m_bg; }

  protected:
    QtDCBase();
    // The selected font, colours or target changed: forget what was looked up for them.
    virtual void StateChanged() {}
    // Opaque text through a painter: the cells are filled with the background colour first.
    BOOL PaintText(QPainter& painter, QPaintDevice* device, int x, int y, std::string_view text);
    CSize MeasureText(QPaintDevice* device, std::string_view text) const;

    const CFont* m_selected = nullptr;
    const QtResolvedFont* m_font = nullptr;
    COLORREF m_fg = RGB(0, 0, 0);
    COLORREF m_bg = RGB(255, 255, 255);
    bool m_printing = false;
};

// An off-screen surface. It draws into an image the caller keeps (a window's surface reused
// from frame to frame), or into one of its own.
class QtImageDC : public QtDCBase {
  public:
    // surfaceCache, when given, is the image compatible surfaces are made on, as below.
    explicit QtImageDC(QImage* image, int dpiX = 96, int dpiY = 96, QImage* surfaceCache = nullptr);
    QtImageDC(int width, int height);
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

    QImage& Image() { return *m_image; }

  protected:
    void StateChanged() override { m_atlas = nullptr; }

  private:
    QPainter& Painter();

    std::unique_ptr<QImage> m_owned;
    QImage* m_image;
    QImage* m_surfaceCache = nullptr;
    int m_dpiX;
    int m_dpiY;
    std::unique_ptr<QPainter> m_painter; // opened only for text the atlas cannot draw
    const void* m_atlas = nullptr;       // the atlas of the current font and colours
};

// A context over a painter that is already active on its device.
class QtPainterDC : public QtDCBase {
  public:
    // surfaceCache, when given, is the image compatible surfaces are made on: it is kept by
    // the caller and reused while the size stays the same.
    explicit QtPainterDC(QPainter* painter, QImage* surfaceCache = nullptr);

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
};

QColor QtColor(COLORREF color);
// The cached surface at the size asked for: kept while the size stays, made anew otherwise.
QImage& ReuseSurface(QImage& cache, int width, int height);
