// CtolvanDoc: the program's only document. It owns every buffer that holds file contents:
// the file buffer (the file's text during a load, the image afterwards), the scratch buffer
// the reader converts into, the text buffer that saving and printing build into, and the
// record table with the header of every record read.
#pragma once

#include "doc/hex_parse.h"
#include "platform/core/document.h"
#include "platform/core/exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CtolvanView;

// The record table: the header of every record of the last file read, in file order, stored
// by value. It never shrinks: entries beyond the view's count keep the headers of earlier
// files. A load grows it to the number of records found before any record is tested; the
// entries it adds for records that were never stored (those after a failing one) read as a
// header of zeros and take no memory, so a text of millions of empty records costs nothing
// here.
class RecordTable {
  public:
    std::ptrdiff_t GetSize() const { return static_cast<std::ptrdiff_t>(m_size); }
    // Entry i; an index outside the table raises CInvalidArgException.
    const RecordHeader& GetAt(std::ptrdiff_t i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= m_size) throw CInvalidArgException();
        const auto at = static_cast<std::size_t>(i);
        return at < m_stored.size() ? m_stored[at] : kUnstored;
    }
    // Grows the table to n entries, or leaves it as it is when it has as many.
    void GrowTo(std::size_t n) {
        if (n > m_size) m_size = n;
    }
    // Stores n headers at entries 0 to n - 1, which the table must hold.
    void Store(const RecordHeader* headers, std::size_t n);
    // Empties the table, as at construction.
    void RemoveAll() {
        m_size = 0;
        m_stored.clear();
    }

  private:
    static constexpr RecordHeader kUnstored{0, 0, 0, 0};
    std::size_t m_size = 0;
    // Entries 0 to m_stored.size() - 1, as far as any load has stored them.
    std::vector<RecordHeader> m_stored;
};

inline constexpr std::uint32_t kInitialBufSize = 1048576;
inline constexpr std::uint32_t kScratchSize = 65536;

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

    // The link to the one view, all in doc/view_link.cpp (the only file of doc/ that knows
    // the view's class): the record count of the current image, which lives in the view, and
    // attaching the image to the view or taking it away.
    CtolvanView* GetView() const; // null when there is none
    int ViewRecordCount() const;  // 0 without a view
    void SetViewRecordCount(int n);
    void AttachImage(); // the view shows m_nDataLen bytes at m_pData
    void DetachImage(); // the view's no-image state

    // Builds the Intel HEX text of the first n records into the text buffer, followed by one
    // NUL; nothing when the table does not hold them (BuildHexText below is the view's way in).
    void BuildTextOfRecords(int n);

    // Reads the file, converts it and attaches the image to the view; 1, or 0 when the
    // conversion failed or gave no data bytes. Raises CFileException when the file cannot be
    // opened (for reading and writing).
    int LoadHexFile(const char* path);
    // Writes the Intel HEX text of the image to path; 1 when all of it reached the file.
    int WriteHexFile(const char* path);

    void OnFileOpen();
    void OnFileSave();

    // The record table's header i (bounds-tested).
    const RecordHeader& Header(std::ptrdiff_t i) const { return m_aRecHeaders.GetAt(i); }
    std::ptrdiff_t RecordTableSize() const { return m_aRecHeaders.GetSize(); }

    // The text buffer: at least n bytes, grown and never shrunk. Saving and printing build the
    // Intel HEX text here.
    char* TextBuffer(std::size_t n);
    std::size_t TextBufferSize() const { return m_text.size(); }

    std::uint32_t m_nBufSize = kInitialBufSize;
    std::int32_t m_nDataLen = 0;
    unsigned char* m_pData = nullptr;
    unsigned char* m_pScratch = nullptr;
    RecordTable m_aRecHeaders;

  private:
    friend int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest);
    // Grows m_pData to hold n bytes; false when the memory cannot be had.
    bool EnsureBuffer(std::uint64_t n);
    // Gives back the memory of bytes from to to of the text read into m_pData, when it is
    // large; they read as zeros afterwards.
    void ReleaseText(std::size_t from, std::size_t to);

    // The reader's outcome, kept between loads so that a load allocates nothing once its
    // vectors have grown.
    HexParse m_parse;
    std::vector<char> m_text;
};

// Converts the NUL-terminated Intel HEX text into the image at dest (the scratch buffer) and
// the document's record table; writes the view's record count. Returns the image length, or
// -1 after showing the reason (no message for a pair before the first ':').
int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest);

// The exact length of the Intel HEX text of the first n records of the table.
std::size_t HexTextLength(const CtolvanDoc& doc, int n);
// Builds the Intel HEX text of the view's records into the document's text buffer, followed
// by one NUL, for printing. Without an image or a document it does nothing.
void BuildHexText(CtolvanView* view);
