// What the tolvan editor would make of a file that the stream reader (hex_stream.h) reads,
// found line by line on the way without keeping the file's text, which the editor's reader
// (doc/hex_parse.h) wants whole.
//
// Of a file this reader accepts, the editor reads at
// most the first 16 MiB - 1 bytes, up to its end marker ":00000001": a record line holds no
// character its scan refuses and is of the length its count says, so what it can refuse there
// is a space or a tab on a blank line (the scan, which goes first), or the first record of a
// type other than 00 or one that takes the image past 64 KiB. The marker is the end record's
// own line when its address is 0000; otherwise the editor goes on into the text after it,
// which is handed to the editor's reader itself (behind a stand-in for the lines before it,
// at most 1 MiB of it) to find what its scan says of it.
#pragma once

#include "doc/hex_parse.h"
#include "tools/hex_stream.h"

#include <cstdint>
#include <string>

namespace tolvanhex {

class EditorVerdict {
  public:
    // Every line the reader gives, in order (the file must end well: Step::kDone).
    void Note(const Line& line);

    struct Result {
        bool known = true;      // false: more than 1 MiB after the end record would be read
        bool tooLarge = false;  // refused as the editor refuses a file with no end in 16 MiB
        HexRejection rejection; // kNone: the editor opens it
        bool empty = false;     // opened, with no data bytes
    };
    // size: the input's length in bytes.
    Result Verdict(std::uint64_t size) const;

  private:
    static constexpr std::size_t kTrailerLimit = std::size_t{1} << 20;
    HexRejection m_scan, m_record;
    std::uint64_t m_image = 0, m_records = 0;
    std::uint64_t m_trailerLine = 0; // the line the text after the end record starts on
    std::string m_trailer;
    bool m_done = false, m_marker = false, m_trailerCut = false, m_nul = false;
};

} // namespace tolvanhex
