// Reading Intel HEX text, with no document, no window and no message box: text in; the image
// bytes, the record headers and either the image length or the reason for refusing it out.
//
// What is read:
//   The text ends at its first NUL and is read up to the first ":00000001" (the end record's
//   colon, count, address and type); that record's checksum and everything after it are never
//   looked at. A text without that marker is refused first of all.
//   ':' starts a record. CR and LF may stand wherever a pair could start, inside a record too.
//   Every other character must begin a pair of hexadecimal digits (either case, high first);
//   anything else, a space or a tab included, is a bad character. A pair before the first ':'
//   refuses the text without any message.
// What a record must be, tested in this order once the whole text has been scanned:
//   at least 5 bytes (count, address high, address low, type, and one more); of type 00 (types
//   02 and 04 get the 64k message, any other type code:3); holding at least as many bytes after
//   its header as its count says (code:2); and keeping the image within 65536 bytes (the 64k
//   message). The first record that fails decides; the records before it stay read.
// What is not tested: the checksum (any bytes after the data are ignored, and a record with no
//   byte after its data is accepted) and the address, which is kept, never used: the data of
//   each record follows the data of the record before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The first four bytes of an Intel HEX record, exactly as read.
struct RecordHeader {
    unsigned char count; // data bytes of the record, 0 to 255
    unsigned char addrHigh;
    unsigned char addrLow;
    unsigned char type; // 0 for every header that is kept
};
static_assert(sizeof(RecordHeader) == 4);

// The largest image the reader gives: the scratch buffer it is converted into.
inline constexpr std::uint32_t kMaxImageSize = 65536;
// The most a load reads: a file of up to this many bytes (the NUL after its text included) is
// read whole; of a longer one, or a stream, no more than this is read while looking for the end
// record, and the text is refused when it has none by then. No input can make a reader hold
// hundreds of megabytes for records that cannot carry more than 64 KiB of data.
inline constexpr std::uint64_t kMaxWholeFile = 16u << 20;

// Why a text was refused. Each has its message (HexFaultMessage), except kPairBeforeColon.
enum class HexFault {
    kNone,
    // Found while scanning the text: nothing of any record counts then.
    kNoEndRecord,     // no ":00000001" before the first NUL
    kBadCharacter,    // a character that is not ':', CR, LF or the start of a pair
    kPairBeforeColon, // a pair of digits before the first ':' (refused without a message)
    // Found while testing the records, in this order within one record.
    kShortRecord,   // code:1: fewer than 5 bytes
    kAddressRecord, // type 02 or 04 (segment or linear address): the 64k message
    kBadType,       // code:3: any type but 00, 02 and 04
    kMissingData,   // code:2: the count is larger than the bytes after the header
    kTooLarge,      // the image would pass 65536 bytes: the 64k message
};

// The program's own message for the fault ("文件转换失败(...)!"), or null for kNone and
// kPairBeforeColon.
const char* HexFaultMessage(HexFault fault);

// Where and why, in enough detail to explain the fault in other words.
struct HexRejection {
    HexFault fault = HexFault::kNone;
    // 1-based line of the offending character, or of the failing record's ':'; 0 for
    // kNoEndRecord. Lines end at LF, CR LF or a lone CR.
    std::uint32_t line = 0;
    std::uint32_t column = 0;    // 1-based, in bytes, on that line; 0 for kNoEndRecord
    std::size_t offset = 0;      // 0-based byte offset of the same character in the text
    std::ptrdiff_t record = -1;  // 0-based index of the failing record; -1 for the scan's faults
    unsigned char character = 0; // kBadCharacter, kPairBeforeColon: the character at offset
    unsigned char type = 0;      // kAddressRecord, kBadType: the record's type
    unsigned char count = 0;     // kMissingData, kTooLarge: the record's byte count
    // kShortRecord: the bytes of the record; kMissingData: its bytes after the header (data and
    // checksum); kTooLarge: the image length before the record.
    std::size_t bytes = 0;

    // Whether the fault was found while scanning, before any record was tested.
    bool InScan() const {
        return fault == HexFault::kNoEndRecord || fault == HexFault::kBadCharacter ||
               fault == HexFault::kPairBeforeColon;
    }
};

// Where a kept record stands in the text, for tools that report on records one by one.
struct HexRecordSource {
    std::uint32_t line = 0;               // 1-based line of the record's ':'
    std::optional<std::uint8_t> checksum; // the byte after its data, if it has one
    std::uint8_t computed = 0;            // the checksum its header and data call for
};

enum class HexDecoder {
    kFast,  // sixteen characters at a time where the processor allows it (SSE2)
    kPlain, // one pair at a time; gives the same result, and is what other processors run
};

struct HexParseOptions {
    bool sources = false; // fill HexParse::sources
    HexDecoder decoder = HexDecoder::kFast;
};

// The outcome of one reading. Its vectors keep their capacity when it is read into again.
struct HexParse {
    // The data bytes of the kept records, end to end in file order.
    std::vector<unsigned char> image;
    // The kept records' headers: every record's on success; after a record's fault, those of
    // the records before it; none after a fault of the scan.
    std::vector<RecordHeader> headers;
    // Beside headers, one per kept record, when asked for (HexParseOptions::sources).
    std::vector<HexRecordSource> sources;
    // The records found before the end record (the ':'s); 0 after a fault of the scan.
    std::size_t records = 0;
    HexRejection rejection;

    bool Accepted() const { return rejection.fault == HexFault::kNone; }
    // The image length, or -1 when the text was refused.
    int Length() const { return Accepted() ? static_cast<int>(image.size()) : -1; }
};

// Reads the NUL-terminated text into out, replacing what it held.
void ParseHexText(const char* text, HexParse& out, const HexParseOptions& options = {});
HexParse ParseHexText(const char* text, const HexParseOptions& options = {});

// Decodes two hexadecimal characters (either case, high nibble first) into *out; 1, or 0
// leaving *out unchanged.
int HexPairToByte(const char* pair, unsigned char* out);
