// The whole Intel HEX format, read as a stream: every record type (00 data, 01 end of file,
// 02 extended segment address, 03 start segment address, 04 extended linear address, 05 start
// linear address, and any other type kept as it stands), upper or lower case digits, LF or
// CR LF endings (mixed too), blank lines, a missing final newline, and whatever follows the end
// record. Nothing here has a size limit: the input is read through one fixed buffer, and
// nothing is kept per record.
//
// Use:
//
//     tolvanhex::RecordReader reader(fd);
//     tolvanhex::Line line;
//     for (;;) {
//         const auto step = reader.Next(line);
//         if (step == tolvanhex::Step::kDone) break;          // the input ended well
//         if (step == tolvanhex::Step::kMalformed) ...        // reader.Fault() says where, why
//         if (step == tolvanhex::Step::kReadError) ...        // reader.Errno()
//         if (line.kind == tolvanhex::LineKind::kRecord) ...  // line.record
//     }
//
// Every byte of the input comes out in exactly one Line's text, in order, so a writer that
// copies each text it is given reproduces the input byte for byte (see line_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tolvanhex {

namespace record_type {
constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kSegment = 0x02;      // extended segment address: bits 4-19
constexpr std::uint8_t kStartSegment = 0x03; // CS:IP
constexpr std::uint8_t kLinear = 0x04;       // extended linear address: bits 16-31
constexpr std::uint8_t kStartLinear = 0x05;  // EIP
} // namespace record_type

// The name of a record type for messages: "data", "end of file", ..., "unknown".
const char* RecordTypeName(std::uint8_t type);

// Whether a line's hexadecimal letters are mostly lower case (a line rebuilt in place writes
// its new digits so).
bool LowerCase(std::string_view text);

// One stretch of consecutive addresses a data record's bytes lie at.
struct AddressPiece {
    std::uint32_t address = 0; // the address of the piece's first byte
    std::uint32_t first = 0;   // the index of that byte in the record's data
    std::uint32_t length = 0;  // bytes in the piece
};

// One record, decoded. Its pointers are valid until the next call of RecordReader::Next.
struct Record {
    std::uint8_t type = 0;
    std::uint8_t count = 0;   // data bytes
    std::uint16_t offset = 0; // the 16-bit address field
    // The address base the 02 and 04 records before this one set (for a 02 or 04 record: the
    // one it sets itself). After a 02 record (and before any) byte i lies at
    // base + ((offset + i) mod 65536), the offset wrapping inside its segment; after a 04
    // record at (base + offset + i) mod 2^32.
    std::uint32_t base = 0;
    bool linear = false;
    const std::uint8_t* data = nullptr; // count bytes
    std::uint8_t stored = 0;            // the checksum the line gives
    std::uint8_t computed = 0;          // the right one

    bool ChecksumRight() const { return stored == computed; }
    // The absolute address of data byte i (for a record of any type, as if it held data).
    std::uint32_t Address(std::uint32_t i = 0) const {
        return linear ? base + offset + i
                      : base + ((static_cast<std::uint32_t>(offset) + i) & 0xFFFFu);
    }
    // The stretches of addresses the record's bytes lie at, in data order: one, or two when the
    // offset wraps in its segment or the address wraps past 0xFFFFFFFF. Returns how many.
    int Pieces(AddressPiece (&out)[2]) const;
};

enum class LineKind : std::uint8_t {
    kRecord,  // a record before or at the end record
    kBlank,   // nothing, or only spaces and tabs, before its ending
    kTrailer, // anything after the end record: kept, never read (a long line may come in parts)
};

struct Line {
    LineKind kind = LineKind::kBlank;
    std::uint64_t number = 0;   // 1-based line number
    std::uint64_t position = 0; // offset of text's first byte in the input
    std::string_view text;      // the line as read, ending included
    std::string_view ending;    // "\r\n", "\n", or "" for a last line with none
    Record record;              // for kRecord
};

// How a wrong checksum is told: "NAME:LINE: address=0x... stored=XX computed=YY" and a newline,
// the address (a data record's own, or another record's field) in four digits up to 0xFFFF,
// as the editor's verify gives it, and in eight above.
std::string ChecksumLine(const std::string& name, const Line& line);

// Why and where an input is malformed: "LINE:COLUMN: reason" in messages.
struct Fault {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::string reason;
};

enum class Step : std::uint8_t {
    kLine,      // line is filled
    kDone,      // the input ended, after an end record
    kMalformed, // Fault() says where and why; nothing more is read
    kReadError, // Errno() says why
};

class RecordReader {
  public:
    // Reads fd from its current position to its end. With spoolFd >= 0 every byte read is also
    // written there (a pipe read once, kept for a second pass).
    explicit RecordReader(int fd, int spoolFd = -1);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    Step Next(Line& line);

    // For a second reading of an input already read whole: a record's data bytes and checksum
    // are left undecoded (its type, count, offset and address are decoded, and an address
    // record's bytes), and characters past them are not looked at, until DecodeData.
    void SetHeadersOnly(bool on) { m_headersOnly = on; }
    // Decodes the data bytes and the checksum of the record line Next gave last.
    void DecodeData(Line& line);

    const Fault& GetFault() const { return m_fault; }
    int Errno() const { return m_errno; } // for kReadError; also a spool that failed
    bool SpoolFailed() const { return m_spoolFailed; }
    bool SeenEnd() const { return m_seenEnd; }

    // The size of the reading buffer; a record line is at most 523 bytes, so any longer line
    // before the end record is malformed.
    static constexpr std::size_t kBufferSize = std::size_t{256} << 10;

  private:
    bool Fill(); // false on a read error
    Step Malformed(std::uint64_t line, std::uint64_t column, std::string reason);
    Step Decode(const char* text, std::size_t length, Line& line);

    int m_fd;
    int m_spool;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_begin = 0;      // first byte not yet handed out
    std::size_t m_end = 0;        // one past the last byte read
    std::uint64_t m_position = 0; // input offset of m_buffer[m_begin]
    std::uint64_t m_line = 0;
    bool m_eof = false;
    bool m_seenEnd = false;
    std::uint64_t m_openColumn = 0; // past the last line's end when it had no ending
    bool m_inLongTrailer = false;   // the last trailer part had no ending yet
    bool m_spoolFailed = false;
    bool m_headersOnly = false;
    int m_errno = 0;
    std::uint32_t m_base = 0;
    bool m_linear = false;
    std::uint8_t m_data[256 + 5];
    Fault m_fault;
};

} // namespace tolvanhex
