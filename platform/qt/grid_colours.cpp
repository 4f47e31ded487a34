#include "platform/qt/grid_colours.h"

#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kCaretRed(255, 0, 0);
// How far a selection's colour must stand from the white background to be seen as one.
constexpr double kSelectionStandsOut = 1.5;

// x to the power 2.4 for x in [0, 1], without the maths library: its pow would page in about
// 300 kB of code and tables for this alone. x^2.4 is the fifth root of x^12, which Newton's
// method reaches from 1 downwards without ever overshooting; it stops when a step no longer
// comes closer.
constexpr double Pow24(double x) {
    if (x <= 0) return 0;
    double a = x * x;
    a = a * a * a;
    a = a * a;
    double r = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double next = (4 * r + a / (r * r * r * r)) / 5;
        if (!(next < r)) break;
        r = next;
    }
    return r;
}

// The sRGB curve: each channel's share of linear light, worked out when the program is built.
constexpr std::array<double, 256> kLinear = [] {
    std::array<double, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double c = static_cast<double>(i) / 255.0;
        table[i] = c <= 0.04045 ? c / 12.92 : Pow24((c + 0.055) / 1.055);
    }
    return table;
}();

double Linear(int channel) {
    return kLinear[static_cast<std::size_t>(std::clamp(channel, 0, 255))];
}

double Luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

bool Readable(const QColor& text, const QColor& background) {
    return ContrastRatio(text, background) >= kGridMinimumContrast;
}

// Qt's own light palette, the one its Fusion style stands for: black text, a mid-blue
// selection.
const QPalette& LightPalette() {
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette(Qt::lightGray);
    }();
    return palette;
}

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
    const QPalette& light = LightPalette();
    GridColours out;

    out.windowText = desktop.color(QPalette::Active, QPalette::Text);
    if (!Readable(out.windowText, kWhite))
        out.windowText = light.color(QPalette::Active, QPalette::Text);

    // The selected bytes' text is also the caret digit's, drawn on pure red: only a nearly
    // black text reads on both (white on pure red is 4.0:1).
    out.highlight = desktop.color(QPalette::Active, QPalette::Highlight);
    out.highlightText = desktop.color(QPalette::Active, QPalette::HighlightedText);
    if (Readable(out.highlightText, out.highlight) && Readable(out.highlightText, kCaretRed))
        return out;
    out.highlightText = light.color(QPalette::Active, QPalette::Text);
    if (!Readable(out.highlightText, kCaretRed)) out.highlightText = Qt::black;
    // A selection as pale as the white around it would not show at all.
    if (ContrastRatio(out.highlight, kWhite) < kSelectionStandsOut)
        out.highlight = light.color(QPalette::Active, QPalette::Highlight);
    if (!Readable(out.highlightText, out.highlight))
        out.highlight = LightenedFor(out.highlight, out.highlightText);
    return out;
}
