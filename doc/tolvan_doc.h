// CtolvanDoc: the program's only document. It owns every buffer that holds file contents:
// the file buffer (the file's text during a load, the image afterwards), the scratch buffer
// the reader converts into, the text buffer that saving and printing build into, and the
// record table with the header of every record read.
#pragma once

#include "platform/core/array.h"
#include "platform/core/document.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CtolvanView;

// The first four bytes of an Intel HEX record, exactly as read.
struct RecordHeader {
    unsigned char count;   // data bytes of the record, 0 to 255
    unsigned char addrHigh;
    unsigned char addrLow;
    unsigned char type;    // 0 for every header a load stores
};
static_assert(sizeof(RecordHeader) == 4);

inline constexpr std::uint32_t kInitialBufSize = 1048576;
inline constexpr std::uint32_t kScratchSize = 65536;
inline constexpr std::uint32_t kMaxImageSize = 65536;

class CtolvanDoc : public CDocument {
  public:
    CtolvanDoc();
    ~CtolvanDoc() override;
    CtolvanDoc(const CtolvanDoc&) = delete;
    CtolvanDoc& operator=(const CtolvanDoc&) = delete;

    BOOL OnNewDocument() override;
    void Serialize() override;
    // A file named on the command line or chosen from the recent-file list is loaded like
    // one chosen with Open.
    BOOL OnOpenDocument(const char* path) override;

    // The one view of this document, or null.
    CtolvanView* GetView() const;

    // Reads the file, converts it and attaches the image to the view; 1, or 0 when the
    // conversion failed or gave no data bytes. Raises CFileException when the file cannot be
    // opened (for reading and writing).
    int LoadHexFile(const char* path);
    // Writes the Intel HEX text of the image to path; 1 when all of it reached the file.
    int WriteHexFile(const char* path);

    void OnFileOpen();
    void OnFileSave();

    // The record table's header i (bounds-tested).
    const RecordHeader& Header(std::ptrdiff_t i) const { return *m_aRecHeaders.GetAt(i); }
    std::ptrdiff_t RecordTableSize() const { return m_aRecHeaders.GetSize(); }

    // The text buffer: at least n bytes, grown and never shrunk. Saving and printing build the
    // Intel HEX text here.
    char* TextBuffer(std::size_t n);
    std::size_t TextBufferSize() const { return m_text.size(); }

    std::uint32_t m_nBufSize = kInitialBufSize;
    std::int32_t m_nDataLen = 0;
    unsigned char* m_pData = nullptr;
    unsigned char* m_pScratch = nullptr;
    CArray<std::unique_ptr<RecordHeader>> m_aRecHeaders;

  private:
    friend int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest);
    // Grows m_pData to hold n bytes; false when the memory cannot be had.
    bool EnsureBuffer(std::uint64_t n);

    // The reader's working record list, kept between loads so that a load allocates nothing
    // once the lists have grown: the bytes of all records end to end, and where each begins.
    std::vector<unsigned char> m_recordBytes;
    std::vector<std::uint32_t> m_recordStarts;
    std::vector<char> m_text;
};

// Decodes two hexadecimal characters (either case, high nibble first) into *out; 1, or 0
// leaving *out unchanged.
int HexPairToByte(const char* pair, unsigned char* out);

// Converts the NUL-terminated Intel HEX text into the image at dest (the scratch buffer) and
// the document's record table; writes the view's record count. Returns the image length, or
// -1 after showing the reason (no message for a pair before the first ':').
int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest);

// The exact length of the Intel HEX text of the first n records of the table.
std::size_t HexTextLength(const CtolvanDoc& doc, int n);
// Builds the Intel HEX text of the view's records into the document's text buffer, followed
// by one NUL, for printing. Without an image or a document it does nothing.
void BuildHexText(CtolvanView* view);
