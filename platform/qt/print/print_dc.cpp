/*
 * Maps GDI-style drawing calls onto a QPainter, with coordinates and sizes in device pixels. A
 * context either borrows a painter, which may be null if it is just to measure and report
 * capabilities, or owns a white image made by CreateCompatibleSurface, which BitBlt can copy to
 * another context. The selected font and the two colours are kept here and handed to the painter
 * when text is drawn, so measuring works without a painter.
 */
#include "platform/qt/print/print_dc.h"

#include "platform/qt/qt_font.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QString TextOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An inch is 0.0254 m: 600 dpi gives 23622 dots per metre, which Qt rounds back to 600 dpi.
int DotsPerMeter(int dpi) {
    return static_cast<int>(std::lround(dpi / 0.0254));
}

} // namespace

// The metrics device is kept by pointer for measuring text, so it must outlive this context.
QtPrintDC::QtPrintDC(QPainter* painter, const QPaintDevice& metrics)
    : m_painter(painter), m_device(&metrics), m_dpiX(metrics.logicalDpiX()),
      m_dpiY(metrics.logicalDpiY()), m_width(metrics.width()), m_height(metrics.height()),
      m_default(painter ? painter->font() : QGuiApplication::font()), m_current(m_default) {
    if (m_painter) {
        m_painter->setFont(m_default);
        m_painter->setPen(ColorOf(m_fg));
    }
}

// The metrics supply just the resolution; size and text measuring come from the image itself.
// m_image is declared first in the class, so it is already set when the later members read it.
QtPrintDC::QtPrintDC(std::unique_ptr<QImage> image, const QPaintDevice& metrics)
    : m_image(std::move(image)), m_painter(nullptr), m_device(m_image.get()),
      m_dpiX(metrics.logicalDpiX()), m_dpiY(metrics.logicalDpiY()), m_width(m_image->width()),
      m_height(m_image->height()), m_default(QGuiApplication::font()), m_current(m_default) {
    // The resolution has to be set before the painter starts, because the painter's font, taken as
    // the default below, is sized for the device it begins on.
    m_image->setDotsPerMeterX(DotsPerMeter(m_dpiX));
    m_image->setDotsPerMeterY(DotsPerMeter(m_dpiY));
    m_image->fill(Qt::white);
    m_ownPainter = std::make_unique<QPainter>(m_image.get());
    m_painter = m_ownPainter.get();
    m_default = m_painter->font();
    m_current = m_default;
}

QtPrintDC::~QtPrintDC() {
    // A painter has to finish before its image is destroyed. A borrowed painter is left active for
    // its owner.
    if (m_ownPainter) m_ownPainter->end();
}

const CFont* QtPrintDC::SelectObject(const CFont* font) {
    const CFont* old = m_selected;
    m_selected = font;
    if (font && font->IsCreated()) {
        const LOGFONT& lf = font->LogFont();
        // The size is then set here: heights 40 and -40 both give 40 pixels, and 0 takes the
        // default font's point size, or 9 if that font is sized in pixels.
        m_current = QtFontForRequest(lf);
        // Heights are in the printer's pixels, as everything else on the page.
        if (lf.lfHeight != 0)
            m_current.setPixelSize(std::max(1, std::abs(lf.lfHeight)));
        else
            m_current.setPointSizeF(m_default.pointSizeF() > 0 ? m_default.pointSizeF() : 9.0);
    } else {
        m_current = m_default;
    }
    if (m_painter) m_painter->setFont(m_current);
    return old;
}

// Uses the same metrics as TextOut, so the result is exactly the cell that TextOut fills. Empty
// text has width 0 but still a line's height.
CSize QtPrintDC::GetTextExtent(std::string_view text) {
    const QFontMetrics m(m_current, const_cast<QPaintDevice*>(m_device));
    return {m.horizontalAdvance(TextOf(text)), m.height()};
}

COLORREF QtPrintDC::SetTextColor(COLORREF color) {
    const COLORREF old = m_fg;
    m_fg = color;
    return old;
}

COLORREF QtPrintDC::SetBkColor(COLORREF color) {
    const COLORREF old = m_bg;
    m_bg = color;
    return old;
}

BOOL QtPrintDC::TextOut(int x, int y, std::string_view text) {
    if (!m_painter) return FALSE;
    const QString s = TextOf(text);
    const QFontMetrics m(m_current, const_cast<QPaintDevice*>(m_device));
    // The point is the top left of the text's cell, which is filled with the background.
    m_painter->fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ColorOf(m_bg));
    m_painter->setFont(m_current);
    m_painter->setPen(ColorOf(m_fg));
    // Qt draws from the baseline: with y = 100 and an ascent of 40, the text is placed at 140.
    m_painter->drawText(x, y + m.ascent(), s);
    return TRUE;
}

void QtPrintDC::FillSolidRect(const CRect& rect, COLORREF color) {
    // The colour stays as the background colour, so a TextOut that follows fills its cell with it,
    // even if no painter is there to fill the rectangle.
    m_bg = color;
    if (m_painter)
        m_painter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                            ColorOf(color));
}

int QtPrintDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    case HORZRES:
        return m_width;
    case VERTRES:
        return m_height;
    default:
        return 0;
    }
}

std::unique_ptr<CDC> QtPrintDC::CreateCompatibleSurface(int width, int height) {
    // A QImage with a zero side is null and cannot be painted on, so each side is at least 1.
    auto image =
        std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    return std::unique_ptr<CDC>(new QtPrintDC(std::move(image), *m_device));
}

BOOL QtPrintDC::BitBlt(int x, int y, int width, int height, CDC& source, int sx, int sy, UINT) {
    auto* src = dynamic_cast<QtPrintDC*>(&source);
    // The source must own an image; a context on a borrowed painter has no pixels to read back.
    if (!m_painter || !src || !src->m_image) return FALSE;
    // Source and target rectangles have the same size, so pixels are copied unscaled, whatever
    // raster operation is passed.
    m_painter->drawImage(QRect(x, y, width, height), *src->m_image, QRect(sx, sy, width, height));
    return TRUE;
}
