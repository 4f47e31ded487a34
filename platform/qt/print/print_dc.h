// The device context of a printer page (or of a preview page, which is a printer page drawn
// into a picture). Everything is in the printer's own pixels: its resolution and printable
// area are the device capabilities, and a page starts with the painter's default font, which
// Qt sizes for the printer's resolution, so text keeps its size on paper at any resolution.
#pragma once

#include "platform/core/dc.h"

#include <QFont>

#include <memory>

class QImage;
class QPainter;
class QPaintDevice;

class QtPrintDC : public CDC {
  public:
    // painter is active on the printer, or null for a context that only answers questions
    // about the printer (the one a preview begins with); metrics is the printer itself.
    QtPrintDC(QPainter* painter, const QPaintDevice& metrics);
    ~QtPrintDC() override;
    QtPrintDC(const QtPrintDC&) = delete;
    QtPrintDC& operator=(const QtPrintDC&) = delete;

    const CFont* SelectObject(const CFont* font) override;
    CSize GetTextExtent(std::string_view text) override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    BOOL TextOut(int x, int y, std::string_view text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    int GetDeviceCaps(int index) const override;
    std::unique_ptr<CDC> CreateCompatibleSurface(int width, int height) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy,
                UINT rop) override;
    bool IsPrinting() const override { return true; }

    const QFont& CurrentFont() const { return m_current; }

  private:
    QtPrintDC(std::unique_ptr<QImage> image, const QPaintDevice& metrics);

    std::unique_ptr<QImage> m_image; // a compatible surface's own image
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter;
    const QPaintDevice* m_device; // what fonts are measured against
    int m_dpiX;
    int m_dpiY;
    int m_width;
    int m_height;
    QFont m_default;
    QFont m_current;
    const CFont* m_selected = nullptr;
    COLORREF m_fg = RGB(0, 0, 0);
    COLORREF m_bg = RGB(255, 255, 255);
};
