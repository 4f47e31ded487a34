/*
 * Turns the text of one patch value into the bytes to write or, for a checksum, into a description
 * of the range to sum later, when the patched bytes are known. ParseValue splits the text at its
 * first colon and hands the rest to the parser for that kind; text without a colon is plain
 * hexadecimal. Numbers go through ReadUnsigned, and ParseUnsigned puts its faults into words.
 * Refusals come back as a ValueError: an empty why means success, and a nonzero err marks a file
 * that could not be read, as against text that is no value. Nothing is kept from one call to the
 * next.
 */
#include "tools/values.h"

#include "doc/hex_digits.h"
#include "platform/core/file.h"
#include "tools/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvanhex {

namespace {

// The cast comes first because plain char may be signed: a byte such as 0xE9 would otherwise reach
// the lookup as a negative number. A result below zero means no digit.
int HexValue(char c) {
    return hex_digits::Value(static_cast<unsigned char>(c));
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A character for a message: itself when printable, with its code either way.
std::string Describe(char c) {
    char buf[32];
    const unsigned code = static_cast<unsigned char>(c);
    // The range starts at 0x21, so a space is shown as "character 0x20" and not as a pair of
    // quotes with nothing visible between them.
    if (code >= 0x21 && code < 0x7F)
        std::snprintf(buf, sizeof buf, "'%c' (0x%02X)", c, code);
    else
        std::snprintf(buf, sizeof buf, "character 0x%02X", code);
    return buf;
}

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// Leaves err at 0, the mark of wrong usage. It prints nothing, unlike the Usage() without
// arguments that the commands call.
ValueError Usage(std::string why) {
    return {std::move(why), 0};
}

// Checks the whole text before it stores a byte, so a refusal leaves bytes empty. DEADBEEF becomes
// DE AD BE EF, in the order written.
ValueError ParseHexBytes(const std::string& s, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (s.empty()) return Usage("no bytes after '='");
    // Tested ahead of the digits; otherwise 0xFF would only be told that its 'x' is not a digit.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return Usage("the bytes take no 0x prefix: write them as hexadecimal digits only, two "
                     "for each byte");
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (HexValue(c) >= 0) continue;
        if (c == ',' || c == ' ' || c == '\t')
            return Usage("the bytes take no separators: " + Describe(c) + " at position " +
                         std::to_string(i + 1) + " of " + Quoted(s) +
                         "; write them as hexadecimal digits only, two for each byte");
        return Usage(Describe(c) + " at position " + std::to_string(i + 1) + " of " + Quoted(s) +
                     " is not a hexadecimal digit");
    }
    // Comes after the check of the characters, so that "DE AD", five characters long, is reported
    // for the space at position 3 and not for an odd count. An odd count is refused because it
    // does not say which byte lacks a digit.
    if (s.size() % 2 != 0)
        return Usage("the bytes " + Quoted(s) + " have an odd count of digits (" +
                     std::to_string(s.size()) + "); each byte takes two");
    // The length is even and each character is known to be a digit, so s[i + 1] exists and neither
    // half is negative. "1F" gives 1 << 4 | 15, which is 0x1F.
    for (std::size_t i = 0; i < s.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(HexValue(s[i]) << 4 | HexValue(s[i + 1])));
    return {};
}

struct IntegerType {
    std::string_view name;
    unsigned width;
    bool bigEndian;
};

// Names are compared exactly, case included, so "U8" matches none of these. The flag has no effect
// for u8, whose single byte is shifted by 0 either way.
constexpr IntegerType kIntegers[] = {
    {"u8", 1, false},   {"u16le", 2, false}, {"u16be", 2, true}, {"u32le", 4, false},
    {"u32be", 4, true}, {"u64le", 8, false}, {"u64be", 8, true},
};

ValueError ParseInteger(const IntegerType& type, const std::string& s,
                        std::vector<unsigned char>& bytes) {
    // Eight bytes need a case of their own, because shifting a 64-bit one by 64 places is
    // undefined. For two bytes the limit is (1 << 16) - 1 = 65535.
    const std::uint64_t max = type.width == 8 ? std::numeric_limits<std::uint64_t>::max()
                                              : (std::uint64_t{1} << (8 * type.width)) - 1;
    std::uint64_t v = 0;
    const std::string what = std::string(type.name) + " value";
    if (std::string why = ParseUnsigned(s, what.c_str(), max, v); !why.empty()) return Usage(why);
    bytes.resize(type.width);
    for (unsigned i = 0; i < type.width; ++i) {
        // For 1042, which is 0x0412, u16be shifts by 8 and then 0 and gives 04 12; u16le shifts by
        // 0 and then 8 and gives 12 04.
        const unsigned shift = 8 * (type.bigEndian ? type.width - 1 - i : i);
        bytes[i] = static_cast<unsigned char>(v >> shift);
    }
    return {};
}

