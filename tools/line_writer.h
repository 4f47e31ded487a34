// Writing the lines a RecordReader hands out (hex_stream.h): kept byte for byte, rebuilt in
// place with new data bytes, or rewritten as the editor saves a record.
#pragma once

#include "tools/hex_stream.h"
#include "tools/output.h"

#include <cstdint>

namespace tolvanhex {

// The line exactly as read: its case, its ending, its checksum right or wrong.
inline bool WriteKept(Output& out, const Line& line) {
    return out.Put(line.text);
}

// A record line with new data bytes (line.record.count of them): the byte count, address,
// type, letter case (the line's own, for the digits written) and line ending stay; the data
// digits that change are written, the checksum is made right. Digits that do not change keep
// their case.
bool WriteTouched(Output& out, const Line& line, const std::uint8_t* data);

// A record as the editor writes it: ':', upper case digits, a right checksum, CR LF.
bool WriteRewritten(Output& out, const Record& record);

} // namespace tolvanhex
