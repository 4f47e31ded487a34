#include "platform/qt/bars/resource_images.h"

#include "platform/core/bmp.h"

#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

namespace {
QtImageSources g_sources;
} // namespace

void QtSetImageSources(const QtImageSources& sources) {
    g_sources = sources;
}

QImage QtImageFromBmp(const BmpImage& bmp) {
    if (bmp.width <= 0 || bmp.height <= 0) return {};
    QImage image(bmp.width, bmp.height, QImage::Format_ARGB32);
    for (int y = 0; y < bmp.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bmp.width; ++x)
            line[x] = bmp.Argb(x, y);
    }
    return image;
}

QImage QtLoadBitmapResource(UINT id) {
    if (!g_sources.bitmap) return {};
    const std::span<const std::uint8_t> bytes = g_sources.bitmap(id);
    if (bytes.empty()) return {};
    BmpImage bmp;
    if (ReadBmp(bytes, bmp) != BmpError::None) return {};
    return QtImageFromBmp(bmp);
}

QIcon QtLoadIconResource(UINT id) {
    if (!g_sources.icon) return {};
    const std::span<const std::uint8_t> bytes = g_sources.icon(id);
    if (bytes.empty()) return {};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (int i = 0, n = std::max(reader.imageCount(), 1); i < n; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QImage QtMaskToolbarBackground(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb grey = qRgb(192, 192, 192);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (grey & 0x00FFFFFF)) line[x] = 0;
    }
    return out;
}
