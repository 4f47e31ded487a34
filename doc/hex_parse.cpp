// One pass over the text finds the end record and decodes every record before it; each record
// is tested as soon as it ends, and only what a record that passes gives is kept (its header,
// its data bytes at the end of the image). So the reading holds no list of records: memory
// stays at the image and the kept headers, whatever the text is made of.
#include "doc/hex_parse.h"

#include "doc/hex_digits.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using hex_digits::kEndMarker;
using hex_digits::kNotHex;
using hex_digits::kValue;

bool IsHex(unsigned char c) {
    return hex_digits::IsDigit(c);
}

// What is kept of one record: its header, up to 255 data bytes and the checksum. Bytes beyond
// are only counted; they land in the slack after it, which also takes a block decode that
// starts near the end.
constexpr std::size_t kKept = 4 + 255 + 1;
constexpr std::size_t kSlack = 8;

// Whether the end marker starts at p, a ':' before limit.
bool IsEndMarker(const unsigned char* p, const unsigned char* limit) {
    return limit - p >= static_cast<std::ptrdiff_t>(kEndMarker.size()) &&
           std::memcmp(p, kEndMarker.data(), kEndMarker.size()) == 0;
}

// Whether the end marker occurs anywhere from p on.
bool HasEndMarker(const unsigned char* p, const unsigned char* limit) {
    const std::string_view rest(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(limit - p));
    return rest.find(kEndMarker) != std::string_view::npos;
}

// A line ends at LF, or at a CR that no LF follows (CR LF ends one line, not two). q[1] is
// always readable: the text ends with a NUL.
bool EndsLine(const unsigned char* q) {
    return *q == '\n' || (*q == '\r' && q[1] != '\n');
}

std::uint32_t CountLineEnds(const unsigned char* from, const unsigned char* to) {
    std::uint32_t n = 0;
    for (const unsigned char* q = from; q < to; ++q)
        n += EndsLine(q) ? 1u : 0u;
    return n;
}

// Sets the line and column of the character at offset.
void Locate(const unsigned char* start, HexRejection& r) {
    const unsigned char* const at = start + r.offset;
    std::uint32_t line = 1;
    const unsigned char* lineStart = start;
    for (const unsigned char* q = start; q < at; ++q) {
        if (EndsLine(q)) {
            ++line;
            lineStart = q + 1;
        }
    }
    r.line = line;
    r.column = static_cast<std::uint32_t>(at - lineStart) + 1;
}

// Copies the n data bytes of a record. Most records hold 8 to 16 bytes: two overlapping
// 8-byte moves copy those exactly, where a general copy of unknown length takes longer to
// start than to finish.
void CopyData(unsigned char* to, const unsigned char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
        return;
    }
    std::memcpy(to, from, n);
}

// The block decoders: the sixteen characters at p become eight bytes at out when all sixteen
// are hexadecimal digits; otherwise false (out may then hold anything). An Intel HEX record
// is almost all digits, and a block test costs about what one pair costs one at a time.

// With tables, as any processor can.
struct PlainBlocks {
    static bool DecodeSixteen(const unsigned char* p, unsigned char* out) {
        unsigned char bad = 0;
        for (int i = 0; i < 8; ++i) {
            const unsigned char hi = kValue[p[2 * i]];
            const unsigned char lo = kValue[p[2 * i + 1]];
            bad |= static_cast<unsigned char>(hi | lo);
            out[i] = static_cast<unsigned char>(hi << 4 | lo);
        }
        return (bad & 0xF0) == 0;
    }
};

#if defined(__SSE2__)
struct Sse2Blocks {
    static bool DecodeSixteen(const unsigned char* p, unsigned char* out) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // '0' to '9' become 0 to 9; 'A' to 'F' and 'a' to 'f' (folded to lower case) 0 to 5. A
        // byte is in range when the unsigned minimum with the top of the range leaves it as
        // it is.
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i letter =
            _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) return false;
        const __m128i nibble =
            _mm_or_si128(_mm_and_si128(isDigit, digit),
                         _mm_andnot_si128(isDigit, _mm_add_epi8(letter, _mm_set1_epi8(10))));
        // Each 16-bit lane holds a pair, its first character in the low byte.
        const __m128i high = _mm_slli_epi16(_mm_and_si128(nibble, _mm_set1_epi16(0x00FF)), 4);
        const __m128i low = _mm_srli_epi16(nibble, 8);
        const __m128i packed = _mm_packus_epi16(_mm_or_si128(high, low), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
        return true;
    }
};
using FastBlocks = Sse2Blocks;
#else
using FastBlocks = PlainBlocks;
#endif

