#!/usr/bin/env python3
"""Draws tolvan's toolbar bitmaps and icons and writes them into res/.

Run it from anywhere: python3 res/tools/make_images.py [--preview DIR]

It writes
  res/toolbar128.bmp      eight 16x15 buttons, 4 bits per pixel, 16-colour palette
  res/toolbar129.bmp      the same buttons, 24 bits per pixel, shaded
  res/tolvan.ico          the application icon: 16, 32, 48, 64, 128 and 256 pixels, 16 colours
  res/icons/tolvan-N.png  the same icon as PNG (N = 16, 32, 48, 64, 128, 256) for the desktop
                          and Qt; 64, 128 and 256 are the 32-pixel drawing with every pixel
                          repeated, so they stay as sharp on a screen scaled by 2 or more
  res/doc130.ico          the document icon: 32 and 16 pixels at 16 and 256 colours
  res/images_data.cpp     every file above as bytes, so the program needs no files at run time

With --preview DIR it also writes enlarged PNGs of everything into DIR for checking by eye.
Only the Python standard library is used. The build does not run this script: its outputs are
committed.
"""

import argparse
import os
import struct
import sys
import zlib

RES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# The sixteen colours of the classic 4-bit palette, in their usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BACKGROUND = (192, 192, 192)

# Drawing letters: each maps to a 4-bit palette index and to a 24-bit colour, which may be a
# vertical gradient (top colour, bottom colour) across the 15 rows of a button.
INK = {
    ".": (7, BACKGROUND),
    "K": (0, (0, 0, 0)),
    "W": (15, ((255, 255, 255), (236, 236, 240))),
    "L": (15, ((244, 244, 248), (214, 214, 222))),   # a page's shaded fold
    "g": (8, (128, 128, 128)),
    "d": (8, (96, 96, 104)),                          # deep shadow
    "S": (7, ((232, 232, 236), (168, 168, 176))),     # metal and plastic
    "y": (3, ((214, 160, 40), (150, 104, 16))),       # back of the folder
    "Y": (11, ((255, 244, 156), (240, 196, 52))),     # front of the folder
    "b": (4, ((40, 72, 176), (16, 32, 112))),         # diskette body, text lines
    "B": (12, ((96, 136, 232), (56, 96, 208))),       # diskette highlight
    "r": (1, ((168, 96, 40), (112, 56, 16))),         # clipboard board
    "R": (9, (220, 32, 32)),
    "G": (10, (32, 200, 48)),
    "n": (4, (0, 0, 128)),                            # flat navy, for the question mark
}

W, H = 16, 15

# --- the eight buttons, in toolbar order ------------------------------------------------------

NEW = [
    "................",
    "..KKKKKKKK......",
    "..KWWWWWWKK.....",
    "..KWWWWWWKLK....",
    "..KWWWWWWKLLK...",
    "..KWWWWWWKKKKK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KKKKKKKKKKKK..",
    "................",
]

OPEN = [
    "................",
    "................",
    "................",
    ".KKKK...........",
    "KYYYYK..........",
    "KYyyyKKKKKKK....",
    "KYyyyyyyyyyK....",
    "KYyyKKKKKKKKKKKK",
    "KYyKYYYYYYYYYYK.",
    "KYKYYYYYYYYYYK..",
    "KKYYYYYYYYYYK...",
    "KKKKKKKKKKKK....",
    "................",
    "................",
    "................",
]

SAVE = [
    "................",
    ".KKKKKKKKKKKKKK.",
    ".KbbKSSSKKSKbbK.",
    ".KbbKSSSKKSKbbK.",
    ".KbbKSSSKKSKbbK.",
    ".KbbKSSSSSSKbbK.",
    ".KbbbKKKKKKbbbK.",
    ".KbbbbbbbbbbbbK.",
    ".KbKKKKKKKKKKbK.",
    ".KbKWWWWWWWWKbK.",
    ".KbKWggggggWKbK.",
    ".KbKWWWWWWWWKbK.",
    ".KbKWggggggWKbK.",
    ".KKKWWWWWWWWKKK.",
    "................",
]

