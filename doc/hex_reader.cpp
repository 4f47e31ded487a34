// The Intel HEX reader: data records only, up to the first ":00000001", at most 64 KiB of
// data. Addresses are kept, not interpreted; checksums are not verified (saving recomputes
// them).
#include "doc/tolvan_doc.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/services.h"
#include "view/tolvan_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kNotHex = 0xFF;

constexpr std::array<unsigned char, 256> MakeHexTable() {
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
}
constexpr std::array<unsigned char, 256> kHexValue = MakeHexTable();

constexpr std::string_view kEndMarker = ":00000001";

constexpr const char* kNoEndMarker = "文件转换失败(未找到\":00000001\"记录)!";
constexpr const char* kBadCharacter = "文件转换失败(错误的字符)!";
constexpr const char* kTooLarge = "文件转换失败(目前程序不支持大于64k文件)!";

// Free room the record list keeps ahead of a run of pairs; the list grows when less is left.
constexpr std::size_t kRunRoom = 64;

int Fail(const char* message) {
    AfxMessageBox(message);
    return -1;
}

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

// Decodes the sixteen characters at p into eight bytes at out when all sixteen are hexadecimal
// digits; otherwise returns false (out may then hold anything). An Intel HEX record is almost
// all digits, and a block test costs about what one pair costs one at a time.
#if defined(__SSE2__)
bool DecodeSixteen(const unsigned char* p, unsigned char* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // '0' to '9' become 0 to 9; 'A' to 'F' and 'a' to 'f' (folded to lower case) 0 to 5. A
    // byte is in range when the unsigned minimum with the top of the range leaves it as it is.
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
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
#else
bool DecodeSixteen(const unsigned char* p, unsigned char* out) {
    unsigned char bad = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned char hi = kHexValue[p[2 * i]];
        const unsigned char lo = kHexValue[p[2 * i + 1]];
        bad |= static_cast<unsigned char>(hi | lo);
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return (bad & 0xF0) == 0;
}
#endif

} // namespace

int HexPairToByte(const char* pair, unsigned char* out) {
    const unsigned char hi = kHexValue[static_cast<unsigned char>(pair[0])];
    const unsigned char lo = kHexValue[static_cast<unsigned char>(pair[1])];
    if (hi == kNotHex || lo == kNotHex) return 0;
    *out = static_cast<unsigned char>(hi << 4 | lo);
    return 1;
}

int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest) {
    // One pass finds the end marker and decodes the records before it. Every ':' before the
    // place the scan stops at is stepped on (a pair never swallows one), so the first ':' that
    // starts the marker is its first occurrence. A scan that stops at a bad character has to
    // look further for the marker: without one, the marker's message wins.
    const auto* const start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const limit = start + std::strlen(text);

    // The bytes of all records end to end, with the start of each record beside it.
    std::vector<unsigned char>& bytes = doc->m_recordBytes;
    std::vector<std::uint32_t>& starts = doc->m_recordStarts;
    starts.clear();
    if (bytes.size() < kRunRoom) bytes.resize(kRunRoom);
    unsigned char* first = bytes.data();
    unsigned char* out = first;
    unsigned char* room = first + bytes.size();

    const unsigned char* p = start;
    for (;;) {
        const unsigned char c = *p;
        if (c == ':') {
            if (IsEndMarker(p, limit)) break;
            starts.push_back(static_cast<std::uint32_t>(out - first));
            ++p;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        if (starts.empty()) {
            // Before the first ':' even a good pair ends the conversion, without a message.
            const bool pair = kHexValue[c] != kNotHex && kHexValue[p[1]] != kNotHex;
            if (!HasEndMarker(p, limit)) return Fail(kNoEndMarker);
            return pair ? -1 : Fail(kBadCharacter);
        }
        // A run of pairs: sixteen characters at a time while they are all digits, then pair
        // by pair. The run ends at a character that cannot start or finish a pair; p never
        // passes the NUL at limit, which is not a digit.
        if (room - out < static_cast<std::ptrdiff_t>(kRunRoom)) {
            const std::size_t used = static_cast<std::size_t>(out - first);
            bytes.resize(bytes.size() * 2);
            first = bytes.data();
            out = first + used;
            room = first + bytes.size();
        }
        while (limit - p >= 16 && room - out >= 8 && DecodeSixteen(p, out)) {
            p += 16;
            out += 8;
        }
        for (;;) {
            const unsigned char hi = kHexValue[p[0]];
            if (hi == kNotHex) break;
            const unsigned char lo = kHexValue[p[1]];
            if (lo == kNotHex) break;
            if (out == room) break;
            *out++ = static_cast<unsigned char>(hi << 4 | lo);
            p += 2;
        }
        const unsigned char d = *p;
        if (d == ':' || d == '\r' || d == '\n') continue;
        if (kHexValue[d] != kNotHex && kHexValue[p[1]] != kNotHex) continue; // out of room
        // A pair that starts just before the marker fails on the marker's ':'.
        return Fail(HasEndMarker(p, limit) ? kBadCharacter : kNoEndMarker);
    }
    const std::size_t total = static_cast<std::size_t>(out - first);
    const std::size_t records = starts.size();

    std::memset(dest, 0xFF, kScratchSize - 1);
    while (static_cast<std::size_t>(doc->m_aRecHeaders.GetSize()) < records)
        doc->m_aRecHeaders.Add(std::make_unique<RecordHeader>());
    if (CtolvanView* view = doc->GetView()) view->m_nRecCount = static_cast<int>(records);

    std::size_t k = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t begin = starts[i];
        const std::size_t n = (i + 1 < records ? starts[i + 1] : total) - begin;
        const unsigned char* rec = first + begin;
        if (n < 5) return Fail("文件转换失败(错误的记录 code:1)!");
        if (rec[3] != 0) {
            if (rec[3] == 2 || rec[3] == 4) return Fail(kTooLarge);
            return Fail("文件转换失败(错误的记录 code:3)!");
        }
        const std::size_t c = rec[0];
        if (c > n - 4) return Fail("文件转换失败(错误的记录 code:2)!");
        // An image larger than the scratch buffer cannot be held: refuse it like the
        // records that would address beyond 64 KiB.
        if (k + c > kMaxImageSize) return Fail(kTooLarge);
        std::memcpy(doc->m_aRecHeaders.ElementAt(static_cast<std::ptrdiff_t>(i)).get(), rec, 4);
        CopyData(dest + k, rec + 4, c);
        k += c;
    }
    return static_cast<int>(k);
}

