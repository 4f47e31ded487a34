// The Intel HEX writer: every record is rebuilt from its header as read and the current image
// bytes, with a fresh checksum, then the end-of-file record. The text of a whole 64 KiB image
// is about 184 KB, so it is built in the document's text buffer (grown once, then reused), not
// in the 64 KiB scratch buffer.
#include "doc/tolvan_doc.h"

#include "platform/core/safe_save.h"
#include "view/tolvan_view.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Two upper-case digits per byte value, so each byte costs one table load and one store.
constexpr std::array<std::array<char, 2>, 256> MakePairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = {kDigits[b >> 4], kDigits[b & 0xF]};
    return t;
}
constexpr std::array<std::array<char, 2>, 256> kPairs = MakePairs();

constexpr char kEndRecord[] = ":00000001FF\r\n";
constexpr std::size_t kEndRecordLength = sizeof kEndRecord - 1;

inline char* PutByte(char* out, unsigned char b) {
    std::memcpy(out, kPairs[b].data(), 2);
    return out + 2;
}

// The sum of the byte counts of the first n records.
std::size_t DataLength(const CtolvanDoc& doc, int n) {
    std::size_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += doc.Header(i).count;
    return sum;
}

// Writes the text of the first n records and the end-of-file record at out, which holds at
// least HexTextLength(doc, n) bytes; the image bytes come from the document's buffer, one
// running position for all records. Returns the end of the text.
char* BuildRecords(const CtolvanDoc& doc, int n, char* out) {
    const unsigned char* data = doc.m_pData;
    for (int i = 0; i < n; ++i) {
        const RecordHeader& h = doc.Header(i);
        *out++ = ':';
        out = PutByte(out, h.count);
        out = PutByte(out, h.addrHigh);
        out = PutByte(out, h.addrLow);
        out = PutByte(out, h.type);
        unsigned sum = 0u + h.count + h.addrHigh + h.addrLow + h.type;
        for (const unsigned char* end = data + h.count; data != end; ++data) {
            out = PutByte(out, *data);
            sum += *data;
        }
        out = PutByte(out, static_cast<unsigned char>(0x100 - (sum & 0xFF)));
        *out++ = '\r';
        *out++ = '\n';
    }
    std::memcpy(out, kEndRecord, kEndRecordLength);
    return out + kEndRecordLength;
}

// The records that belong to the image: the view's count, none without a view. False when the
// headers would take more bytes than the document's buffer holds, which a consistent load
// never gives.
bool RecordsToWrite(const CtolvanDoc& doc, const CtolvanView* view, int& n) {
    n = view && view->m_nRecCount > 0 ? view->m_nRecCount : 0;
    if (n > doc.RecordTableSize()) return false;
    const std::size_t data = DataLength(doc, n);
    return data == 0 || (doc.m_pData && data <= doc.m_nBufSize);
}

} // namespace

std::size_t HexTextLength(const CtolvanDoc& doc, int n) {
    if (n < 0) n = 0;
    return 13 * (static_cast<std::size_t>(n) + 1) + 2 * DataLength(doc, n);
}

void BuildHexText(CtolvanView* view) {
    if (!view || !view->m_pData) return;
    CtolvanDoc* doc = view->GetDocument();
    int n = 0;
    if (!doc || !RecordsToWrite(*doc, view, n)) return;
    const std::size_t length = HexTextLength(*doc, n);
    char* text = doc->TextBuffer(length + 1);
    char* end = BuildRecords(*doc, n, text);
    *end = '\0';
}

int CtolvanDoc::WriteHexFile(const char* path) {
    // Opened before anything is built, so a file that cannot be written costs nothing.
    CSafeSaveFile file;
    if (!file.Open(path)) return 0;

    int n = 0;
    if (!RecordsToWrite(*this, GetView(), n)) {
        file.Abandon();
        errno = EINVAL;
        return 0;
    }
    const std::size_t length = HexTextLength(*this, n);
    char* text = TextBuffer(length);
    BuildRecords(*this, n, text);

    // A short write is a failed save, and the old file stays as it was.
    if (!file.Write(text, length) || !file.Commit()) {
        errno = file.Error();
        return 0;
    }
    return 1;
}
