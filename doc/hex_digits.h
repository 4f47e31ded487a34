// Hexadecimal digits both ways, for everything that reads or writes them: the reader, the
// writer, painting, typing and copy and paste. Upper case is written; either case is read.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

namespace hex_digits {

inline constexpr char kDigits[] = "0123456789ABCDEF";

// The value of each character as a digit, or kNotHex.
inline constexpr unsigned char kNotHex = 0xFF;
inline constexpr std::array<unsigned char, 256> kValue = [] {
    std::array<unsigned char, 256> t{};
    for (auto& v : t)
        v = kNotHex;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = static_cast<unsigned char>(c - 'a' + 10);
    return t;
}();

inline constexpr bool IsDigit(unsigned char c) {
    return kValue[c] != kNotHex;
}

// The value of a character (a typed one may be any code), or -1 when it is not a digit.
inline constexpr int Value(unsigned ch) {
    return ch < 256 && IsDigit(static_cast<unsigned char>(ch)) ? kValue[ch] : -1;
}

// The two digits of every byte value, high first, so that writing a byte costs one load.
inline constexpr std::array<std::array<char, 2>, 256> kPairs = [] {
    std::array<std::array<char, 2>, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = {kDigits[b >> 4], kDigits[b & 0xF]};
    return t;
}();

// Writes the two digits of b at out and returns the place after them.
inline char* PutPair(char* out, unsigned char b) {
    std::memcpy(out, kPairs[b].data(), 2);
    return out + 2;
}

// The end-of-file record as the writer writes it; its first nine characters (colon, count 00,
// address 0000, type 01) are the end marker, whose first occurrence ends what the reader reads.
inline constexpr char kEndRecord[] = ":00000001FF\r\n";
inline constexpr std::string_view kEndRecordText(kEndRecord, sizeof kEndRecord - 1);
inline constexpr std::string_view kEndMarker = kEndRecordText.substr(0, 9);

} // namespace hex_digits