// A file of up to this many bytes is read whole. A larger one is read only up to its end
// marker, and refused when the text before it is longer still: no file can make the program
// hold hundreds of megabytes for records that cannot carry more than 64 KiB of data.
inline constexpr std::uint64_t kMaxWholeFile = 16u << 20;

namespace {

// Reads the file into buffer (capacity bytes, room for the NUL kept) up to and including its
// first end marker or NUL, whichever comes first; true when one was found.
bool ReadUpToEndMarker(CFile& file, unsigned char* buffer, std::uint64_t capacity, UINT& read) {
    constexpr UINT kChunk = 1u << 20;
    const std::string_view marker = ":00000001";
    read = 0;
    while (read + 1 < capacity) {
        const UINT want = static_cast<UINT>(std::min<std::uint64_t>(kChunk, capacity - 1 - read));
        const UINT got = file.Read(buffer + read, want);
        if (got == 0) return false;
        // Look again at the last few bytes before this chunk: a marker may straddle the seam.
        const UINT from = read > marker.size() ? read - static_cast<UINT>(marker.size()) : 0;
        read += got;
        const std::string_view seen(reinterpret_cast<const char*>(buffer) + from, read - from);
        if (seen.find(marker) != std::string_view::npos) return true;
        if (seen.find('\0') != std::string_view::npos) return true;
    }
    return false;
}

} // namespace

int CtolvanDoc::LoadHexFile(const char* path) {
    CFile file(path, CFile::modeReadWrite | CFile::shareDenyWrite);
    const std::uint64_t length = file.GetLength();
    const bool whole = length + 2 <= kMaxWholeFile;
    const std::uint64_t need = whole ? length + 2 : kMaxWholeFile;
    if (need > m_nBufSize && !EnsureBuffer(need)) {
        m_nDataLen = -1;
        AfxMessageBox("文件转换失败(文件太大，内存不足)!");
        return 0;
    }
    UINT read = 0;
    try {
        if (whole) {
            // The NUL after the text always lies inside the buffer, even if the file has grown
            // since its length was taken.
            read = file.Read(m_pData, m_nBufSize - 1);
        } else if (!ReadUpToEndMarker(file, m_pData,
                                      std::min<std::uint64_t>(m_nBufSize, kMaxWholeFile), read)) {
            m_nDataLen = -1;
            if (CtolvanView* view = GetView()) view->ClearData();
            AfxMessageBox(kTooLarge);
            return 0;
        }
    } catch (const CFileException&) {
        // The buffer no longer holds the image the view shows.
        m_nDataLen = -1;
        if (CtolvanView* view = GetView()) view->ClearData();
        throw;
    }
    m_pData[read] = 0;

    m_nDataLen = ConvertHexText(this, reinterpret_cast<const char*>(m_pData), m_pScratch);
    if (m_nDataLen <= 0) return 0;

    std::memcpy(m_pData, m_pScratch, static_cast<std::size_t>(m_nDataLen));
    if (CtolvanView* view = GetView())
        view->SetData(static_cast<std::uint32_t>(m_nDataLen), m_pData);
    return 1;
}
