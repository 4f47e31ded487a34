/*
 * Computes CRCs and byte sums over data that arrives in pieces. The lookup tables are built at
 * compile time, and the two forward 16-bit CRCs share one, differing in their start value. A
 * Checksum holds one 32-bit register: Initial sets it, Update and Fill advance it, and Value
 * derives the result without changing it. For a CRC the pieces must come in order.
 */
#include "tools/checksums.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tolvanhex {

namespace {

// A reflected CRC of up to 32 bits, eight bytes a step: table k gives a byte's effect on the
// register with k zero bytes after it.
struct ReflectedTables {
    std::uint32_t t[8][256];
};

// Runs each byte value through eight single-bit steps. For i = 0x80 the set bit reaches bit 0
// after seven shifts, so entry 0x80 is the polynomial itself.
constexpr ReflectedTables MakeReflected(std::uint32_t reflectedPoly) {
    ReflectedTables r{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? (c >> 1) ^ reflectedPoly : c >> 1;
        r.t[0][i] = c;
    }
    // A zero byte after the current one shifts the register by eight and looks up the byte pushed
    // out, so each table follows from the one before it. Table 0 must be complete first.
    for (int k = 1; k < 8; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            r.t[k][i] = (r.t[k - 1][i] >> 8) ^ r.t[0][r.t[k - 1][i] & 0xFF];
    return r;
}

// A 16-bit CRC fed most significant bit first, one byte a step.
struct ForwardTable16 {
    std::uint16_t t[256];
};

constexpr ForwardTable16 MakeForward16(std::uint16_t poly) {
    ForwardTable16 f{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // c is wider than 16 bits, so bits shifted past bit 15 stay in it until the cast drops
        // them. For i = 1 and 0x1021, c ends as 0x11021 and is stored as 0x1021.
        std::uint32_t c = i << 8;
        for (int k = 0; k < 8; ++k)
            c = c & 0x8000 ? (c << 1) ^ poly : c << 1;
        f.t[i] = static_cast<std::uint16_t>(c);
    }
    return f;
}

constexpr ReflectedTables kCrc32 = MakeReflected(0xEDB88320u);
constexpr ReflectedTables kCrc32c = MakeReflected(0x82F63B78u);
constexpr ReflectedTables kCrc16Modbus = MakeReflected(0xA001u);
constexpr ForwardTable16 kCrc16Ccitt = MakeForward16(0x1021);

std::uint32_t UpdateReflected(const ReflectedTables& r, std::uint32_t crc, const unsigned char* p,
                              std::size_t n) {
    while (n >= 8) {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The step below needs the first byte in memory in the low eight bits of lo, which a
        // big-endian load would put at the top.
        if constexpr (std::endian::native == std::endian::big) {
            lo = __builtin_bswap32(lo);
            hi = __builtin_bswap32(hi);
        }
        // The register reaches no further than the next four bytes, so it is folded into lo alone.
        // The first of the eight bytes has seven after it and uses table 7; the last uses table 0.
        lo ^= crc;
        crc = r.t[7][lo & 0xFF] ^ r.t[6][(lo >> 8) & 0xFF] ^ r.t[5][(lo >> 16) & 0xFF] ^
              r.t[4][lo >> 24] ^ r.t[3][hi & 0xFF] ^ r.t[2][(hi >> 8) & 0xFF] ^
              r.t[1][(hi >> 16) & 0xFF] ^ r.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        crc = r.t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t UpdateForward16(const ForwardTable16& f, std::uint32_t crc, const unsigned char* p,
                              std::size_t n) {
    while (n--)
        crc = ((crc << 8) ^ f.t[((crc >> 8) ^ *p++) & 0xFF]) & 0xFFFF;
    return crc;
}

constexpr std::array<ChecksumInfo, 11> kChecksums{{
    {ChecksumKind::kCrc32, "crc32", 4, "CRC-32 (zlib, Ethernet)"},
    {ChecksumKind::kCrc32c, "crc32c", 4, "CRC-32C (Castagnoli)"},
    {ChecksumKind::kCrc16CcittFalse, "crc16ccitt", 2, "CRC-16/CCITT-FALSE"},
    {ChecksumKind::kCrc16Xmodem, "crc16xmodem", 2, "CRC-16/XMODEM"},
    {ChecksumKind::kCrc16Modbus, "crc16modbus", 2, "CRC-16/MODBUS"},
    {ChecksumKind::kSum8, "sum8", 1, "sum of the bytes, modulo 2^8"},
    {ChecksumKind::kSum8Neg, "sum8neg", 1, "two's complement of sum8"},
    {ChecksumKind::kSum16, "sum16", 2, "sum of the bytes, modulo 2^16"},
    {ChecksumKind::kSum16Neg, "sum16neg", 2, "two's complement of sum16"},
    {ChecksumKind::kSum32, "sum32", 4, "sum of the bytes, modulo 2^32"},
    {ChecksumKind::kSum32Neg, "sum32neg", 4, "two's complement of sum32"},
}};

std::uint32_t Initial(ChecksumKind kind) {
    switch (kind) {
    case ChecksumKind::kCrc32:
    case ChecksumKind::kCrc32c:
        return 0xFFFFFFFFu;
    case ChecksumKind::kCrc16CcittFalse:
    case ChecksumKind::kCrc16Modbus:
        return 0xFFFF;
    default:
        return 0;
    }
}

} // namespace

const std::array<ChecksumInfo, 11>& Checksums() {
    return kChecksums;
}

const ChecksumInfo* FindChecksum(std::string_view name) {
    for (const ChecksumInfo& c : kChecksums)
        if (c.name == name) return &c;
    return nullptr;
}

Checksum::Checksum(ChecksumKind kind) : m_kind(kind), m_width(0), m_state(Initial(kind)) {
    for (const ChecksumInfo& c : kChecksums)
        if (c.kind == kind) m_width = c.width;
}

void Checksum::Update(const unsigned char* data, std::size_t n) {
    switch (m_kind) {
    case ChecksumKind::kCrc32:
        m_state = UpdateReflected(kCrc32, m_state, data, n);
        return;
    case ChecksumKind::kCrc32c:
        m_state = UpdateReflected(kCrc32c, m_state, data, n);
        return;
    case ChecksumKind::kCrc16Modbus:
        m_state = UpdateReflected(kCrc16Modbus, m_state, data, n);
        return;
    case ChecksumKind::kCrc16CcittFalse:
    case ChecksumKind::kCrc16Xmodem:
        m_state = UpdateForward16(kCrc16Ccitt, m_state, data, n);
        return;
    // The six sums share one 32-bit total that may wrap: 2^8 and 2^16 divide 2^32, so the low bits
    // Value keeps stay right.
    default: {
        std::uint32_t sum = m_state;
        for (std::size_t i = 0; i < n; ++i)
            sum += data[i];
        m_state = sum;
        return;
    }
    }
}

void Checksum::Fill(unsigned char byte, std::uint64_t n) {
    switch (m_kind) {
    case ChecksumKind::kSum8:
    case ChecksumKind::kSum8Neg:
    case ChecksumKind::kSum16:
    case ChecksumKind::kSum16Neg:
    case ChecksumKind::kSum32:
    case ChecksumKind::kSum32Neg:
        m_state += static_cast<std::uint32_t>(n * byte); // modulo 2^32 either way
        return;
    default: {
        // A CRC depends on position, so the fill has to go through Update. 10000 bytes take steps
        // of 4096, 4096 and 1808.
        unsigned char block[4096];
        std::memset(block, byte, sizeof block);
        while (n > 0) {
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof block));
            Update(block, step);
            n -= step;
        }
    }
    }
}

std::uint32_t Checksum::Value() const {
    switch (m_kind) {
    case ChecksumKind::kCrc32:
    case ChecksumKind::kCrc32c:
        return ~m_state;
    case ChecksumKind::kCrc16CcittFalse:
    case ChecksumKind::kCrc16Xmodem:
    case ChecksumKind::kCrc16Modbus:
        return m_state & 0xFFFF;
    case ChecksumKind::kSum8:
        return m_state & 0xFF;
    case ChecksumKind::kSum8Neg:
        // For the bytes FF 02 the total is 0x101, so this gives 0xFF, and FF + 02 + FF is 0x200,
        // whose low byte is 0.
        return (0u - m_state) & 0xFF;
    case ChecksumKind::kSum16:
        return m_state & 0xFFFF;
    case ChecksumKind::kSum16Neg:
        return (0u - m_state) & 0xFFFF;
    case ChecksumKind::kSum32:
        return m_state;
    case ChecksumKind::kSum32Neg:
        return 0u - m_state;
    }
    return 0;
}

std::array<unsigned char, 4> Checksum::Bytes(bool bigEndian) const {
    std::array<unsigned char, 4> out{};
    const std::uint32_t v = Value();
    for (unsigned i = 0; i < m_width; ++i) {
        // For 0x1234 with width 2, the big-endian shifts are 8 then 0, giving 12 34; otherwise 0
        // then 8, giving 34 12. Bytes past the width stay 0.
        const unsigned shift = 8 * (bigEndian ? m_width - 1 - i : i);
        out[i] = static_cast<unsigned char>(v >> shift);
    }
    return out;
}

} // namespace tolvanhex
