/*
 * Owns the document's raw buffers from construction to destruction and grows its storage on
 * demand. The file and text buffers are never shrunk here, so later loads and saves reuse them.
 * Growing one may move it, which leaves earlier pointers into it stale.
 */
#include "doc/tolvan_doc.h"

#include "platform/core/command_ids.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CtolvanDoc::CtolvanDoc() {
    m_pData = static_cast<unsigned char*>(std::malloc(m_nBufSize));
    // A size of zero sends the next load through EnsureBuffer, where realloc of null allocates
    // afresh.
    if (!m_pData) m_nBufSize = 0;
    m_pScratch = static_cast<unsigned char*>(std::malloc(kScratchSize));
    if (m_pScratch) std::memset(m_pScratch, 0xFF, kScratchSize);

    BindCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    BindCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    BindCommand(ID_FILE_SAVE_AS, [this] { OnFileSave(); });
}

CtolvanDoc::~CtolvanDoc() {
    std::free(m_pData);
    std::free(m_pScratch);
}

BOOL CtolvanDoc::OnNewDocument() {
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

void CtolvanDoc::Serialize() {}

BOOL CtolvanDoc::OnOpenDocument(const char* path) {
    if (LoadHexFile(path)) return TRUE;
    DetachImage();
    return FALSE;
}

bool CtolvanDoc::EnsureBuffer(std::uint64_t n) {
    if (n <= m_nBufSize && m_pData) return true;
    if (n > 0xFFFFFFFFu) return false;
    void* grown = std::realloc(m_pData, static_cast<std::size_t>(n));
    // A failed realloc keeps the old block, so m_pData and m_nBufSize still agree.
    if (!grown) return false;
    m_pData = static_cast<unsigned char*>(grown);
    m_nBufSize = static_cast<std::uint32_t>(n);
    return true;
}

void RecordTable::Store(const RecordHeader* headers, std::size_t n) {
    if (n > m_size) throw CInvalidArgException();
    // In a fresh table of 1000 records whose third fails, n is 2 and only two headers take memory.
    if (m_stored.size() < n) m_stored.resize(n);
    std::copy(headers, headers + n, m_stored.begin());
}

char* CtolvanDoc::TextBuffer(std::size_t n) {
    if (m_text.size() < n) m_text.resize(n);
    return m_text.data();
}
