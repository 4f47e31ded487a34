// A plain Intel HEX decoder for tests to check tolvanhex against: line by line, no speed, no
// messages. Byte i of a data record at offset O lies at segment x 16 + ((O + i) mod 65536)
// after a 02 record (and before any), at (upper x 65536 + O + i) mod 2^32 after a 04.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hex_reference {

struct Decoded {
    bool ok = false;                             // well formed up to an end record
    std::map<std::uint32_t, std::uint8_t> bytes; // the last record's byte where two hold one
    std::map<std::uint32_t, int> line;           // 1-based line of the record holding each address
    std::vector<std::uint32_t> order;            // the address of every data byte, in file order
    std::map<std::uint8_t, int> types;           // records of each type
    bool heldTwice = false;
};

inline int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline Decoded Decode(const std::string& text) {
    Decoded d;
    std::uint32_t base = 0;
    bool linear = false;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(at, nl - at);
        at = nl + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line[0] != ':' || line.size() % 2 == 0 || line.size() < 11) return d;
        std::vector<std::uint8_t> b;
        unsigned sum = 0;
        for (std::size_t i = 1; i < line.size(); i += 2) {
            const int hi = Digit(line[i]), lo = Digit(line[i + 1]);
            if (hi < 0 || lo < 0) return d;
            b.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            sum += b.back();
        }
        (void)sum;
        if (b.size() != b[0] + 5u) return d;
        const unsigned offset = b[1] * 256u + b[2];
        const std::uint8_t type = b[3];
        ++d.types[type];
        if (type == 0) {
            for (unsigned i = 0; i < b[0]; ++i) {
                const std::uint32_t a = linear ? base + offset + i : base + ((offset + i) & 0xFFFF);
                if (d.line.count(a)) d.heldTwice = true;
                d.bytes[a] = b[4 + i];
                d.line[a] = number;
                d.order.push_back(a);
            }
        } else if (type == 1) {
            d.ok = true;
            return d;
        } else if (type == 2 || type == 4) {
            linear = type == 4;
            base = (b[4] * 256u + b[5]) << (linear ? 16 : 4);
        }
    }
    return d;
}

} // namespace hex_reference