// Control characters pass, as only bytes from 0x80 up are refused. The text may hold colons too,
// since ParseValue cuts at the first one only.
ValueError ParseAscii(const std::string& s, std::vector<unsigned char>& bytes) {
    if (s.empty()) return Usage("no text after ascii:");
    for (std::size_t i = 0; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return Usage("ascii: takes ASCII text only: byte " +
                         Hex(static_cast<unsigned char>(s[i])) + " at position " +
                         std::to_string(i + 1) +
                         " is not ASCII (give other bytes as HEX or "
                         "file:PATH)");
    bytes.assign(s.begin(), s.end());
    return {};
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The bytes of a regular file or a pipe. A device is not opened at all: what it gives has no
// end, and opening some has effects of its own. The path is looked at through a descriptor that
// only names it (opening a FIFO so does not wait for a writer, nor a device run its open), and
// reached as the inputs are, so that a path longer than the system takes whole works here too.
ValueError ReadFileValue(const std::string& path, std::vector<unsigned char>& bytes) {
    if (path.empty()) return Usage("no path after file:");
    const std::string name = "file:" + path;
    // Takes the error as an argument, so errno is read before the strings are built, which could
    // change it.
    auto refused = [&](int err) {
        return ValueError{"cannot read " + path + ": " + std::strerror(err), err};
    };
    struct stat st {};
    {
        const Descriptor named(OpenPath(path, O_PATH | O_CLOEXEC), true);
        if (named.get() < 0) return refused(errno);
        if (::fstat(named.get(), &st) != 0) return refused(errno);
    }
    // No system call failed here. EINVAL is given so that err is not 0, which would count the
    // refusal as wrong usage.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return ValueError{"cannot read " + path + ": " + KindOf(st.st_mode) +
                              " (file: takes a regular file or a pipe)",
                          EINVAL};
    // O_NOCTTY keeps a terminal that has taken the path's place from becoming the controlling
    // terminal of the process. A FIFO opened this way does wait for its writer.
    const Descriptor closer(OpenPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY), true);
    const int fd = closer.get();
    if (fd < 0) return refused(errno);
    // The path may have been swapped for something else between the two looks.
    if (::fstat(fd, &st) != 0) return refused(errno);
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return ValueError{"cannot read " + path + ": " + KindOf(st.st_mode), EINVAL};

    bytes.clear();
    std::size_t used = 0;
    // One byte more than the size, so that the read that finds the end has room without growing
    // the buffer: a 10-byte file gets 11, reads 10, then 0. A pipe tells no size and starts at
    // 4096.
    std::size_t room = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    // One byte above the limit is enough to prove a file too long, so no more than that is ever
    // held.
    if (room > kMaxFileValue + 1) room = kMaxFileValue + 1;
    bytes.resize(room);
    for (;;) {
        // A full buffer has to grow before the next read: asking for zero bytes would return 0 and
        // pass for the end of the file.
        if (used == bytes.size()) {
            if (used > kMaxFileValue) break;
            bytes.resize(std::min(bytes.size() * 2, kMaxFileValue + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refused(errno);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    // A value of exactly kMaxFileValue bytes is accepted; it takes one byte more to get here.
    if (used > kMaxFileValue)
        return ValueError{"cannot read " + path + ": longer than " +
                              std::to_string(kMaxFileValue >> 20) + " MiB, the most file: takes",
                          EFBIG};
    bytes.resize(used);
    if (bytes.empty()) return Usage(name + " holds no bytes");
    return {};
}

ValueError ParseComputed(const ChecksumInfo& checksum, bool bigEndian, const std::string& s,
                         ComputedValue& computed) {
    computed = ComputedValue{};
    // Only the address is kept, so the ChecksumInfo has to outlive the value.
    computed.checksum = &checksum;
    computed.bigEndian = bigEndian;
    const std::string name(checksum.name);
    std::string range = s;
    // All that follows the first comma is one option, so ",fill=FF,fill=00" is refused for having
    // too many digits.
    const std::size_t comma = s.find(',');
    if (comma != std::string::npos) {
        range = s.substr(0, comma);
        const std::string option = s.substr(comma + 1);
        if (option.rfind("fill=", 0) != 0)
            return Usage("after " + name + ":START-END comes only ,fill=XX, not " + Quoted(option));
        std::string digits = option.substr(5);
        // Strips a prefix only when something follows it: 0xF becomes F, while 0x alone stays and
        // fails on its 'x'. A single digit is the low half, so fill=A is 0x0A.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits = digits.substr(2);
        if (digits.empty() || digits.size() > 2 || HexValue(digits[0]) < 0 ||
            (digits.size() == 2 && HexValue(digits[1]) < 0))
            return Usage("fill= takes one byte in hexadecimal (fill=FF), not " +
                         Quoted(option.substr(5)));
        computed.fill = static_cast<unsigned char>(digits.size() == 1 ? HexValue(digits[0])
                                                                      : HexValue(digits[0]) << 4 |
                                                                            HexValue(digits[1]));
    }
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos)
        return Usage(name + ": takes a range START-END of addresses, not " + Quoted(range));
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    constexpr std::uint64_t kTop = std::numeric_limits<std::uint32_t>::max();
    if (std::string why = ParseUnsigned(range.substr(0, dash), "range's start", kTop, first);
        !why.empty())
        return Usage(why);
    if (std::string why = ParseUnsigned(range.substr(dash + 1), "range's end", kTop, last);
        !why.empty())
        return Usage(why);
    // Equal ends are fine and mean one address, since both are included. Both were read with a
    // limit of 0xFFFFFFFF, so narrowing them to 32 bits loses nothing.
    if (last < first) return Usage("the range " + Quoted(range) + " ends before it starts");
    computed.first = static_cast<std::uint32_t>(first);
    computed.last = static_cast<std::uint32_t>(last);
    return {};
}

} // namespace

// On a fault value holds what the digits before it gave, so it must not be used unless the result
// is kNone. Signs and spaces are not digits, and a leading zero does not mean octal: 010 is ten.
NumberFault ReadUnsigned(std::string_view s, std::uint64_t max, std::uint64_t& value) {
    value = 0;
    if (s.empty()) return NumberFault::kEmpty;
    const bool hex = s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::size_t first = hex ? 2 : 0;
    if (first == s.size()) return NumberFault::kNoDigits;
    const unsigned base = hex ? 16 : 10;
    for (std::size_t i = first; i < s.size(); ++i) {
        const int d = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) return NumberFault::kNotANumber;
        // Tests before multiplying, so the sum cannot overflow even when max is the largest 64-bit
        // number. With max 255, "256" arrives at 25 and the digit 6: (255 - 6) / 10 is 24, so it
        // is refused, while for "255" the bound is 25. It needs max to be at least 15, or max - d
        // could wrap.
        if (value > (max - static_cast<unsigned>(d)) / base) return NumberFault::kTooLarge;
        value = value * base + static_cast<unsigned>(d);
    }
    return NumberFault::kNone;
}

// The text in what follows "no" or "the" in the messages, so it has to be a noun without an
// article, such as "range's start".
std::string ParseUnsigned(const std::string& s, const char* what, std::uint64_t max,
                          std::uint64_t& value) {
    switch (ReadUnsigned(s, max, value)) {
    case NumberFault::kNone:
        return {};
    case NumberFault::kEmpty:
        return std::string("no ") + what;
    case NumberFault::kNoDigits:
        return std::string("the ") + what + " " + Quoted(s) + " has no digits after 0x";
    case NumberFault::kNotANumber:
        return std::string("the ") + what + " " + Quoted(s) +
               " is not a number (decimal digits, or hexadecimal digits after 0x)";
    case NumberFault::kTooLarge:
        return std::string("the ") + what + " " + Quoted(s) + " does not fit: the most is " +
               std::to_string(max) + " (" + Hex(max) + ")";
    }
    return {};
}

ValueError ParseValue(const std::string& text, Value& value) {
    value = Value{};
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return ParseHexBytes(text, value.bytes);
    const std::string type = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    for (const IntegerType& t : kIntegers)
        if (t.name == type) return ParseInteger(t, rest, value.bytes);
    if (type == "ascii") return ParseAscii(rest, value.bytes);
    if (type == "file") return ReadFileValue(rest, value.bytes);

    std::string_view name = type;
    bool bigEndian = false;
    // The full name is tried first, so a checksum whose own name ended in "be" or "le" would not
    // be cut. Otherwise crc32be is looked up as crc32 with the order reversed, and crc32le is the
    // same as crc32.
    const ChecksumInfo* checksum = FindChecksum(name);
    if (!checksum && name.size() > 2 && (name.ends_with("be") || name.ends_with("le"))) {
        checksum = FindChecksum(name.substr(0, name.size() - 2));
        // A one-byte checksum has no byte order to choose.
        if (checksum && checksum->width == 1) checksum = nullptr;
        bigEndian = name.ends_with("be");
    }
    if (checksum) {
        // Set before the range is parsed, so a refused checksum leaves it present too: the caller
        // has to look at why before using the value.
        value.computed.emplace();
        return ParseComputed(*checksum, bigEndian, rest, *value.computed);
    }
    return Usage("unknown value type " + Quoted(type) +
                 " (HEX, u8:, u16le:, u16be:, u32le:, u32be:, u64le:, u64be:, ascii:, file: or "
                 "a checksum such as crc32:START-END)");
}

} // namespace tolvanhex
