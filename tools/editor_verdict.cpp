#include "tools/editor_verdict.h"

#include "doc/hex_digits.h"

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
        // The editor reads on past an end record that is not its marker, up to a marker or a
        // NUL. A stand-in for the records before it makes the scan meet a ':' first; its
        // second line is the trailer's first.
        constexpr std::string_view kStandIn = ":00000000\n";
        if (m_trailer.empty()) {
            m_trailer.assign(kStandIn);
            m_trailerLine = line.number;
        }
        const std::size_t room = static_cast<std::size_t>(
            std::min<std::uint64_t>(line.text.size(), kRead - line.position));
        const std::string_view part = line.text.substr(0, room);
        const std::size_t nul = part.find('\0');
        const std::string_view kept = part.substr(0, nul);
        const std::size_t fits =
            std::min(kept.size(), kTrailerLimit - (m_trailer.size() - kStandIn.size()));
        // A marker may begin in the text kept before.
        const std::size_t from = m_trailer.size() - (hex_digits::kEndMarker.size() - 1);
        m_trailer.append(kept.substr(0, fits));
        if (m_trailer.find(hex_digits::kEndMarker, from) != std::string::npos) {
            m_done = true; // nothing after the marker is scanned
        } else if (fits < kept.size()) {
            m_done = m_trailerCut = true;
        } else if (nul != std::string_view::npos) {
            m_done = m_nul = true; // the text ends at the NUL
        }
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
    if (line.text.starts_with(hex_digits::kEndMarker)) {
        // Only a marker whole inside what the editor reads is one; nothing after it is read.
        m_marker = line.position + hex_digits::kEndMarker.size() <= kRead;
        m_done = true;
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
    const bool trailerMarker =
        !m_trailer.empty() && m_trailer.find(hex_digits::kEndMarker, 1) != std::string::npos;
    const bool marker = m_marker || trailerMarker;
    HexRejection& r = v.rejection;
    if (!marker) {
        // A file the editor does not read whole is refused as too large unless a NUL ended its
        // reading first; its text then has no marker before it.
        v.tooLarge = !m_nul && size > static_cast<std::uint64_t>(kMaxWholeFile) - 2;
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
