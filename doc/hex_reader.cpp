// The Intel HEX reader: data records only, up to the first ":00000001", at most 64 KiB of
// data. Addresses are kept, not interpreted; checksums are not verified (saving recomputes
// them).
#include "doc/tolvan_doc.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/services.h"
#include "view/tolvan_view.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr unsigned char kNotHex = 0xFF;

constexpr std::array<unsigned char, 256> MakeHexTable() {
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = kNotHex;
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 10);
    return t;
}
constexpr std::array<unsigned char, 256> kHexValue = MakeHexTable();

constexpr std::string_view kEndMarker = ":00000001";

int Fail(const char* message) {
    AfxMessageBox(message);
    return -1;
}

} // namespace

int HexPairToByte(const char* pair, unsigned char* out) {
    const unsigned char hi = kHexValue[static_cast<unsigned char>(pair[0])];
    const unsigned char lo = kHexValue[static_cast<unsigned char>(pair[1])];
    if (hi == kNotHex || lo == kNotHex) return 0;
    *out = static_cast<unsigned char>(hi << 4 | lo);
    return 1;
}

int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest) {
    const std::string_view all(text, std::strlen(text));
    const std::size_t end = all.find(kEndMarker);
    if (end == std::string_view::npos) return Fail("文件转换失败(未找到\":00000001\"记录)!");

    // Scan: every byte of every record goes end to end into one list, with the start of
    // each record beside it. At most one byte per two characters, so the list never grows
    // inside the loop.
    std::vector<unsigned char>& bytes = doc->m_recordBytes;
    std::vector<std::uint32_t>& starts = doc->m_recordStarts;
    if (bytes.size() < end / 2 + 1) bytes.resize(end / 2 + 1);
    starts.clear();
    unsigned char* out = bytes.data();
    unsigned char* const first = out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const stop = p + end;
    while (p < stop) {
        const unsigned char c = *p;
        if (c == ':') {
            starts.push_back(static_cast<std::uint32_t>(out - first));
            ++p;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        // p + 1 is at most the end marker's ':', which is never a digit.
        const unsigned char hi = kHexValue[c];
        const unsigned char lo = kHexValue[p[1]];
        if (hi == kNotHex || lo == kNotHex) return Fail("文件转换失败(错误的字符)!");
        if (starts.empty()) return -1;
        *out++ = static_cast<unsigned char>(hi << 4 | lo);
        p += 2;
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
            if (rec[3] == 2 || rec[3] == 4) return Fail("文件转换失败(目前程序不支持大于64k文件)!");
            return Fail("文件转换失败(错误的记录 code:3)!");
        }
        const std::size_t c = rec[0];
        if (c > n - 4) return Fail("文件转换失败(错误的记录 code:2)!");
        // An image larger than the scratch buffer cannot be held: refuse it like the
        // records that would address beyond 64 KiB.
        if (k + c > kMaxImageSize) return Fail("文件转换失败(目前程序不支持大于64k文件)!");
        std::memcpy(doc->m_aRecHeaders.ElementAt(static_cast<std::ptrdiff_t>(i)).get(), rec, 4);
        std::memcpy(dest + k, rec + 4, c);
        k += c;
    }
    return static_cast<int>(k);
}

int CtolvanDoc::LoadHexFile(const char* path) {
    CFile file(path, CFile::modeReadWrite | CFile::shareDenyWrite);
    const std::uint64_t length = file.GetLength();
    if (length + 2 > m_nBufSize && !EnsureBuffer(length + 2)) {
        m_nDataLen = -1;
        AfxMessageBox("文件转换失败(文件太大，内存不足)!");
        return 0;
    }
    // The NUL after the text always lies inside the buffer, even if the file has grown since
    // its length was taken.
    const UINT read = file.Read(m_pData, m_nBufSize - 1);
    m_pData[read] = 0;

    m_nDataLen = ConvertHexText(this, reinterpret_cast<const char*>(m_pData), m_pScratch);
    if (m_nDataLen <= 0) return 0;

    std::memcpy(m_pData, m_pScratch, static_cast<std::size_t>(m_nDataLen));
    if (CtolvanView* view = GetView())
        view->SetData(static_cast<std::uint32_t>(m_nDataLen), m_pData);
    return 1;
}
