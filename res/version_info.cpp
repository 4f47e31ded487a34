/*
 * Holds the program's version block as one constant object, built on first request, with a lookup
 * for its strings and a formatter for four-part versions.
 */
#include "res/version_info.h"

namespace {

VersionInfo MakeVersionInfo() {
    VersionInfo v;
    // The version is also written out as text in the strings below; change the numbers and the
    // texts together.
    v.fileVersion = {1, 1, 0, 1};
    v.productVersion = {1, 1, 0, 1};
    v.fileFlagsMask = 0x3F;
    v.fileFlags = 0;    // a release build
    v.fileOS = 0x40004; // 32-bit Windows on NT
    v.fileType = 1;     // an application
    v.fileSubtype = 0;
    v.blockName = "080404b0"; // Chinese (PRC), Unicode
    v.strings = {
        {"CompanyName", "tolvan"},
        {"FileDescription", "tolvan"},
        {"FileVersion", "1.1.0.1"},
        {"InternalName", "tolvan.exe"},
        {"LegalCopyright", "版权所有 (C) 2026"},
        {"OriginalFilename", "tolvan.exe"},
        {"ProductName", "tolvan"},
        {"ProductVersion", "1.1.0.1"},
    };
    // Must agree with blockName: 0x0804 is its first half, and 1200 is 0x04B0, its second.
    v.language = 0x0804;
    v.codePage = 1200;
    return v;
}

} // namespace

std::string VersionInfo::String(std::string_view key) const {
    // The match is exact, including case, and the first one wins.
    for (const auto& [k, value] : strings)
        if (k == key) return value;
    return {};
}

const VersionInfo& GetVersionInfo() {
    static const VersionInfo info = MakeVersionInfo();
    return info;
}

std::string VersionString(const std::array<std::uint16_t, 4>& version) {
    std::string s;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i) s += '.';
        s += std::to_string(version[i]);
    }
    return s;
}
