// The start of another program's clipboard text on X11, read without taking the rest of it.
//
// Qt hands over a clipboard only whole: a paste of 200 MB of text held the bytes, then a
// QString of twice their size, then a copy of that. A paste uses at most two characters per
// byte of the image, so the editor asks the X server itself, on a connection of its own: the
// clipboard's owner is asked for UTF8_STRING, a plain property is read only as far as is
// needed, and of an incremental transfer (INCR) each part is fetched and, once enough has
// come, dropped, so the owner finishes its transfer as it expects and memory stays at one part.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace x11_clipboard {

enum class Outcome {
    kText,        // the text's start is in text
    kNoText,      // no owner, or it gave nothing in time
    kNotUtf8,     // the owner refused UTF8_STRING: another way must read it
    kNoConnection // no X server to ask
};

struct Result {
    Outcome outcome = Outcome::kNoConnection;
    std::string text; // at most limit bytes, as QString's UTF-8 round trip of the whole gives
};

// Reads the start of the CLIPBOARD selection's UTF8_STRING from the display (null: $DISPLAY):
// the text up to its first NUL, at most its first limit bytes, as QString::fromUtf8 and
// toStdString of the whole text would give them. Waits at most timeoutMs for each answer.
Result ReadStart(const char* display, std::size_t limit, int timeoutMs = 5000);

// The first limit bytes of what QString::fromUtf8(bytes).toStdString() gives, up to its first
// NUL, when bytes is the start of the text and at least limit + 4 of its bytes (or all of
// them, when complete): a malformed sequence becomes U+FFFD, one per byte.
std::string TextStart(std::string_view bytes, std::size_t limit, bool complete);

} // namespace x11_clipboard
