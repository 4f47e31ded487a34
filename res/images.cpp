/*
 * Turns resource ids and pixel sizes into file names and returns the bytes ResourceFileBytes has
 * for them. An id means something only within its kind: 128 gives toolbar128.bmp as a toolbar but
 * tolvan.ico as an icon.
 */
#include "res/images.h"

#include "res/resource_ids.h"

std::span<const std::uint8_t> ResourceToolbarBitmap(UINT id) {
    if (id == IDR_MAINFRAME) return ResourceFileBytes("toolbar128.bmp");
    if (id == IDR_MAINFRAME_256) return ResourceFileBytes("toolbar129.bmp");
    return {};
}

std::span<const std::uint8_t> ResourceIcon(UINT id) {
    if (id == IDR_MAINFRAME) return ResourceFileBytes("tolvan.ico");
    if (id == IDR_tolvanTYPE) return ResourceFileBytes("doc130.ico");
    return {};
}

// The size must match exactly, and 64, 128 and 256 are known too; 24 gives an empty span, not the
// nearest picture.
std::span<const std::uint8_t> ResourceAppIconPng(int size) {
    switch (size) {
    case 16:
        return ResourceFileBytes("icons/tolvan-16.png");
    case 32:
        return ResourceFileBytes("icons/tolvan-32.png");
    case 48:
        return ResourceFileBytes("icons/tolvan-48.png");
    case 64:
        return ResourceFileBytes("icons/tolvan-64.png");
    case 128:
        return ResourceFileBytes("icons/tolvan-128.png");
    case 256:
        return ResourceFileBytes("icons/tolvan-256.png");
    default:
        return {};
    }
}
