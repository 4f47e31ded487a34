#include "tools/hex_stream.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tolvanhex {

namespace {

// The value of each character as a hexadecimal digit, or -1.
constexpr std::array<std::int8_t, 256> kDigit = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] =
            c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
            : c >= 'A' && c <= 'F' ? static_cast<std::int8_t>(c - 'A' + 10)
            : c >= 'a' && c <= 'f' ? static_cast<std::int8_t>(c - 'a' + 10)
                                   : std::int8_t{-1};
    return t;
}();

std::string DescribeCharacter(unsigned char c) {
    char buf[48];
    if (c >= 0x21 && c < 0x7F)
        std::snprintf(buf, sizeof buf, "character '%c' (0x%02X)", c, c);
    else if (c == ' ')
        std::snprintf(buf, sizeof buf, "character ' ' (0x20)");
    else if (c == '\t')
        std::snprintf(buf, sizeof buf, "character 0x09 (tab)");
    else if (c == '\r')
        std::snprintf(buf, sizeof buf, "character 0x0D (carriage return)");
    else
        std::snprintf(buf, sizeof buf, "character 0x%02X", c);
    return buf;
}

std::string TypeName(std::uint8_t type) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "record type %02X (%s)", type, RecordTypeName(type));
    return buf;
}

bool Blank(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\t') return false;
    return true;
}

} // namespace

const char* RecordTypeName(std::uint8_t type) {
    switch (type) {
    case record_type::kData:
        return "data";
    case record_type::kEnd:
        return "end of file";
    case record_type::kSegment:
        return "extended segment address";
    case record_type::kStartSegment:
        return "start segment address";
    case record_type::kLinear:
        return "extended linear address";
    case record_type::kStartLinear:
        return "start linear address";
    default:
        return "unknown";
    }
}

bool LowerCase(std::string_view text) {
    unsigned lower = 0, upper = 0;
    for (const char c : text) {
        lower += c >= 'a' && c <= 'f';
        upper += c >= 'A' && c <= 'F';
    }
    return lower > upper;
}

int Record::Pieces(AddressPiece (&out)[2]) const {
    if (count == 0) return 0;
    const std::uint32_t start = Address(0);
    // Bytes before the wrap: to the end of the segment, or to the end of the address space.
    const std::uint64_t room =
        linear ? (std::uint64_t{1} << 32) - start : std::uint64_t{0x10000} - offset;
    if (room >= count) {
        out[0] = {start, 0, count};
        return 1;
    }
    const auto head = static_cast<std::uint32_t>(room);
    out[0] = {start, 0, head};
    out[1] = {Address(head), head, count - head};
    return 2;
}

RecordReader::RecordReader(int fd, int spoolFd)
    : m_fd(fd), m_spool(spoolFd), m_buffer(new char[kBufferSize]) {}

RecordReader::~RecordReader() = default;

bool RecordReader::Fill() {
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    while (m_end < kBufferSize) {
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, kBufferSize - m_end);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_errno = errno;
            return false;
        }
        if (n == 0) {
            m_eof = true;
            break;
        }
        if (m_spool >= 0 && !m_spoolFailed) {
            const char* p = m_buffer.get() + m_end;
            std::size_t left = static_cast<std::size_t>(n);
            while (left > 0) {
                const ssize_t w = ::write(m_spool, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    m_spoolFailed = true;
                    m_errno = w < 0 ? errno : ENOSPC;
                    break;
                }
                p += w;
                left -= static_cast<std::size_t>(w);
            }
        }
        m_end += static_cast<std::size_t>(n);
        // One read is enough to go on with; a pipe hands out little at a time.
        break;
    }
    return true;
}

Step RecordReader::Malformed(std::uint64_t line, std::uint64_t column, std::string reason) {
    m_fault = {line, column, std::move(reason)};
    return Step::kMalformed;
}

Step RecordReader::Next(Line& line) {
    for (;;) {
        const char* start = m_buffer.get() + m_begin;
        const std::size_t avail = m_end - m_begin;
        const void* nl = avail ? std::memchr(start, '\n', avail) : nullptr;
        std::size_t length = 0;
        if (nl) {
            length = static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
        } else if (m_eof) {
            if (avail == 0) {
                if (!m_seenEnd) {
                    // Where the end record should have been: the line after the last one, or
                    // just past the last character of a last line with no ending.
                    if (m_openColumn) return Malformed(m_line, m_openColumn, "no end record");
                    return Malformed(m_line + 1, 1, "no end record");
                }
                return Step::kDone;
            }
            length = avail;
        } else if (avail == kBufferSize) {
            // A line longer than the buffer: only a trailer may be that long.
            if (!m_seenEnd) {
                ++m_line;
                const auto* p = reinterpret_cast<const unsigned char*>(start);
                if (p[0] != ':')
                    return Malformed(m_line, 1,
                                     DescribeCharacter(p[0]) + " where a record begins with ':'");
                for (std::size_t i = 1; i < avail; ++i)
                    if (kDigit[p[i]] < 0)
                        return Malformed(m_line, i + 1,
                                         DescribeCharacter(p[i]) + " is not a hexadecimal digit");
                return Malformed(m_line, 2,
                                 "a line of more than " + std::to_string(avail) +
                                     " characters, longer than any record");
            }
            length = avail;
        } else {
            if (!Fill()) return Step::kReadError;
            continue;
        }

        line.position = m_position;
        line.text = std::string_view(start, length);
        const bool complete = nl != nullptr;
        m_begin += length;
        m_position += length;
        std::size_t content = length;
        line.ending = {};
        if (complete) {
            const bool crlf = length >= 2 && start[length - 2] == '\r';
            line.ending = std::string_view(start + length - (crlf ? 2 : 1), crlf ? 2 : 1);
            content -= line.ending.size();
        }
        m_openColumn = complete ? 0 : content + 1;
        if (m_seenEnd) {
            if (!m_inLongTrailer) ++m_line;
            m_inLongTrailer = !complete && !m_eof;
            line.number = m_line;
            line.kind = LineKind::kTrailer;
            return Step::kLine;
        }
        ++m_line;
        line.number = m_line;
        if (Blank(start, content)) {
            line.kind = LineKind::kBlank;
            return Step::kLine;
        }
        line.kind = LineKind::kRecord;
        return Decode(start, content, line);
    }
}

