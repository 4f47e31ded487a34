#pragma once
// The system colours the grid draws with. The grid's background is always white, and its
// caret digit always sits on pure red, whatever the desktop's palette; a dark palette's light
// text would vanish on them. So each colour is taken from the desktop's palette when it can
// be read where the grid draws it (a contrast of at least 4.5:1, the WCAG level for text),
// and otherwise is the grid's own (black text, a mid-blue selection), which no platform theme
// changes, with the selection's background lightened just enough for dark text.
#include <QColor>
#include <QPalette>

struct GridColours {
    QColor windowText;    // on white
    QColor highlight;     // the selection's background
    QColor highlightText; // on the highlight, and the caret digit on red
};

// The WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast any of the grid's texts has against what it is drawn on.
inline constexpr double kGridMinimumContrast = 4.5;

GridColours GridColoursFor(const QPalette& desktop);