FILL_FF = [
    "................",
    "................",
    "..KKKKK..KKKKK..",
    "..KKKKK..KKKKK..",
    "..KK.....KK.....",
    "..KK.....KK.....",
    "..KKKK...KKKK...",
    "..KKKK...KKKK...",
    "..KK.....KK.....",
    "..KK.....KK.....",
    "..KK.....KK.....",
    "..KK.....KK.....",
    "..KK.....KK.....",
    "................",
    "................",
]

# A page with lines of text, 9 by 10, pasted twice for Copy and once for Paste.
SMALL_PAGE = [
    "KKKKKK...",
    "KWWWWKK..",
    "KWbbWKLK.",
    "KWWWWKKKK",
    "KWbbbbbWK",
    "KWWWWWWWK",
    "KWbbbbbWK",
    "KWWWWWWWK",
    "KWbbbbWWK",
    "KKKKKKKKK",
]

PASTE_BOARD = [
    "................",
    ".....KKKK.......",
    "..KKKKSSKKKK....",
    ".KrrKSSSSKrrK...",
    ".KrKKKKKKKKrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KrrrrrrrrrrK...",
    ".KKKKKKKKKKKK...",
    "................",
]

PRINT = [
    "................",
    "....KKKKKKK.....",
    "....KWWWWWKK....",
    "....KWggWWKLK...",
    "....KWWWWWKKK...",
    "..KKKWggggWKKK..",
    ".KSSSSSSSSSSSSK.",
    ".KSSSSSSSSSSSSK.",
    ".KSSSSSSSSSGGSK.",
    ".KggggggggggggK.",
    ".KgKKKKKKKKKKgK.",
    ".KgKWWWWWWWWKgK.",
    "..KKWggggggWKK..",
    "....KWWWWWWK....",
    "....KKKKKKKK....",
]

ABOUT = [
    "................",
    "................",
    ".....nnnnn......",
    "....nnnnnnn.....",
    "....nn...nn.....",
    ".........nn.....",
    "........nnn.....",
    ".......nnn......",
    "......nnn.......",
    "......nn........",
    "......nn........",
    "................",
    "......nn........",
    "......nn........",
    "................",
]


def paste(grid, sprite, x0, y0):
    rows = [list(r) for r in grid]
    for y, line in enumerate(sprite):
        for x, ch in enumerate(line):
            if ch != ".":
                rows[y0 + y][x0 + x] = ch
    return ["".join(r) for r in rows]


BLANK = ["." * W for _ in range(H)]
COPY = paste(paste(BLANK, SMALL_PAGE, 1, 1), SMALL_PAGE, 6, 4)
PASTE = paste(PASTE_BOARD, SMALL_PAGE, 6, 5)

BUTTONS = [NEW, OPEN, SAVE, FILL_FF, COPY, PASTE, PRINT, ABOUT]


def check_grid(grid, w, h, name):
    if len(grid) != h or any(len(r) != w for r in grid):
        sys.exit(f"{name}: the grid is not {w}x{h}")
    for r in grid:
        for ch in r:
            if ch not in INK:
                sys.exit(f"{name}: unknown letter {ch!r}")


def shade(letter, y, rows):
    colour = INK[letter][1]
    if isinstance(colour[0], int):
        return colour
    top, bottom = colour
    t = y / (rows - 1) if rows > 1 else 0.0
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def strip_pixels(deep):
    """The 128x15 strip as rows of 4-bit indices or of (r, g, b), top row first."""
    out = []
    for y in range(H):
        row = []
        for grid in BUTTONS:
            for ch in grid[y]:
                row.append(shade(ch, y, H) if deep else INK[ch][0])
        out.append(row)
    return out


# --- file writers -----------------------------------------------------------------------------


def dib_rows(rows, bpp, palette_index=None):
    """Bottom-up DIB rows, each padded to 4 bytes."""
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bpp == 1 or bpp == 4 or bpp == 8:
            per = 8 // bpp
            for i in range(0, len(row), per):
                byte = 0
                for j in range(per):
                    v = row[i + j] if i + j < len(row) else 0
                    byte |= (v & ((1 << bpp) - 1)) << (8 - bpp * (j + 1))
                line.append(byte)
        elif bpp == 24:
            for r, g, b in row:
                line += bytes((b, g, r))
        elif bpp == 32:
            for r, g, b, a in row:
                line += bytes((b, g, r, a))
        while len(line) % 4:
            line.append(0)
        data += line
    return bytes(data)


