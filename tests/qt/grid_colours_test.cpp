// The grid's colours under any desktop palette: its background stays white and its caret digit
// sits on pure red, so every text colour must read on what it is drawn on (4.5:1 at least);
// a palette whose colours already do so is followed. Under a dark palette the real view's
// pixels show it: the header and bytes on white, the selected byte on the highlight, the
// caret digit on red. The dark grid is kept as shots/dark-palette.png beside the test. Under a
// dark desktop (ctest's themed runs: GNOME's dark mode through the gtk3 platform theme, qt6ct's
// dark palette, the Adwaita-Dark style) the grid under the desktop's own palette is checked the
// same way and kept as shots/desktop-SETUP.png.
#include "platform/qt/grid_colours.h"
#include "platform/qt/qt_services.h"
#include "tests/qt/sample_view_fixture.h"
#include "tests/qt/support/desktop_setup.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

QPalette Palette(QColor text, QColor highlight, QColor highlightText, QColor window) {
    QPalette p(window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, window.darker(110));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightText);
    return p;
}

struct PaletteCase {
    const char* name;
    QPalette palette;
    bool keepsText;      // the desktop's text colour reads on white and stays
    bool keepsSelection; // its selection colours read, on the caret's red too, and stay
};

std::vector<PaletteCase> Cases() {
    return {
        // Adwaita-Dark's light-blue text as the grid showed it, and its blue selection.
        {"Adwaita-Dark", Palette({126, 164, 212}, {21, 83, 158}, Qt::white, {53, 53, 53}), false,
         false},
        {"Breeze Dark", Palette({252, 252, 252}, {61, 174, 233}, {252, 252, 252}, {42, 46, 50}),
         false, false},
        {"white text on a black selection", Palette(Qt::black, Qt::black, Qt::white, Qt::white),
         true, false},
        {"dark grey text, black on a pale yellow selection",
         Palette({60, 60, 60}, {255, 240, 150}, Qt::black, {239, 239, 239}), true, true},
        {"everything black", Palette(Qt::black, Qt::black, Qt::black, Qt::black), true, false},
        {"everything white", Palette(Qt::white, Qt::white, Qt::white, Qt::white), false, false},
    };
}

TEST(GridColours, EveryTextReadsOnWhatItIsDrawnOnUnderAnyPalette) {
    auto cases = Cases();
    // The default light palette's text is black and stays; a dark desktop's does not.
    cases.push_back(
        {"the application's", QGuiApplication::palette(), DesktopSetup().isEmpty(), false});
    for (const PaletteCase& c : cases) {
        const GridColours g = GridColoursFor(c.palette);
        EXPECT_GE(ContrastRatio(g.windowText, kWhite), kGridMinimumContrast) << c.name;
        EXPECT_GE(ContrastRatio(g.highlightText, g.highlight), kGridMinimumContrast) << c.name;
        EXPECT_GE(ContrastRatio(g.highlightText, kRed), kGridMinimumContrast) << c.name;
        // A selection made for the grid stands out from the white around it (a desktop's own
        // that reads is kept as it is).
        if (!c.keepsSelection) {
            EXPECT_GE(ContrastRatio(g.highlight, kWhite), 1.5) << c.name;
        }
        if (c.keepsText) {
            EXPECT_EQ(g.windowText, c.palette.color(QPalette::Text)) << c.name;
        }
        if (c.keepsSelection) {
            EXPECT_EQ(g.highlight, c.palette.color(QPalette::Highlight)) << c.name;
            EXPECT_EQ(g.highlightText, c.palette.color(QPalette::HighlightedText)) << c.name;
        }
    }
}

// Where a dark palette's colours do not read, the grid's own stand in, the same whatever the
// platform theme: black text, and black on the light case's mid-blue where the desktop's
// selection would not show. (They were once asked of Fusion's standard palette, which the gtk3
// platform theme makes dark: #f0f0f0 text on the white grid.)
TEST(GridColours, TheFallbackIsTheGridsOwnUnderAnyPlatformTheme) {
    TOLVAN_EXPECT_DESKTOP_SETUP();
    std::vector<std::pair<std::string, QPalette>> palettes = {
        {Cases()[0].name, Cases()[0].palette},
        {Cases()[1].name, Cases()[1].palette},
        {Cases()[5].name, Cases()[5].palette}};
    if (!DesktopSetup().isEmpty())
        palettes.push_back(
            {"the desktop's, " + DesktopSetup().toStdString(), QGuiApplication::palette()});
    for (const auto& [name, p] : palettes) {
        const GridColours g = GridColoursFor(p);
        EXPECT_EQ(g.windowText, QColor(0, 0, 0)) << name;
        EXPECT_EQ(g.highlightText, QColor(0, 0, 0)) << name;
    }
    EXPECT_EQ(GridColoursFor(Cases()[5].palette).highlight, QColor(48, 140, 198));
}

TEST(GridColours, ContrastRatiosAreTheWcagOnes) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, kRed), 4.0, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::black, kRed), 5.25, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    // Every channel value on the sRGB curve, against the formula itself.
    auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (int v = 0; v < 256; ++v) {
        EXPECT_NEAR(ContrastRatio(QColor(v, v, v), Qt::black), (linear(v) + 0.05) / 0.05, 1e-12)
            << v;
        EXPECT_NEAR(ContrastRatio(QColor(0, v, 0), Qt::black), (0.7152 * linear(v) + 0.05) / 0.05,
                    1e-12)
            << v;
    }
}

