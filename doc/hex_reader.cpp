// Loading a file into the document: the file's text is read into the file buffer, converted
// by the reader (doc/hex_parse.h) into the scratch buffer and the record table, and the image
// is attached to the view. The reader's messages are shown here.
#include "doc/hex_digits.h"
#include "doc/tolvan_doc.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/memory.h"
#include "platform/core/services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

int Fail(HexFault fault) {
    if (const char* message = HexFaultMessage(fault)) AfxMessageBox(message);
    return -1;
}

} // namespace

int ConvertHexText(CtolvanDoc* doc, const char* text, unsigned char* dest) {
    HexParse& parse = doc->m_parse;
    ParseHexText(text, parse);
    // A fault of the scan changes nothing of the document or the view.
    if (parse.rejection.InScan()) return Fail(parse.rejection.fault);

    std::memset(dest, 0xFF, kScratchSize - 1);
    doc->m_aRecHeaders.GrowTo(parse.records);
    // Written before any record is tested, so the count stands even if a record fails.
    doc->SetViewRecordCount(static_cast<int>(parse.records));

    // The records before a failing one stay stored, headers and data.
    doc->m_aRecHeaders.Store(parse.headers.data(), parse.headers.size());
    std::memcpy(dest, parse.image.data(), parse.image.size());
    const int length = parse.Accepted() ? static_cast<int>(parse.image.size()) : -1;
    // Everything the reader produced is stored now. Its lists keep their size for the next
    // load, but their pages go back to the system until then (64 KiB of image and the headers'
    // room for every record a text of this length could hold).
    ReleasePages(parse.image.data(), parse.image.capacity());
    ReleasePages(parse.headers.data(), parse.headers.capacity() * sizeof(RecordHeader));
    if (length < 0) return Fail(parse.rejection.fault);
    return length;
}

namespace {

// Reads the file into buffer (capacity bytes, room for the NUL kept) up to and including its
// first end marker or NUL, whichever comes first; true when one was found.
bool ReadUpToEndMarker(CFile& file, unsigned char* buffer, std::uint64_t capacity, UINT& read) {
    constexpr UINT kChunk = 1u << 20;
    const std::string_view marker = hex_digits::kEndMarker;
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
    // From here on the file buffer is moved or overwritten, so the view lets go of the image
    // first and gets one back only from a load that succeeds: every way out before that (a
    // message box, whose event loop paints and takes keys; a failed allocation; a read error)
    // leaves it with none, never pointing into the buffer being replaced.
    DetachImage();
    m_nDataLen = -1;

    const std::uint64_t length = file.GetLength();
    const bool whole = length + 2 <= kMaxWholeFile;
    const std::uint64_t need = whole ? length + 2 : kMaxWholeFile;
    if (need > m_nBufSize && !EnsureBuffer(need)) {
        AfxMessageBox("文件转换失败(文件太大，内存不足)!");
        return 0;
    }
    UINT read = 0;
    if (whole) {
        // The NUL after the text always lies inside the buffer, even if the file has grown
        // since its length was taken.
        read = file.Read(m_pData, m_nBufSize - 1);
    } else if (!ReadUpToEndMarker(file, m_pData, std::min<std::uint64_t>(m_nBufSize, kMaxWholeFile),
                                  read)) {
        ReleaseText(0, read);
        AfxMessageBox(HexFaultMessage(HexFault::kTooLarge));
        return 0;
    }
    m_pData[read] = 0;

    m_nDataLen = ConvertHexText(this, reinterpret_cast<const char*>(m_pData), m_pScratch);
    if (m_nDataLen <= 0) {
        ReleaseText(0, read);
        return 0;
    }

    std::memcpy(m_pData, m_pScratch, static_cast<std::size_t>(m_nDataLen));
    // The scratch buffer is filled afresh by every conversion: nothing reads it in between.
    ReleasePages(m_pScratch, kScratchSize);
    ReleaseText(static_cast<std::size_t>(m_nDataLen), read);
    AttachImage();
    return 1;
}

void CtolvanDoc::ReleaseText(std::size_t from, std::size_t to) {
    // The pages of the text that nothing reads any more (all of a refused one, all but the
    // image of an accepted one) go back to the system, so no file keeps its text resident once
    // read, not even one within the buffer's first megabyte; the buffer keeps its size.
    if (to <= from) return;
    ReleasePages(m_pData + from, to - from);
}
