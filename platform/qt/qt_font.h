// Fonts as the drawing code asks for them (LOGFONT) resolved to real faces, with the cell
// metrics the grid is laid out by. A positive height is the height of the character cell, a
// negative one the height of the characters themselves, as the drawing services have always
// taken them.
#pragma once

#include "platform/core/dc.h"

#include <QFont>

struct QtResolvedFont {
    QFont font;
    int cellHeight = 0; // the height of a line of text in this font
    int ascent = 0;     // from the top of the cell to the baseline
    int advance = 0;    // the advance of every printable ASCII character when fixedAdvance
    bool fixedAdvance = false;
};

// The face for the request, resolved once and kept for the life of the application. Null
// gives the font a fresh device context starts with.
const QtResolvedFont& QtResolveFont(const LOGFONT* lf);

// The families and hints a request maps to, before sizing.
QFont QtFontForRequest(const LOGFONT& lf);