def info_header(w, h, bpp, image_bytes, colours):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, image_bytes, 2835, 2835, colours, 0)


def palette_bytes(palette):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in palette)


def bmp_file(rows, bpp, palette=None):
    h = len(rows)
    w = len(rows[0])
    pixels = dib_rows(rows, bpp)
    pal = palette_bytes(palette) if palette else b""
    offset = 14 + 40 + len(pal)
    size = offset + len(pixels)
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, offset)
    colours = len(palette) if palette else 0
    return header + info_header(w, h, bpp, len(pixels), colours) + pal + pixels


def ico_file(images):
    """images: list of (indices rows, palette, bpp, mask rows); mask 1 = transparent."""
    count = len(images)
    directory = struct.pack("<HHH", 0, 1, count)
    blobs = []
    for rows, palette, bpp, mask in images:
        h = len(rows)
        w = len(rows[0])
        xor = dib_rows(rows, bpp)
        andm = dib_rows(mask, 1)
        pal = palette_bytes(palette)
        hdr = info_header(w, h * 2, bpp, len(xor) + len(andm), 0)
        blobs.append((w, h, bpp, len(palette), hdr + pal + xor + andm))
    offset = 6 + 16 * count
    entries = b""
    for w, h, bpp, ncol, blob in blobs:
        entries += struct.pack(
            "<BBBBHHII", w % 256, h % 256, ncol if ncol < 256 else 0, 0, 1, bpp, len(blob), offset
        )
        offset += len(blob)
    return directory + entries + b"".join(b[4] for b in blobs)


def png_file(rgba_rows):
    h = len(rgba_rows)
    w = len(rgba_rows[0])
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, body):
        return (
            struct.pack(">I", len(body))
            + kind
            + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        )

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", ihdr)
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


# --- the icons --------------------------------------------------------------------------------

# Icon letters: 4-bit index, and "." for transparent.
ICON_INK = {
    ".": None,
    "K": 0,
    "d": 8,
    "g": 8,
    "S": 7,
    "W": 15,
    "Y": 11,
    "b": 4,
    "B": 12,
    "R": 9,
    "c": 6,
    "C": 14,
    "G": 10,
}

FONT_3x5 = {
    "H": ["X.X", "X.X", "XXX", "X.X", "X.X"],
    "E": ["XXX", "X..", "XX.", "X..", "XXX"],
    "X": ["X.X", "X.X", ".X.", "X.X", "X.X"],
}

FONT_5x7 = {
    "H": ["XX.XX", "XX.XX", "XX.XX", "XXXXX", "XX.XX", "XX.XX", "XX.XX"],
    "E": ["XXXXX", "XX...", "XX...", "XXXX.", "XX...", "XX...", "XXXXX"],
    "X": ["XX.XX", "XX.XX", ".XXX.", ".XXX.", ".XXX.", "XX.XX", "XX.XX"],
}


def canvas(size):
    return [["."] * size for _ in range(size)]


def fill(c, x0, y0, x1, y1, ch):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            c[y][x] = ch


def text(c, x0, y0, word, font, ch, gap):
    x = x0
    for letter in word:
        glyph = font[letter]
        for dy, line in enumerate(glyph):
            for dx, bit in enumerate(line):
                if bit == "X":
                    c[y0 + dy][x + dx] = ch
        x += len(glyph[0]) + gap


