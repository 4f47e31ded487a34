// The toolbar bitmaps and icons, built into the program so that it needs no files beside it.
// The bytes are those of the files of the same names under res/ (written by
// res/tools/make_images.py).
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a file under res/ by its name ("toolbar129.bmp", "icons/tolvan-32.png"), or an
// empty span when there is no such file.
std::span<const std::uint8_t> ResourceFileBytes(std::string_view name);

// The names ResourceFileBytes knows.
std::vector<std::string_view> ResourceFileNames();

// The toolbar bitmap of toolbar resource 128 or 129, as a .bmp file; empty for other ids.
std::span<const std::uint8_t> ResourceToolbarBitmap(UINT id);

// Icon group 128 or 130 as an .ico file; empty for other ids.
std::span<const std::uint8_t> ResourceIcon(UINT id);

// The PNG of the application icon at 16, 32 or 48 pixels; empty for other sizes.
std::span<const std::uint8_t> ResourceAppIconPng(int size);
