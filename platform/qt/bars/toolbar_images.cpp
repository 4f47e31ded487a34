/*
 * Cuts one wide bitmap into equally sized button images, stored by position. Load turns a file
 * into an image and hands it to LoadImage, which masks the background and slices; the size must be
 * set beforehand.
 */
#include "platform/qt/bars/toolbar_images.h"

#include "platform/core/bmp.h"
#include "platform/qt/bars/resource_images.h"

#include <algorithm>

BOOL CMFCToolBarImages::Load(const std::string& path) {
    m_images.clear();
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    BmpImage bmp;
    BmpLimits limits;
    limits.maxFileBytes = 819200;
    if (ReadBmpFile(native, bmp, limits) != BmpError::None) return FALSE;
    return LoadImage(QtImageFromBmp(bmp));
}

BOOL CMFCToolBarImages::LoadImage(const QImage& strip) {
    m_images.clear();
    if (strip.isNull() || m_size.cx <= 0 || m_size.cy <= 0 || strip.height() < m_size.cy)
        return FALSE;
    const QImage masked = QtMaskToolbarBackground(strip);
    // Only whole cells are kept: a strip 40 wide with 16-wide cells gives images at 0 and 16, and
    // the last 8 columns are dropped.
    for (int x = 0; x + m_size.cx <= masked.width(); x += m_size.cx)
        m_images.push_back(masked.copy(x, 0, m_size.cx, m_size.cy));
    return IsValid();
}

QImage CMFCToolBarImages::GetImage(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_images[static_cast<std::size_t>(index)];
}
