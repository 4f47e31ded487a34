// The Intel HEX writer: every record is rebuilt from its header as read and the current image
// bytes, with a fresh checksum, then the end-of-file record. The text of a whole 64 KiB image
// is about 184 KB, so it is built in the document's text buffer (grown once, then reused), not
// in the 64 KiB scratch buffer.
#include "doc/hex_digits.h"
#include "doc/hex_write.h"
#include "doc/tolvan_doc.h"

#include "platform/core/safe_save.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using hex_digits::PutPair;

// The sum of the byte counts of the first n records; header(i) gives record i's header.
template <class HeaderAt> std::size_t DataLength(HeaderAt header, std::size_t n) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += header(i).count;
    return sum;
}

template <class HeaderAt> std::size_t TextLength(HeaderAt header, std::size_t n) {
    return 13 * (n + 1) + 2 * DataLength(header, n);
}

// Writes the text of the first n records and the end-of-file record at out, which holds at
// least TextLength bytes; the image bytes come one running position for all records. Returns
// the end of the text.
template <class HeaderAt>
char* BuildRecords(HeaderAt header, std::size_t n, const unsigned char* data, char* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const RecordHeader& h = header(i);
        *out++ = ':';
        out = PutPair(out, h.count);
        out = PutPair(out, h.addrHigh);
        out = PutPair(out, h.addrLow);
        out = PutPair(out, h.type);
        unsigned sum = 0u + h.count + h.addrHigh + h.addrLow + h.type;
        for (const unsigned char* end = data + h.count; data != end; ++data) {
            out = PutPair(out, *data);
            sum += *data;
        }
        out = PutPair(out, static_cast<unsigned char>(0x100 - (sum & 0xFF)));
        *out++ = '\r';
        *out++ = '\n';
    }
    std::memcpy(out, hex_digits::kEndRecordText.data(), hex_digits::kEndRecordText.size());
    return out + hex_digits::kEndRecordText.size();
}

// The document's record table, entry by entry (bounds-tested).
struct TableHeaders {
    const CtolvanDoc& doc;
    const RecordHeader& operator()(std::size_t i) const {
        return doc.Header(static_cast<std::ptrdiff_t>(i));
    }
};

// Headers side by side in memory.
struct ArrayHeaders {
    const RecordHeader* headers;
    const RecordHeader& operator()(std::size_t i) const { return headers[i]; }
};

// The records that belong to the image: the view's count, none without a view. False when the
// headers would take more bytes than the document's buffer holds, which a consistent load
// never gives.
bool RecordsToWrite(const CtolvanDoc& doc, int count, int& n) {
    n = count > 0 ? count : 0;
    if (n > doc.RecordTableSize()) return false;
    const std::size_t data = DataLength(TableHeaders{doc}, static_cast<std::size_t>(n));
    return data == 0 || (doc.m_pData && data <= doc.m_nBufSize);
}

// Writes length bytes of text to path through a temporary file; 1, or 0 with errno set.
int Save(CSafeSaveFile& file, const char* text, std::size_t length) {
    // A short write is a failed save, and the old file stays as it was.
    if (!file.Write(text, length) || !file.Commit()) {
        errno = file.Error();
        return 0;
    }
    return 1;
}

} // namespace

std::size_t HexTextLength(const RecordHeader* headers, std::size_t n) {
    return TextLength(ArrayHeaders{headers}, n);
}

char* WriteHexRecords(const RecordHeader* headers, std::size_t n, const unsigned char* image,
                      char* out) {
    return BuildRecords(ArrayHeaders{headers}, n, image, out);
}

int SaveHexRecords(const char* path, const RecordHeader* headers, std::size_t n,
                   const unsigned char* image, std::vector<std::string>* givenUp) {
    if (givenUp) givenUp->clear();
    CSafeSaveFile file;
    if (!file.Open(path)) return 0;
    std::string text(HexTextLength(headers, n), '\0');
    WriteHexRecords(headers, n, image, text.data());
    const int saved = Save(file, text.data(), text.size());
    if (saved && givenUp) *givenUp = file.AttributesGivenUp();
    return saved;
}

std::size_t HexTextLength(const CtolvanDoc& doc, int n) {
    return TextLength(TableHeaders{doc}, n < 0 ? 0 : static_cast<std::size_t>(n));
}

void CtolvanDoc::BuildTextOfRecords(int count) {
    int n = 0;
    if (!RecordsToWrite(*this, count, n)) return;
    const std::size_t length = HexTextLength(*this, n);
    char* text = TextBuffer(length + 1);
    char* end = BuildRecords(TableHeaders{*this}, static_cast<std::size_t>(n), m_pData, text);
    *end = '\0';
}

int CtolvanDoc::WriteHexFile(const char* path) {
    // Opened before anything is built, so a file that cannot be written costs nothing.
    CSafeSaveFile file;
    if (!file.Open(path)) return 0;

    int n = 0;
    if (!RecordsToWrite(*this, ViewRecordCount(), n)) {
        file.Abandon();
        errno = EINVAL;
        return 0;
    }
    const std::size_t length = HexTextLength(*this, n);
    char* text = TextBuffer(length);
    BuildRecords(TableHeaders{*this}, static_cast<std::size_t>(n), m_pData, text);
    return Save(file, text, length);
}