class Reader {
  public:
    Reader(const unsigned char* start, std::size_t length, HexParse& out, bool sources)
        : m_start(start), m_out(out) {
        m_out.sources.clear();
        m_out.records = 0;
        m_out.rejection = {};
        // Sized once; later readings find them sized and write over them.
        m_out.image.resize(kMaxImageSize);
        // A kept record takes at least 11 characters, so this many headers are room for all:
        // reserved at once, the lists never grow by copying, which would hold two of them.
        const std::size_t most = length / 11 + 1;
        m_out.headers.reserve(most);
        if (m_out.headers.size() < 64) m_out.headers.resize(64);
        if (sources) m_out.sources.reserve(most);
    }

    template <class Blocks, bool kSources> void Run(const unsigned char* limit) {
        const unsigned char* p = m_start;
        unsigned char* const keptEnd = m_record + kKept;
        unsigned char* out = m_record;
        std::size_t n = 0; // bytes of the current record
        const unsigned char* colon = nullptr;
        // Kept so far: headers and image bytes. Locals, so that the byte stores through out,
        // which may alias anything, do not make the compiler reload them.
        std::size_t kept = 0;
        std::size_t length = 0;
        RecordHeader* headers = m_out.headers.data();
        std::size_t room = m_out.headers.size();
        unsigned char* const image = m_out.image.data();
        bool failed = false;
        std::size_t records = 0;

        for (;;) {
            const unsigned char c = *p;
            if (c == ':') {
                if (colon && !failed) {
                    // The record that began at colon ends here: keep it if it passes.
                    const unsigned char* const rec = m_record;
                    const std::size_t count = rec[0];
                    if (n >= 5 && rec[3] == 0 && count <= n - 4 &&
                        length + count <= kMaxImageSize) {
                        if (kept == room) {
                            m_out.headers.resize(
                                std::max(room + 1, std::min(room * 2, m_out.headers.capacity())));
                            headers = m_out.headers.data();
                            room = m_out.headers.size();
                        }
                        std::memcpy(&headers[kept++], rec, 4);
                        if constexpr (kSources) Source(colon, n, count);
                        CopyData(image + length, rec + 4, count);
                        length += count;
                    } else {
                        failed = true;
                        Refuse(colon, n, records - 1, length);
                    }
                }
                if (IsEndMarker(p, limit)) break;
                ++records;
                colon = p;
                n = 0;
                out = m_record;
                ++p;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++p;
                continue;
            }
            if (!colon) {
                // Before the first ':' even a good pair ends the reading, without a message.
                const bool pair = IsHex(c) && IsHex(p[1]);
                if (!HasEndMarker(p, limit)) return FailScan(HexFault::kNoEndRecord, nullptr);
                return pair ? FailScan(HexFault::kPairBeforeColon, p)
                            : FailScan(HexFault::kBadCharacter, IsHex(c) ? p + 1 : p);
            }
            // A run of pairs: sixteen characters at a time while they are all digits, then
            // pair by pair. The run ends at a character that cannot start or finish a pair; p
            // never passes the NUL at limit, which is not a digit.
            while (limit - p >= 16 && Blocks::DecodeSixteen(p, out)) {
                p += 16;
                n += 8;
                out = out + 8 < keptEnd ? out + 8 : keptEnd;
            }
            for (;;) {
                const unsigned char hi = kValue[p[0]];
                if (hi == kNotHex) break;
                const unsigned char lo = kValue[p[1]];
                if (lo == kNotHex) break;
                *out = static_cast<unsigned char>(hi << 4 | lo);
                out += out < keptEnd ? 1 : 0;
                ++n;
                p += 2;
            }
            const unsigned char d = *p;
            if (d == ':' || d == '\r' || d == '\n') continue;
            // A pair that starts just before the marker fails on the marker's ':'.
            if (!HasEndMarker(p, limit)) return FailScan(HexFault::kNoEndRecord, nullptr);
            return FailScan(HexFault::kBadCharacter, IsHex(d) ? p + 1 : p);
        }
        m_out.records = records;
        m_out.headers.resize(kept);
        m_out.image.resize(length);
        if (failed) Locate(m_start, m_out.rejection);
    }

