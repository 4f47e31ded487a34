// The glyph atlas through which text reaches an off-screen image: the printable ASCII
// characters of one font in one colour pair, each rendered with its background once and then
// copied cell by cell into the image's scanlines (qt_dc.cpp). Atlases live as long as the
// program, so a frame can remember a glyph by where it lies in one (qt_frame_memory.h).
#pragma once

#include "platform/core/dc.h"
#include "platform/qt/qt_font.h"

#include <QRgb>

#include <array>
#include <memory>

// The printable characters of one font in one colour pair, each pre-rendered with its
// background into a block of its own, advance wide and one cell high, row after row. A glyph
// is rendered the first time it is asked for: the grid uses 17 of the 95, and an atlas
// rendered whole would hold the rest for nothing.
class QtGlyphAtlas {
  public:
    static constexpr int kFirstGlyph = 32;
    static constexpr int kGlyphCount = 95; // the printable ASCII characters

    QtGlyphAtlas(const QtResolvedFont& font, COLORREF fg, COLORREF bg)
        : m_font(font), m_fg(fg), m_bg(bg) {}
    int Advance() const { return m_font.advance; }
    int CellHeight() const { return m_font.cellHeight; }
    // glyph counts from kFirstGlyph; rows of Advance() pixels.
    const QRgb* Glyph(int glyph) {
        std::unique_ptr<QRgb[]>& block = m_glyphs[static_cast<std::size_t>(glyph)];
        if (!block) block = Render(glyph);
        return block.get();
    }

  private:
    std::unique_ptr<QRgb[]> Render(int glyph) const;

    const QtResolvedFont& m_font;
    COLORREF m_fg;
    COLORREF m_bg;
    std::array<std::unique_ptr<QRgb[]>, kGlyphCount> m_glyphs;
};

// The atlas of a font and colour pair, made on first use; none for a font without one integer
// advance for every character, nor past 512 pairs (text is then drawn through the painter).
QtGlyphAtlas* QtAtlasFor(const QtResolvedFont& font, COLORREF fg, COLORREF bg);
