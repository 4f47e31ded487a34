/*
 * Turns records back into text, either by patching changed digits in a copy of the line read or by
 * building a new line from the decoded fields. Each finished line goes to Output in one Put.
 */
#include "tools/line_writer.h"

#include <cstring>

namespace tolvanhex {

namespace {

constexpr char kUpper[] = "0123456789ABCDEF";
constexpr char kLower[] = "0123456789abcdef";

char* PutPair(char* p, std::uint8_t v, const char* digits) {
    p[0] = digits[v >> 4];
    p[1] = digits[v & 15];
    return p + 2;
}

// Two's complement of the byte sum: count 0, offset 0, type 1 gives 0x100 - 1 = FF. A sum ending
// in 00 gives 0x100, which the cast cuts to 00.
std::uint8_t Checksum(const Record& r, const std::uint8_t* data) {
    unsigned sum = r.count + (r.offset >> 8) + (r.offset & 0xFF) + r.type;
    for (unsigned i = 0; i < r.count; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

} // namespace

bool WriteTouched(Output& out, const Line& line, const std::uint8_t* data) {
    const Record& r = line.record;
    char buf[1 + 2 * (5 + 255) + 2];
    const std::size_t n = line.text.size();
    if (n > sizeof buf) return WriteKept(out, line); // never: a record line is shorter
    std::memcpy(buf, line.text.data(), n);
    const char* digits = LowerCase(line.text) ? kLower : kUpper;
    // Data digits start at index 9, after the colon and four header pairs: byte 2 fills 13 and 14.
    for (unsigned i = 0; i < r.count; ++i)
        if (data[i] != r.data[i]) PutPair(buf + 9 + 2 * i, data[i], digits);
    const std::uint8_t sum = Checksum(r, data);
    // Tested against the stored value, so a wrong checksum is replaced even when no data changed.
    if (sum != r.stored) PutPair(buf + 9 + 2 * r.count, sum, digits);
    return out.Put(buf, n);
}

bool WriteRewritten(Output& out, const Record& r) {
    char buf[1 + 2 * (5 + 255) + 2];
    char* p = buf;
    *p++ = ':';
    p = PutPair(p, r.count, kUpper);
    p = PutPair(p, static_cast<std::uint8_t>(r.offset >> 8), kUpper);
    p = PutPair(p, static_cast<std::uint8_t>(r.offset & 0xFF), kUpper);
    p = PutPair(p, r.type, kUpper);
    for (unsigned i = 0; i < r.count; ++i)
        p = PutPair(p, r.data[i], kUpper);
    p = PutPair(p, Checksum(r, r.data), kUpper);
    *p++ = '\r';
    *p++ = '\n';
    return out.Put(buf, static_cast<std::size_t>(p - buf));
}

} // namespace tolvanhex
