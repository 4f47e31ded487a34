#include "tools/editor_verdict.h"

#include <algorithm>
#include <string_view>

namespace tolvanhex {

void EditorVerdict::Note(const Line& line) {
    if (m_done) return;
    constexpr std::uint64_t kRead = static_cast<std::uint64_t>(kMaxWholeFile) - 1;
    if (line.position >= kRead) {
        m_done = true;
        return;
    }
    if (line.kind == LineKind::kTrailer) {
        // The editor reads on past an end record that is not its marker.
        if (m_trailer.empty()) {
            // A stand-in for the records before it, so that the scan has met a ':'; its
            // second line is the trailer's first.
            m_trailer.assign(":00000000\n");
            m_trailerLine = line.number;
        }
        const std::size_t room = static_cast<std::size_t>(
            std::min<std::uint64_t>(line.text.size(), kRead - line.position));
        const std::string_view part = line.text.substr(0, room);
        const std::size_t nul = part.find('\0');
        const std::string_view kept = part.substr(0, nul);
        if (m_trailer.size() + kept.size() > kTrailerLimit) {
            m_done = m_trailerCut = true;
            return;
        }
        m_trailer.append(kept);
        if (nul != std::string_view::npos) m_done = true;
        return;
    }
    if (line.kind == LineKind::kBlank) {
        const std::size_t i = line.text.find_first_of(" \t");
        if (i < line.text.size() - line.ending.size() && m_scan.fault == HexFault::kNone) {
            // The first the scan meets; the marker may still come after it.
            m_scan.fault = HexFault::kBadCharacter;
            m_scan.line = static_cast<std::uint32_t>(line.number);
            m_scan.column = static_cast<std::uint32_t>(i + 1);
            m_scan.character = static_cast<unsigned char>(line.text[i]);
        }
        return;
    }
    if (line.text.substr(0, 9) == ":00000001") {
        m_marker = m_done = true;
        return;
    }
    const Record& r = line.record;
    if (m_record.fault == HexFault::kNone) {
        const auto at = [&](HexFault fault) {
            m_record.fault = fault;
            m_record.line = static_cast<std::uint32_t>(line.number);
            m_record.column = 1;
            m_record.record = static_cast<std::ptrdiff_t>(m_records);
            m_record.type = r.type;
            m_record.count = r.count;
            m_record.bytes = static_cast<std::size_t>(m_image);
        };
        if (r.type == record_type::kSegment || r.type == record_type::kLinear)
            at(HexFault::kAddressRecord);
        else if (r.type != record_type::kData)
            at(HexFault::kBadType);
        else if (m_image + r.count > kMaxImageSize)
            at(HexFault::kTooLarge);
        else
            m_image += r.count;
    }
    ++m_records;
}

// size: the input's length.

EditorVerdict::Result EditorVerdict::Verdict(std::uint64_t size) const {
    Result v;
    if (m_trailerCut) {
        v.known = false;
        return v;
    }
    // No marker refuses the text before anything else.
    const bool marker =
        m_marker || (!m_trailer.empty() && m_trailer.find(":00000001", 1) != std::string::npos);
    HexRejection& r = v.rejection;
    if (!marker) {
        v.tooLarge = size > static_cast<std::uint64_t>(kMaxWholeFile) - 2;
        r.fault = HexFault::kNoEndRecord;
        return v;
    }
    if (m_scan.fault != HexFault::kNone) {
        r = m_scan;
    } else if (!m_trailer.empty()) {
        // The editor's own scan of the text after the end record, up to the marker.
        HexParse parse;
        ParseHexText(m_trailer.c_str(), parse, {false, HexDecoder::kFast});
        if (parse.rejection.InScan() && parse.rejection.fault != HexFault::kNoEndRecord) {
            r = parse.rejection;
            r.line = static_cast<std::uint32_t>(r.line + m_trailerLine - 2);
        }
    }
    if (r.fault == HexFault::kNone) r = m_record;
    v.empty = r.fault == HexFault::kNone && m_image == 0;
    return v;
}

} // namespace tolvanhex