  private:
    // Notes why the record that began at colon, with n bytes, fails: the first test it fails,
    // in their order. length is the image length before it.
    void Refuse(const unsigned char* colon, std::size_t n, std::size_t index, std::size_t length) {
        const unsigned char* const rec = m_record;
        HexRejection& r = m_out.rejection;
        if (n < 5) {
            r.fault = HexFault::kShortRecord;
            r.bytes = n;
        } else if (rec[3] != 0) {
            r.fault = rec[3] == 2 || rec[3] == 4 ? HexFault::kAddressRecord : HexFault::kBadType;
            r.type = rec[3];
        } else if (rec[0] > n - 4) {
            r.fault = HexFault::kMissingData;
            r.count = rec[0];
            r.bytes = n - 4;
        } else {
            // An image larger than the scratch buffer cannot be held: refused like the
            // records that would address beyond 64 KiB.
            r.fault = HexFault::kTooLarge;
            r.count = rec[0];
            r.bytes = length;
        }
        r.record = static_cast<std::ptrdiff_t>(index);
        r.offset = static_cast<std::size_t>(colon - m_start);
        r.character = ':';
    }

    // Notes where the kept record that began at colon stands, and its checksum byte.
    void Source(const unsigned char* colon, std::size_t n, std::size_t count) {
        m_line += CountLineEnds(m_counted, colon);
        m_counted = colon;
        HexRecordSource s;
        s.line = m_line;
        if (n > 4 + count) s.checksum = m_record[4 + count];
        unsigned sum = 0;
        for (std::size_t i = 0; i < 4 + count; ++i)
            sum += m_record[i];
        s.computed = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
        m_out.sources.push_back(s);
    }

    // A fault of the scan: nothing of the records counts. at is the offending character, null
    // for a missing end record.
    void FailScan(HexFault fault, const unsigned char* at) {
        m_out.image.clear();
        m_out.headers.clear();
        m_out.sources.clear();
        m_out.records = 0;
        HexRejection& r = m_out.rejection;
        r = {};
        r.fault = fault;
        if (at) {
            r.offset = static_cast<std::size_t>(at - m_start);
            r.character = *at;
            Locate(m_start, r);
        }
    }

    const unsigned char* const m_start;
    HexParse& m_out;
    // Lines counted up to m_counted, for the records' sources.
    std::uint32_t m_line = 1;
    const unsigned char* m_counted = m_start;
    alignas(16) unsigned char m_record[kKept + kSlack];
};

} // namespace

const char* HexFaultMessage(HexFault fault) {
    switch (fault) {
    case HexFault::kNone:
    case HexFault::kPairBeforeColon:
        return nullptr;
    case HexFault::kNoEndRecord:
        return "文件转换失败(未找到\":00000001\"记录)!";
    case HexFault::kBadCharacter:
        return "文件转换失败(错误的字符)!";
    case HexFault::kShortRecord:
        return "文件转换失败(错误的记录 code:1)!";
    case HexFault::kMissingData:
        return "文件转换失败(错误的记录 code:2)!";
    case HexFault::kBadType:
        return "文件转换失败(错误的记录 code:3)!";
    case HexFault::kAddressRecord:
    case HexFault::kTooLarge:
        return "文件转换失败(目前程序不支持大于64k文件)!";
    }
    return nullptr;
}

void ParseHexText(const char* text, HexParse& out, const HexParseOptions& options) {
    const auto* const start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const limit = start + std::strlen(text);
    Reader reader(start, static_cast<std::size_t>(limit - start), out, options.sources);
    const bool plain = options.decoder == HexDecoder::kPlain;
    if (options.sources)
        plain ? reader.Run<PlainBlocks, true>(limit) : reader.Run<FastBlocks, true>(limit);
    else
        plain ? reader.Run<PlainBlocks, false>(limit) : reader.Run<FastBlocks, false>(limit);
}

HexParse ParseHexText(const char* text, const HexParseOptions& options) {
    HexParse out;
    ParseHexText(text, out, options);
    return out;
}

int HexPairToByte(const char* pair, unsigned char* out) {
    const unsigned char hi = kValue[static_cast<unsigned char>(pair[0])];
    const unsigned char lo = kValue[static_cast<unsigned char>(pair[1])];
    if (hi == kNotHex || lo == kNotHex) return 0;
    *out = static_cast<unsigned char>(hi << 4 | lo);
    return 1;
}