def chip_icon(size):
    """A DIP chip labelled HEX: pins on both long sides, a notch and a pin-1 mark."""
    c = canvas(size)
    if size == 16:
        bx0, by0, bx1, by1 = 3, 0, 12, 14
        pin_rows = [(2 + 2 * k, 2 + 2 * k) for k in range(6)]
        pin_len = 3
    elif size == 32:
        bx0, by0, bx1, by1 = 8, 1, 23, 30
        pin_rows = [(3 + 4 * k, 5 + 4 * k) for k in range(7)]
        pin_len = 6
    else:
        bx0, by0, bx1, by1 = 12, 1, 35, 46
        pin_rows = [(4 + 6 * k, 7 + 6 * k) for k in range(7)]
        pin_len = 8
    # Pins: metal outlined in black so that they stand out on any background; on the small
    # icon they are single dark lines.
    for top, bottom in pin_rows:
        for side in (0, 1):
            xs = range(bx0 - pin_len, bx0) if side == 0 else range(bx1 + 1, bx1 + 1 + pin_len)
            tip = bx0 - pin_len if side == 0 else bx1 + pin_len
            for y in range(top, bottom + 1):
                for x in xs:
                    if size == 16:
                        c[y][x] = "g"
                    elif y == top or y == bottom or x == tip:
                        c[y][x] = "K"
                    elif y == top + 1 and bottom - top > 2:
                        c[y][x] = "W"
                    else:
                        c[y][x] = "S"
    # Body: black with a dark grey bevel along the top and left.
    fill(c, bx0, by0, bx1, by1, "K")
    if size > 16:
        for x in range(bx0 + 1, bx1):
            c[by0 + 1][x] = "d"
        for y in range(by0 + 1, by1):
            c[y][bx0 + 1] = "d"
    # Notch at the top centre and the pin-1 mark.
    mid = (bx0 + bx1) // 2
    if size == 16:
        c[by0][mid] = c[by0][mid + 1] = "."
        c[by0 + 2][bx0 + 1] = "W"
    elif size == 32:
        for x in range(mid - 1, mid + 3):
            c[by0][x] = "."
        c[by0 + 1][mid] = c[by0 + 1][mid + 1] = "."
        fill(c, bx0 + 3, by0 + 3, bx0 + 4, by0 + 4, "W")
    else:
        for x in range(mid - 2, mid + 4):
            c[by0][x] = "."
        for x in range(mid - 1, mid + 3):
            c[by0 + 1][x] = "."
        c[by0 + 2][mid] = c[by0 + 2][mid + 1] = "."
        fill(c, bx0 + 4, by0 + 5, bx0 + 6, by0 + 7, "W")
        c[by0 + 5][bx0 + 4] = c[by0 + 7][bx0 + 6] = "S"
        c[by0 + 5][bx0 + 6] = c[by0 + 7][bx0 + 4] = "S"
    # The label.
    if size == 16:
        # Too small for letters: rows of bright bytes.
        for y in (5, 8, 11):
            for x in (bx0 + 2, bx0 + 3, bx0 + 5, bx0 + 6):
                c[y][x] = "C"
    elif size == 32:
        width = 3 * 3 + 2 * 1
        x0 = bx0 + (bx1 - bx0 + 1 - width + 1) // 2
        text(c, x0, 13, "HEX", FONT_3x5, "Y", 1)
        for x in range(x0, x0 + width):
            if (x - x0) % 4 != 3:
                c[20][x] = "C"
    else:
        width = 3 * 5 + 2 * 2
        x0 = bx0 + (bx1 - bx0 + 1 - width + 1) // 2
        text(c, x0, 19, "HEX", FONT_5x7, "Y", 2)
        for x in range(x0, x0 + width):
            if (x - x0) % 5 != 4:
                c[29][x] = c[30][x] = "C"
    return ["".join(r) for r in c]