TEST(GridColours, TheGridsSystemColoursAreThem) {
    const GridColours g = GridColoursFor(QGuiApplication::palette());
    auto rgb = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    EXPECT_EQ(QtSysColor(COLOR_WINDOWTEXT), rgb(g.windowText));
    EXPECT_EQ(QtSysColor(COLOR_HIGHLIGHT), rgb(g.highlight));
    EXPECT_EQ(QtSysColor(COLOR_HIGHLIGHTTEXT), rgb(g.highlightText));
}

// The real view on the screen under a dark palette set by the program, and under the desktop's.
class DarkPaletteView : public SampleViewFixture {
  protected:
    // The palette the grid is shown under, none for the desktop's own; the shot's name.
    virtual const QPalette* GridPalette() const { return &dark; }
    virtual QString ShotName() const { return QStringLiteral("dark-palette"); }

    void SetUp() override {
        saved = QGuiApplication::palette();
        if (GridPalette()) QApplication::setPalette(*GridPalette());
        SampleViewFixture::SetUp();
        if (HasFatalFailure()) return;
        // Bytes 0 to 2 selected, the caret on byte 2's low digit.
        view.m_nSelStart = 0;
        view.m_nCaret = 2;
        view.m_bHighNibble = FALSE;
        view.InvalidateRect(nullptr, FALSE);
        QApplication::processEvents();
        shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Beside the test program, for a person to look at.
        const QString shots = QStringLiteral(QT_TESTCASE_BUILDDIR "/shots");
        QDir().mkpath(shots);
        shot.save(shots + QLatin1Char('/') + ShotName() + QStringLiteral(".png"));
    }
    void TearDown() override {
        SampleViewFixture::TearDown();
        QApplication::setPalette(saved);
    }

    // The cell of `chars` characters at character column `column` of the top row `row`.
    QRect Cell(int x, int row, int chars) const {
        return QRect(x, row * view.m_nLineHeight, chars * view.m_nCharWidth, view.m_nLineHeight);
    }
    int ByteX(int j) const { return view.m_nDataX + 3 * view.m_nCharWidth * j; }

    // The colour most of the cell is, and the strongest contrast any pixel has with it.
    struct Seen {
        QColor background;
        double textContrast = 1;
        int textPixels = 0;
    };
    Seen Look(const QRect& cell) const {
        std::map<QRgb, int> counts;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ++counts[shot.pixel(x, y) & 0xFFFFFF];
        Seen seen;
        int most = 0;
        for (const auto& [rgb, n] : counts)
            if (n > most) most = n, seen.background = QColor(rgb);
        for (const auto& [rgb, n] : counts) {
            const double ratio = ContrastRatio(QColor(rgb), seen.background);
            if (ratio > seen.textContrast) seen.textContrast = ratio;
            if (rgb != seen.background.rgb() && ratio >= kGridMinimumContrast) seen.textPixels += n;
        }
        return seen;
    }

    void CheckTheGridReads();

    const QPalette dark = Cases().front().palette;
    QPalette saved;
    QImage shot;
};

class DesktopPaletteView : public DarkPaletteView {
  protected:
    const QPalette* GridPalette() const override { return nullptr; }
    QString ShotName() const override {
        return QStringLiteral("desktop-") +
               (DesktopSetup().isEmpty() ? QStringLiteral("default") : DesktopSetup());
    }
};

TEST_F(DarkPaletteView, TheBytesReadOnTheWhiteGridTheSelectionAndTheCaret) {
    CheckTheGridReads();
}

// GNOME's dark mode, qt6ct's dark palette, Adwaita-Dark in ctest's themed runs; the default
// light palette otherwise.
TEST_F(DesktopPaletteView, TheBytesReadOnTheWhiteGridTheSelectionAndTheCaret) {
    TOLVAN_EXPECT_DESKTOP_SETUP();
    CheckTheGridReads();
}

void DarkPaletteView::CheckTheGridReads() {
    const GridColours g = GridColoursFor(QGuiApplication::palette());
    const int cw = view.m_nCharWidth;
    struct Where {
        const char* what;
        QRect cell;
        QColor background;
    };
    const Where cells[] = {
        {"the header", Cell(2 * cw, 0, 8), kWhite},
        {"a byte not selected", Cell(ByteX(3), 0, 2), kWhite},
        {"a byte of the next row", Cell(ByteX(0), 1, 2), kWhite},
        {"a selected byte", Cell(ByteX(0), 0, 2), g.highlight},
        {"the caret's byte, high digit", Cell(ByteX(2), 0, 1), g.highlight},
        {"the caret digit", Cell(ByteX(2) + cw, 0, 1), kRed},
    };
    std::string measured;
    for (const Where& w : cells) {
        const Seen seen = Look(w.cell);
        EXPECT_EQ(seen.background, w.background) << w.what;
        EXPECT_GE(seen.textContrast, kGridMinimumContrast) << w.what;
        // Not a stray pixel: strokes of glyphs.
        EXPECT_GE(seen.textPixels, 6) << w.what;
        char line[160];
        std::snprintf(line, sizeof line, "\n  %s: %.2f:1 on %s", w.what, seen.textContrast,
                      qPrintable(seen.background.name()));
        measured += line;
    }
    // For the record of what was measured, setup by setup.
    std::printf("grid, %s:%s\n", qPrintable(ShotName()), measured.c_str());
}

} // namespace
