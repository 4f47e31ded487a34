/*
 * Renders glyphs into pixel blocks and keeps one atlas for each font and colour pair in a single
 * map. QtAtlasFor makes the map on first need and has the application release it at exit. Render
 * then paints a character when its atlas is first asked for it.
 */
#include "platform/qt/qt_glyph_atlas.h"

#include <QChar>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

namespace {

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Past this many font and colour pairs text is drawn through the painter instead.
inline constexpr std::size_t kMaxAtlases = 512;

using AtlasKey = std::tuple<const QtResolvedFont*, COLORREF, COLORREF>;
std::map<AtlasKey, std::unique_ptr<QtGlyphAtlas>>* g_atlases = nullptr;

void ReleaseAtlases() {
    delete g_atlases;
    g_atlases = nullptr;
}

} // namespace

std::unique_ptr<QRgb[]> QtGlyphAtlas::Render(int glyph) const {
    const int w = m_font.advance, h = m_font.cellHeight;
    auto block = std::make_unique<QRgb[]>(static_cast<std::size_t>(w) * h);
    // The image wraps the block's own memory with a stride of exactly w * 4, so the painter writes
    // straight into what is returned, with no padding between rows.
    QImage image(reinterpret_cast<uchar*>(block.get()), w, h, w * 4, QImage::Format_RGB32);
    image.fill(ColorOf(m_bg));
    QPainter p(&image);
    p.setFont(m_font.font);
    p.setPen(ColorOf(m_fg));
    p.drawText(0, m_font.ascent, QString(QChar(static_cast<ushort>(kFirstGlyph + glyph))));
    return block;
}

// The font's address is part of the key and the atlas keeps a reference to it, so font must
// outlive the map.
QtGlyphAtlas* QtAtlasFor(const QtResolvedFont& font, COLORREF fg, COLORREF bg) {
    if (!font.fixedAdvance || font.cellHeight <= 0 || font.advance <= 0) return nullptr;
    if (!g_atlases) {
        g_atlases = new std::map<AtlasKey, std::unique_ptr<QtGlyphAtlas>>;
        qAddPostRoutine(ReleaseAtlases);
    }
    // Colours compare as the pixels they give (a COLORREF's top byte is not a colour).
    const AtlasKey key{&font, fg & 0xFFFFFFu, bg & 0xFFFFFFu};
    // Looked up before the limit is tested, so pairs already made stay available when the map is
    // full.
    if (auto it = g_atlases->find(key); it != g_atlases->end()) return it->second.get();
    if (g_atlases->size() >= kMaxAtlases) return nullptr;
    auto atlas = std::make_unique<QtGlyphAtlas>(font, fg, bg);
    QtGlyphAtlas* result = atlas.get();
    g_atlases->emplace(key, std::move(atlas));
    return result;
}