def doc_icon(size):
    """A page with a folded corner holding lines of Intel HEX: a red colon, then blue bytes."""
    c = canvas(size)
    if size == 32:
        x0, y0, x1, y1, fold = 5, 1, 26, 30, 7
    else:
        x0, y0, x1, y1, fold = 2, 0, 13, 15, 4
    fill(c, x0, y0, x1, y1, "W")
    for x in range(x0, x1 + 1):
        c[y0][x] = c[y1][x] = "K"
    for y in range(y0, y1 + 1):
        c[y][x0] = c[y][x1] = "K"
    # The fold: cut the corner off, then draw the folded flap.
    fx = x1 - fold
    for d in range(fold + 1):
        for x in range(fx + d + 1, x1 + 1):
            c[y0 + d][x] = "."
        c[y0 + d][fx + d] = "K"
    for y in range(y0, y0 + fold + 1):
        c[y][fx] = "K"
    for x in range(fx, x1 + 1):
        c[y0 + fold][x] = "K"
    for d in range(1, fold):
        for x in range(fx + 1, fx + d):
            c[y0 + d][x] = "S"
    # Hex lines.
    if size == 32:
        lines = range(y0 + fold + 3, y1 - 2, 3)
        lengths = [14, 14, 14, 10, 14, 14, 6]
    else:
        lines = range(y0 + fold + 2, y1 - 1, 2)
        lengths = [8, 8, 5, 8, 3]
    for i, y in enumerate(lines):
        if y < y0 + fold + 1:
            continue
        n = lengths[i % len(lengths)]
        c[y][x0 + 2] = "R"
        for k in range(n):
            x = x0 + 4 + k
            if x >= x1 - 1:
                break
            # Bytes in pairs of digits, a gap between pairs.
            if size == 32 and k % 3 == 2:
                continue
            c[y][x] = "b"
    # The first rows of text sit beside the fold on the large page.
    if size == 32:
        for y in range(y0 + 3, y0 + fold, 3):
            c[y][x0 + 2] = "R"
            for k in range(fx - x0 - 5):
                if k % 3 != 2:
                    c[y][x0 + 4 + k] = "b"
    return ["".join(r) for r in c]


def icon_image(grid, deep):
    """(indices, palette, bpp, mask) for one icon image."""
    if not deep:
        rows = [[ICON_INK[ch] if ICON_INK[ch] is not None else 0 for ch in r] for r in grid]
        palette = VGA
        bpp = 4
    else:
        # 256 colours: the 4-bit drawing with a shaded page and softer lines.
        size = len(grid)
        colours = []
        index = {}

        def pick(rgb):
            if rgb not in index:
                index[rgb] = len(colours)
                colours.append(rgb)
            return index[rgb]

        pick((0, 0, 0))
        rows = []
        for y, r in enumerate(grid):
            t = y / (size - 1)
            row = []
            for ch in r:
                if ch == ".":
                    row.append(0)
                elif ch == "W":
                    v = round(255 - 30 * t)
                    row.append(pick((v, v, min(255, v + 6))))
                elif ch == "S":
                    row.append(pick((200, 204, 212)))
                elif ch == "b":
                    row.append(pick((32, 72, round(200 - 60 * t))))
                elif ch == "R":
                    row.append(pick((208, 32, 32)))
                elif ch == "K":
                    row.append(pick((40, 40, 48)))
                else:
                    row.append(pick(VGA[ICON_INK[ch]]))
            rows.append(row)
        palette = colours + [(0, 0, 0)] * (256 - len(colours))
        bpp = 8
    mask = [[1 if ch == "." else 0 for ch in r] for r in grid]
    return rows, palette, bpp, mask


def rgba(grid):
    return [
        [(0, 0, 0, 0) if ch == "." else VGA[ICON_INK[ch]] + (255,) for ch in r] for r in grid
    ]


# --- preview ----------------------------------------------------------------------------------


def enlarge(rows, scale):
    out = []
    for row in rows:
        line = [px for px in row for _ in range(scale)]
        out += [list(line) for _ in range(scale)]
    return out


def with_alpha(rows):
    return [[(px[0], px[1], px[2], 255) if len(px) == 3 else px for px in r] for r in rows]


def on_background(grid, bg=(0, 128, 128)):
    return [[bg + (255,) if ch == "." else VGA[ICON_INK[ch]] + (255,) for ch in r] for r in grid]


def side_by_side(images, bg=(0, 128, 128), gap=4):
    height = max(len(i) for i in images)
    out = [[bg + (255,)] * gap for _ in range(height)]
    for img in images:
        for y in range(height):
            row = img[y] if y < len(img) else [bg + (255,)] * len(img[0])
            out[y] = out[y] + list(row) + [bg + (255,)] * gap
    return out


# --- the C++ byte tables ----------------------------------------------------------------------


