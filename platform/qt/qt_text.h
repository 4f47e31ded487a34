// Texts between the framework, which speaks UTF-8 in std::string, and Qt; and the two parts of
// a command's string.
#pragma once

#include "platform/core/services.h"
#include "platform/core/types.h"

#include <QString>

#include <string>

inline QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// For the texts of platform/core/framework_texts.h, without a std::string in between.
inline QString FromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

// A command's string holds the status prompt, then, after a line feed, the tooltip label.
struct CommandStrings {
    std::string prompt;
    std::string tooltip; // empty when the string has no line feed
};

inline CommandStrings SplitCommandString(const std::string& text) {
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos) return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 1)};
}

// The command's own string from the string table, split.
inline CommandStrings LoadCommandStrings(UINT id) {
    return SplitCommandString(AfxLoadString(id));
}