void RecordReader::DecodeData(Line& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.text.data());
    Record& r = line.record;
    const std::size_t pairs = std::size_t{r.count} + 5;
    unsigned sum = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        m_data[i] = static_cast<std::uint8_t>(kDigit[p[1 + 2 * i]] << 4 | kDigit[p[2 + 2 * i]]);
        sum += m_data[i];
    }
    r.data = m_data + 4;
    r.stored = m_data[4 + r.count];
    r.computed = static_cast<std::uint8_t>(0x100 - ((sum - r.stored) & 0xFF));
}

Step RecordReader::Decode(const char* text, std::size_t length, Line& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] != ':')
        return Malformed(m_line, 1, DescribeCharacter(p[0]) + " where a record begins with ':'");
    const std::size_t digits = length - 1;
    // The common case first: every pair decoded, a bad character noticed only at the end.
    const std::size_t pairs = digits / 2;
    int bad = 0;
    unsigned sum = 0;
    const std::size_t decoded = pairs < sizeof m_data ? pairs : sizeof m_data;
    // Headers only: the count, the address, the type and an address record's two bytes.
    const std::size_t wanted = m_headersOnly && decoded > 6 ? 6 : decoded;
    for (std::size_t i = 0; i < wanted; ++i) {
        const int hi = kDigit[p[1 + 2 * i]], lo = kDigit[p[2 + 2 * i]];
        bad |= hi | lo;
        const auto v = static_cast<std::uint8_t>(hi << 4 | lo);
        m_data[i] = v;
        sum += v;
    }
    if (bad < 0 || decoded < pairs || (digits & 1)) {
        for (std::size_t i = 1; i < length; ++i)
            if (kDigit[p[i]] < 0)
                return Malformed(m_line, i + 1,
                                 DescribeCharacter(p[i]) + " is not a hexadecimal digit");
        if (digits & 1)
            return Malformed(m_line, length,
                             "an odd number of hexadecimal digits (" + std::to_string(digits) +
                                 "): the last one has no pair");
    }
    if (pairs < 5)
        return Malformed(m_line, 2,
                         "a record of " + std::to_string(pairs) +
                             (pairs == 1 ? " byte" : " bytes") +
                             ", where a byte count, an address, a type and a checksum take 5");
    const std::uint8_t count = m_data[0];
    if (pairs != std::size_t{count} + 5u) {
        return Malformed(m_line, 2,
                         "the byte count says " + std::to_string(count) +
                             " data bytes, the line holds " + std::to_string(pairs - 5));
    }
    Record& r = line.record;
    r.count = count;
    r.offset = static_cast<std::uint16_t>(m_data[1] << 8 | m_data[2]);
    r.type = m_data[3];
    r.data = m_data + 4;
    if (wanted == decoded) {
        r.stored = m_data[4 + count];
        r.computed = static_cast<std::uint8_t>(0x100 - ((sum - r.stored) & 0xFF));
    } else {
        r.stored = r.computed = 0; // until DecodeData
    }
    switch (r.type) {
    case record_type::kEnd:
        if (count != 0)
            return Malformed(m_line, 8,
                             TypeName(r.type) + " with " + std::to_string(count) +
                                 " data bytes, where it takes none");
        m_seenEnd = true;
        break;
    case record_type::kSegment:
    case record_type::kLinear:
        if (count != 2)
            return Malformed(m_line, 8,
                             TypeName(r.type) + " with " + std::to_string(count) +
                                 " data bytes, where it takes 2");
        m_linear = r.type == record_type::kLinear;
        m_base = static_cast<std::uint32_t>(r.data[0] << 8 | r.data[1]) << (m_linear ? 16 : 4);
        break;
    case record_type::kStartSegment:
    case record_type::kStartLinear:
        if (count != 4)
            return Malformed(m_line, 8,
                             TypeName(r.type) + " with " + std::to_string(count) +
                                 " data bytes, where it takes 4");
        break;
    default:
        break;
    }
    r.base = m_base;
    r.linear = m_linear;
    return Step::kLine;
}

std::string ChecksumLine(const std::string& name, const Line& line) {
    const Record& r = line.record;
    const std::uint32_t address = r.type == record_type::kData ? r.Address() : r.offset;
    char buf[96];
    std::snprintf(buf, sizeof buf,
                  address > 0xFFFF ? ":%llu: address=0x%08X stored=%02X computed=%02X\n"
                                   : ":%llu: address=0x%04X stored=%02X computed=%02X\n",
                  static_cast<unsigned long long>(line.number), address, r.stored, r.computed);
    return name + buf;
}

} // namespace tolvanhex
