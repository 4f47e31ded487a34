// Bitmaps and icons by resource id. The shell holds them as the bytes of .bmp and .ico files
// and says where to find them; the bars, the frame and the dialogs take them from here as Qt
// images.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <span>

#include <QIcon>

class QImage;
class QPixmap;
struct BmpImage;

struct QtImageSources {
    std::span<const std::uint8_t> (*bitmap)(UINT id) = nullptr; // a .bmp file, or empty
    std::span<const std::uint8_t> (*icon)(UINT id) = nullptr;   // an .ico file, or empty
};

void QtSetImageSources(const QtImageSources& sources);

// The decoded bitmap as ARGB32; a null image when there is none or it cannot be read.
QImage QtImageFromBmp(const BmpImage& bmp);
QImage QtLoadBitmapResource(UINT id);

// The icon group as an icon of every size it holds, each decoded when it is asked for (the bytes
// are read again then, so they must last as long as the program); an empty icon when there is
// none.
QIcon QtLoadIconResource(UINT id);

// An icon engine's image in the given mode: as it is for Normal, otherwise as the style draws
// disabled, active or selected icons.
QPixmap QtIconPixmapInMode(QPixmap pixmap, QIcon::Mode mode);

// The toolbar colour that stands for "no image here": light grey, 192, 192, 192.
QImage QtMaskToolbarBackground(const QImage& image);
