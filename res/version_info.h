// The version block and the manifest as data: what the program says about itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    // One string block: its name says language and code page ("080404b0").
    std::string blockName;
    std::vector<std::pair<std::string, std::string>> strings;
    // The translation entry.
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;

    // The value of a string of the block, or an empty string.
    std::string String(std::string_view key) const;
};

const VersionInfo& GetVersionInfo();

// "1.1.0.1".
std::string VersionString(const std::array<std::uint16_t, 4>& version);
