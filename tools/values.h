// What a patch writes, the text after its '=':
//   HEX                 two hexadecimal digits a byte: DEADBEEF
//   u8:N u16le:N u16be:N u32le:N u32be:N u64le:N u64be:N
//                       an unsigned integer, decimal or 0x hexadecimal, that must fit
//   ascii:TEXT          the text's bytes, no terminator
//   file:PATH           the bytes of a regular file or a pipe
//   CHECKSUM:START-END[,fill=XX]
//                       a checksum of the bytes at addresses START to END inclusive, computed
//                       once every plain patch is in; CHECKSUM is one of Checksums()' names,
//                       written least significant byte first, or most significant first with
//                       "be" after the name (crc32be)
#pragma once

#include "tools/checksums.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvanhex {

struct ComputedValue {
    const ChecksumInfo* checksum = nullptr;
    bool bigEndian = false;
    std::uint32_t first = 0; // the range, both ends included
    std::uint32_t last = 0;
    std::optional<unsigned char> fill; // what an address no record holds counts as
};

struct Value {
    std::vector<unsigned char> bytes; // a computed value's bytes, once computed
    std::optional<ComputedValue> computed;
};

// Why a value was refused: a usage error (the text is no value), or a file: that cannot be
// read (with the errno).
struct ValueError {
    std::string why;
    int err = 0; // 0 for a usage error
};

// The longest file: value read.
constexpr std::size_t kMaxFileValue = std::size_t{256} << 20;

// Parses one value. Empty why when it is one.
ValueError ParseValue(const std::string& text, Value& value);

// Why a number was not read.
enum class NumberFault : std::uint8_t {
    kNone,
    kEmpty,      // no characters at all
    kNoDigits,   // "0x" alone
    kNotANumber, // a character that is no digit (before the number grew too large)
    kTooLarge,   // above max
};

// A number in decimal, or in hexadecimal after 0x, up to max: every number a command line
// gives is read by this one.
NumberFault ReadUnsigned(std::string_view s, std::uint64_t max, std::uint64_t& value);

// ReadUnsigned, and why not in words: empty, or why (what names the number).
std::string ParseUnsigned(const std::string& s, const char* what, std::uint64_t max,
                          std::uint64_t& value);

} // namespace tolvanhex
