/*
 * Turns a LOGFONT into a sized QFont with the metrics of its character cell, and caches the result
 * under the request's own fields. QtResolveFont looks a request up first; on a miss
 * QtFontForRequest picks family, hints and style, then the height is settled and MeasureAdvance
 * checks whether ASCII text has one fixed advance. The null request has a cache slot of its own,
 * based on the application font. Both caches are freed when the application object is destroyed,
 * so returned references must not be used after that.
 */
#include "platform/qt/qt_font.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

inline constexpr BYTE kFamilyMask = 0xF0;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;

using FontKey = std::tuple<int, int, int, BYTE, BYTE, BYTE, BYTE, BYTE, std::string>;

// A null face name and an empty one give equal keys, just as QtFontForRequest treats both as no
// name. A LOGFONT field that starts to affect the result must be in this key, or different
// requests would share one font.
FontKey KeyOf(const LOGFONT& lf) {
    return {lf.lfHeight,
            lf.lfWidth,
            lf.lfWeight,
            lf.lfItalic,
            lf.lfUnderline,
            lf.lfStrikeOut,
            lf.lfPitchAndFamily,
            lf.lfQuality,
            lf.lfFaceName ? std::string(lf.lfFaceName) : std::string()};
}

std::map<FontKey, std::unique_ptr<QtResolvedFont>>* g_fonts = nullptr;
std::unique_ptr<QtResolvedFont>* g_default = nullptr;

void ReleaseFonts() {
    // Faces must go before the font database does, at the end of the application.
    delete g_fonts;
    g_fonts = nullptr;
    delete g_default;
    g_default = nullptr;
}

void EnsureCaches() {
    // Both caches are made and freed together, so testing one is enough.
    if (g_fonts) return;
    g_fonts = new std::map<FontKey, std::unique_ptr<QtResolvedFont>>;
    g_default = new std::unique_ptr<QtResolvedFont>;
    qAddPostRoutine(ReleaseFonts);
}

// Needs the font at its final size. Rounded and fractional advances must both equal that of '0': a
// face 7.4 pixels wide rounds to 7 but fails the second test, so it does not count as fixed.
// advance keeps the width of '0' even then.
void MeasureAdvance(QtResolvedFont& r) {
    const QFontMetricsF mf(r.font);
    const QFontMetrics mi(r.font);
    r.advance = mi.horizontalAdvance(QLatin1Char('0'));
    r.fixedAdvance = r.advance > 0;
    for (int c = 32; c < 127 && r.fixedAdvance; ++c) {
        const QChar ch(static_cast<ushort>(c));
        if (mi.horizontalAdvance(ch) != r.advance || mf.horizontalAdvance(ch) != r.advance)
            r.fixedAdvance = false;
    }
}

} // namespace

QFont QtFontForRequest(const LOGFONT& lf) {
    QFont font;
    const BYTE family = lf.lfPitchAndFamily & kFamilyMask;
    if (lf.lfFaceName && *lf.lfFaceName) {
        font.setFamilies({QString::fromUtf8(lf.lfFaceName)});
    } else if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
        // Name the face: a bare TypeWriter hint lands on a proportional face once other fonts
        // are installed.
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (family == FF_ROMAN) {
        font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
    } else if (family == FF_SCRIPT) {
        font.setStyleHint(QFont::Cursive);
    } else if (family == FF_DECORATIVE) {
        font.setStyleHint(QFont::Fantasy);
    } else if (family == FF_SWISS || family == 0) {
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    // Zero or less keeps the default weight; larger values are held to the 1 to 1000 that Qt
    // accepts.
    if (lf.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(qBound(1, lf.lfWeight, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Full hinting puts every advance on whole pixels, so a line of text stays on the grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

const QtResolvedFont& QtResolveFont(const LOGFONT* lf) {
    EnsureCaches();
    if (!lf) {
        if (!*g_default) {
            auto r = std::make_unique<QtResolvedFont>();
            r->font = QGuiApplication::font();
            r->font.setHintingPreference(QFont::PreferFullHinting);
            const QFontMetrics m(r->font);
            r->cellHeight = m.height();
            r->ascent = m.ascent();
            MeasureAdvance(*r);
            *g_default = std::move(r);
        }
        return **g_default;
    }
    // A miss leaves an empty slot, filled at the end. The fonts live behind pointers, so
    // references handed out earlier survive later insertions.
    auto& slot = (*g_fonts)[KeyOf(*lf)];
    if (slot) return *slot;

    auto r = std::make_unique<QtResolvedFont>();
    r->font = QtFontForRequest(*lf);
    // Zero height means a 16 pixel cell; -12 means characters of 12 pixels, with the cell height
    // left to the face.
    const int requested = lf->lfHeight == 0 ? 16 : lf->lfHeight;
    if (requested < 0) {
        r->font.setPixelSize(-requested);
        const QFontMetrics m(r->font);
        r->cellHeight = m.height();
        r->ascent = m.ascent();
    } else {
        // The cell height is asked for: find the largest face whose line fits in it.
        QFont probe = r->font;
        probe.setPixelSize(100);
        const QFontMetricsF ref(probe);
        const double line = ref.ascent() + ref.descent();
        // Scales from the 100 pixel probe: if its line is 116 pixels, a cell of 16 gives 13.8, so
        // 14. Rounding may make that too tall, hence the steps down, which end at 1 at the latest.
        int em = line > 0 ? qMax(1, qRound(requested * 100.0 / line)) : requested;
        for (;;) {
            r->font.setPixelSize(em);
            const QFontMetrics m(r->font);
            if (m.height() <= requested || em == 1) break;
            --em;
        }
        const QFontMetrics m(r->font);
        r->cellHeight = requested;
        // What the face leaves over goes above the characters, as internal leading does.
        r->ascent = requested - m.descent();
    }
    MeasureAdvance(*r);
    slot = std::move(r);
    return *slot;
}