def cpp_table(files):
    out = [
        "// Written by res/tools/make_images.py from the images it draws; do not edit by hand.",
        '#include "res/images.h"',
        "",
        "#include <array>",
        "",
        "namespace {",
        "",
        "// clang-format off",
        "",
    ]
    names = []
    for i, (name, data) in enumerate(files):
        var = f"kFile{i}"
        names.append((name, var, len(data)))
        out.append(f"// {name}")
        out.append(f"constexpr std::array<std::uint8_t, {len(data)}> {var}{{")
        for k in range(0, len(data), 16):
            chunk = data[k : k + 16]
            out.append("    " + " ".join(f"0x{b:02x}," for b in chunk))
        out.append("};")
        out.append("")
    out.append("// clang-format on")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("std::span<const std::uint8_t> ResourceFileBytes(std::string_view name) {")
    for name, var, _ in names:
        out.append(f'    if (name == "{name}") return {var};')
    out.append("    return {};")
    out.append("}")
    out.append("")
    out.append("std::vector<std::string_view> ResourceFileNames() {")
    out.append("    std::vector<std::string_view> names;")
    for name, _, _ in names:
        out.append(f'    names.emplace_back("{name}");')
    out.append("    return names;")
    out.append("}")
    out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write enlarged PNGs into this folder")
    args = parser.parse_args()

    for i, grid in enumerate(BUTTONS):
        check_grid(grid, W, H, f"button {i}")

    files = []
    files.append(("toolbar128.bmp", bmp_file(strip_pixels(False), 4, VGA)))
    files.append(("toolbar129.bmp", bmp_file(strip_pixels(True), 24)))

    chips = {s: chip_icon(s) for s in (16, 32, 48)}
    # The large sizes are the 32-pixel drawing with each pixel repeated: whole multiples, never
    # smoothed.
    for s in (64, 128, 256):
        chips[s] = ["".join(ch * (s // 32) for ch in row) for row in chips[32] for _ in range(s // 32)]
    for s, g in chips.items():
        check_grid_icon(g, s)
    files.append(("tolvan.ico", ico_file([icon_image(chips[s], False) for s in sorted(chips)])))
    for s in sorted(chips):
        files.append((f"icons/tolvan-{s}.png", png_file(rgba(chips[s]))))

    docs = {s: doc_icon(s) for s in (32, 16)}
    for s, g in docs.items():
        check_grid_icon(g, s)
    files.append(
        (
            "doc130.ico",
            ico_file(
                [icon_image(docs[32], False), icon_image(docs[16], False),
                 icon_image(docs[32], True), icon_image(docs[16], True)]
            ),
        )
    )

    os.makedirs(os.path.join(RES, "icons"), exist_ok=True)
    for name, data in files:
        with open(os.path.join(RES, name), "wb") as f:
            f.write(data)
    with open(os.path.join(RES, "images_data.cpp"), "w", encoding="utf-8") as f:
        f.write(cpp_table(files))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        scale = 10
        for deep, name in ((False, "toolbar128"), (True, "toolbar129")):
            px = strip_pixels(deep)
            rgb = [[VGA[v] if not deep else v for v in r] for r in px]
            big = enlarge(with_alpha(rgb), scale)
            with open(os.path.join(args.preview, name + "-x10.png"), "wb") as f:
                f.write(png_file(big))
            real = with_alpha(rgb)
            with open(os.path.join(args.preview, name + "-x1.png"), "wb") as f:
                f.write(png_file(real))
        for bg, tag in (((0, 128, 128), "teal"), ((240, 240, 240), "light")):
            icons = [on_background(g, bg) for g in list(chips.values()) + list(docs.values())]
            with open(os.path.join(args.preview, f"icons-{tag}-x6.png"), "wb") as f:
                f.write(png_file(enlarge(side_by_side(icons, bg), 6)))
            with open(os.path.join(args.preview, f"icons-{tag}-x1.png"), "wb") as f:
                f.write(png_file(side_by_side(icons, bg)))
    return 0


def check_grid_icon(grid, size):
    if len(grid) != size or any(len(r) != size for r in grid):
        sys.exit(f"icon {size}: the grid is not {size}x{size}")


if __name__ == "__main__":
    sys.exit(main())
