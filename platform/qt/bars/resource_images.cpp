#include "platform/qt/bars/resource_images.h"

#include "platform/core/bmp.h"

#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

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

namespace {

// One image of an .ico file as its directory lists it: the size and where the reader finds it.
struct IcoEntry {
    QSize size;
    int index = 0;
};

// The sizes the directory of an .ico file lists, in file order; of two images of one size the
// later one counts (it has more colours in our files). Empty when the bytes are no icon file.
std::vector<IcoEntry> ReadIcoDirectory(std::span<const std::uint8_t> ico) {
    if (ico.size() < 6 || ico[0] != 0 || ico[1] != 0 || ico[2] != 1 || ico[3] != 0) return {};
    const std::size_t count = ico[4] | static_cast<std::size_t>(ico[5]) << 8;
    if (ico.size() < 6 + 16 * count) return {};
    std::vector<IcoEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = ico.data() + 6 + 16 * i;
        // A width or height of 0 stands for 256.
        const QSize size(at[0] ? at[0] : 256, at[1] ? at[1] : 256);
        const auto same = std::find_if(entries.begin(), entries.end(),
                                       [&](const IcoEntry& e) { return e.size == size; });
        if (same != entries.end())
            same->index = static_cast<int>(i);
        else
            entries.push_back({size, static_cast<int>(i)});
    }
    return entries;
}

std::uint32_t Le32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 |
           static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Image index of an .ico file read with the strict bitmap reader: the colour bitmap is given a
// file header of its own, then the AND mask that follows it makes its pixels transparent. Null
// for what this does not read (an image stored as PNG, say), which Qt's reader then takes. Qt's
// reader would do the same work, but it merges the mask through a conversion to grey that
// fetches the sRGB curves, and with them 300 kB of the maths library's code and tables.
QImage DecodeIcoBitmap(std::span<const std::uint8_t> ico, int index) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(index);
    if (entry + 16 > ico.size()) return {};
    const std::size_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
    if (offset > ico.size() || bytes > ico.size() - offset || bytes < 40) return {};
    const std::span<const std::uint8_t> dib = ico.subspan(offset, bytes);
    const auto width = static_cast<std::int32_t>(Le32(dib, 4));
    const auto doubled = static_cast<std::int32_t>(Le32(dib, 8));
    const int bpp = dib[14] | dib[15] << 8;
    if (Le32(dib, 0) != 40 || Le32(dib, 16) != 0 || width <= 0 || width > 256 || doubled <= 0 ||
        doubled > 512 || doubled % 2 != 0)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};
    const int height = doubled / 2;
    std::size_t colours = bpp <= 8 ? Le32(dib, 32) : 0;
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = std::size_t{1} << bpp;
    const std::size_t pixelsAt = 40 + 4 * colours;
    const std::size_t colourStride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t maskAt = pixelsAt + colourStride * height;
    if (maskAt + maskStride * height > dib.size()) return {};

    // The colour bitmap as a file of its own: the height is its own, not doubled.
    constexpr std::size_t kFileHeader = 14;
    std::vector<std::uint8_t> file(kFileHeader + maskAt);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, static_cast<std::uint32_t>(kFileHeader + pixelsAt));
    std::copy(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(maskAt),
              file.begin() + kFileHeader);
    put32(kFileHeader + 8, static_cast<std::uint32_t>(height));
    put32(kFileHeader + 20, static_cast<std::uint32_t>(colourStride * height));
    put32(kFileHeader + 32, static_cast<std::uint32_t>(colours));
    BmpImage bmp;
    if (ReadBmp(file, bmp) != BmpError::None) return {};
    QImage image = QtImageFromBmp(bmp);
    if (image.isNull()) return {};

    // A 32-bit image with an alpha channel of its own needs no mask.
    if (bpp == 32 && std::any_of(bmp.pixels.begin(), bmp.pixels.end(),
                                 [](std::uint32_t p) { return (p >> 24) != 0xFF; }))
        return image;
    for (int y = 0; y < height; ++y) {
        // Bottom row first, one bit a pixel, set where the image is transparent.
        const std::uint8_t* mask =
            dib.data() + maskAt + maskStride * static_cast<std::size_t>(height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (mask[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
    }
    return image;
}

int Area(const QSize& size) {
    return size.width() * size.height();
}

// The application's icon, decoded only when a size of it is asked for and not kept: the window
// system gets every size once, when the window is made, and a dialog asks for one. Kept decoded,
// the six sizes up to 256 pixels would hold 360 kB of pixels for the program's whole life. It
// answers as an icon of added pixmaps would: the smallest image at least as large as the size
// asked for, or else the largest, scaled down smoothly to fit, never up.
class IcoIconEngine : public QIconEngine {
  public:
    IcoIconEngine(std::span<const std::uint8_t> ico, std::vector<IcoEntry> entries)
        : m_ico(ico), m_entries(std::move(entries)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const IcoEntry* entry = BestFor(size);
        if (!entry) return {};
        QImage image = Decode(entry->index);
        if (image.isNull()) return {};
        const QSize fitted = Fitted(image.size(), size);
        if (fitted != image.size()) {
            // Scaled as a pixmap is, premultiplied: no colour of a clear pixel leaks out.
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return QtIconPixmapInMode(QPixmap::fromImage(std::move(image)), mode);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const IcoEntry* entry = BestFor(size);
        return entry ? Fitted(entry->size, size) : QSize();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const IcoEntry& e : m_entries)
            sizes.append(e.size);
        return sizes;
    }
    bool isNull() override { return m_entries.empty(); }
    QIconEngine* clone() const override { return new IcoIconEngine(m_ico, m_entries); }
    QString key() const override { return QStringLiteral("tolvan-ico"); }

  private:
    const IcoEntry* BestFor(const QSize& size) const {
        const IcoEntry* best = nullptr;
        const int want = Area(size);
        for (const IcoEntry& e : m_entries) {
            if (!best) {
                best = &e;
                continue;
            }
            const int a = Area(e.size), b = Area(best->size);
            // Of two large enough the smaller; of two too small the larger.
            if ((a >= want && (b < want || a < b)) || (a < want && b < want && a > b)) best = &e;
        }
        return best;
    }
    static QSize Fitted(const QSize& image, const QSize& size) {
        if (image.width() <= size.width() && image.height() <= size.height()) return image;
        return image.scaled(size, Qt::KeepAspectRatio);
    }
    QImage Decode(int index) const {
        if (QImage image = DecodeIcoBitmap(m_ico, index); !image.isNull()) return image;
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(m_ico.data()),
                                                  static_cast<qsizetype>(m_ico.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        if (index > 0 && !reader.jumpToImage(index)) return {};
        return reader.read();
    }

    std::span<const std::uint8_t> m_ico;
    std::vector<IcoEntry> m_entries;
};

} // namespace

QIcon QtLoadIconResource(UINT id) {
    if (!g_sources.icon) return {};
    const std::span<const std::uint8_t> bytes = g_sources.icon(id);
    std::vector<IcoEntry> entries = ReadIcoDirectory(bytes);
    if (entries.empty()) return {};
    // The bytes are the program's own resource and live as long as it does.
    return QIcon(new IcoIconEngine(bytes, std::move(entries)));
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

QPixmap QtIconPixmapInMode(QPixmap pixmap, QIcon::Mode mode) {
    if (mode != QIcon::Normal) {
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        if (const QStyle* style = QApplication::style())
            pixmap = style->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
}
