#include "platform/qt/grid_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kCaretRed(255, 0, 0);
// How far a selection's colour must stand from the white background to be seen as one.
constexpr double kSelectionStandsOut = 1.5;

// The sRGB curve: each channel's share of linear light.
const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double Linear(int channel) {
    return LinearTable()[static_cast<std::size_t>(std::clamp(channel, 0, 255))];
}

double Luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

bool Readable(const QColor& text, const QColor& background) {
    return ContrastRatio(text, background) >= kGridMinimumContrast;
}

// The grid's own colours where the desktop's do not read: black text on the white grid, and
// black on a mid-blue selection (Qt's light selection colour). They are fixed here, not asked of
// a style: under a dark platform theme (gtk3 with a dark GTK theme) even Fusion's standard
// palette is the dark one.
const QColor kFallbackText(0, 0, 0);
const QColor kFallbackHighlight(48, 140, 198);

// The colour mixed with white, step by step, until dark text reads on it.
QColor LightenedFor(const QColor& background, const QColor& text) {
    const QColor from = background.toRgb();
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed(qRound(from.red() + (255 - from.red()) * t),
                           qRound(from.green() + (255 - from.green()) * t),
                           qRound(from.blue() + (255 - from.blue()) * t));
        if (Readable(text, mixed)) return mixed;
    }
    return kWhite;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

GridColours GridColoursFor(const QPalette& desktop) {
    GridColours out;

    out.windowText = desktop.color(QPalette::Active, QPalette::Text);
    if (!Readable(out.windowText, kWhite)) out.windowText = kFallbackText;

    // The selected bytes' text is also the caret digit's, drawn on pure red: only a nearly
    // black text reads on both (white on pure red is 4.0:1).
    out.highlight = desktop.color(QPalette::Active, QPalette::Highlight);
    out.highlightText = desktop.color(QPalette::Active, QPalette::HighlightedText);
    if (Readable(out.highlightText, out.highlight) && Readable(out.highlightText, kCaretRed))
        return out;
    out.highlightText = kFallbackText;
    // A selection as pale as the white around it would not show at all.
    if (ContrastRatio(out.highlight, kWhite) < kSelectionStandsOut)
        out.highlight = kFallbackHighlight;
    if (!Readable(out.highlightText, out.highlight))
        out.highlight = LightenedFor(out.highlight, out.highlightText);
    return out;
}
