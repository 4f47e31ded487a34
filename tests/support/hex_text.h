// Intel HEX text made up for tests, benchmarks and fuzz seeds: data records at addresses
// counting up from 0, each with its right checksum and CR LF, then the end-of-file record.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace hex_text {

// One data record per entry of `counts`, holding that many bytes. `byte(address, j)` gives the
// j-th data byte of the record that starts at `address` (only its low eight bits are kept).
template <class ByteOf> std::string Records(const std::vector<int>& counts, ByteOf byte) {
    std::string text;
    unsigned address = 0;
    char buf[24];
    for (const int c : counts) {
        unsigned sum = static_cast<unsigned>(c) + (address >> 8 & 0xFF) + (address & 0xFF);
        std::snprintf(buf, sizeof buf, ":%02X%04X00", c, address & 0xFFFF);
        text += buf;
        for (int j = 0; j < c; ++j) {
            const unsigned v =
                static_cast<unsigned>(byte(address, static_cast<unsigned>(j))) & 0xFF;
            std::snprintf(buf, sizeof buf, "%02X", v);
            text += buf;
            sum += v;
        }
        std::snprintf(buf, sizeof buf, "%02X\r\n", (256 - sum % 256) % 256);
        text += buf;
        address += static_cast<unsigned>(c);
    }
    return text + ":00000001FF\r\n";
}

// Bytes 0, 1, 2, ... through the whole image: each byte is the low half of its address.
inline unsigned Sequential(unsigned address, unsigned j) {
    return address + j;
}

// `records` records of `count` bytes each.
inline std::vector<int> Uniform(int records, int count) {
    return std::vector<int>(static_cast<std::size_t>(records < 0 ? 0 : records), count);
}

// The value of a hexadecimal digit of either case, or -1 for any other character: the plain
// rule that reference decoders are written from.
inline int DigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Records of `count` bytes until `total` bytes are given out; the last record takes the rest.
inline std::vector<int> Split(int total, int count) {
    std::vector<int> counts;
    for (int left = total; left > 0; left -= count)
        counts.push_back(left < count ? left : count);
    return counts;
}

// `total` bytes in records of `count` (the last record takes the rest). Within a record the
// bytes step by 7, so that a byte read into the wrong place does not go unnoticed.
inline std::string SplitImage(int total, int count) {
    return Records(Split(total, count),
                   [](unsigned address, unsigned j) { return address + j * 7u; });
}

} // namespace hex_text
