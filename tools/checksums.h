// The checksums a computed patch can write: the usual CRCs of firmware images and the plain
// sums of their bytes, each fed a range in pieces (Update, Fill) and read at the end (Bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvanhex {

enum class ChecksumKind {
    kCrc32,           // CRC-32 as zlib computes it (reflected 0x04C11DB7, ~0 in and out)
    kCrc32c,          // CRC-32C, Castagnoli (reflected 0x1EDC6F41, ~0 in and out)
    kCrc16CcittFalse, // CRC-16/CCITT-FALSE (0x1021, init FFFF, not reflected)
    kCrc16Xmodem,     // CRC-16/XMODEM (0x1021, init 0, not reflected)
    kCrc16Modbus,     // CRC-16/MODBUS (reflected 0x8005, init FFFF)
    kSum8,
    kSum8Neg, // two's complement of the 8-bit sum: the bytes and it add up to 0
    kSum16,
    kSum16Neg,
    kSum32,
    kSum32Neg,
};

// How a checksum is named on the command line, and what it is.
struct ChecksumInfo {
    ChecksumKind kind;
    std::string_view name; // crc32, crc16xmodem, sum8neg, ...
    unsigned width;        // bytes written: 1, 2 or 4
    std::string_view standard;
};

// Every checksum, in the order the help lists them.
const std::array<ChecksumInfo, 11>& Checksums();

// The checksum of that name (without a byte-order suffix), or nullptr.
const ChecksumInfo* FindChecksum(std::string_view name);

class Checksum {
  public:
    explicit Checksum(ChecksumKind kind);

    void Update(const unsigned char* data, std::size_t n);
    // n copies of one byte: what a gap counts as when it is filled.
    void Fill(unsigned char byte, std::uint64_t n);

    // The value so far (CRCs with their final XOR applied).
    std::uint32_t Value() const;
    unsigned Width() const { return m_width; }
    // The value's Width() bytes, least significant first unless bigEndian.
    std::array<unsigned char, 4> Bytes(bool bigEndian) const;

  private:
    ChecksumKind m_kind;
    unsigned m_width;
    std::uint32_t m_state;
};

} // namespace tolvanhex
