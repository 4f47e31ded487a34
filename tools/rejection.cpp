/*
 * Turns a rejected parse into one line of text for the user. DescribeRejection puts the place in
 * front, Cause picks the wording from the fault code, and Character and TypeName fill in its
 * details; no state is kept between calls.
 */
#include "tools/rejection.h"

#include <cstdio>

namespace tolvanhex {

namespace {

// Printable ASCII is quoted beside its code, so 'G' gives "character 'G' (0x47)"; other bytes show
// the code alone, which keeps control bytes out of the message.
std::string Character(unsigned char c) {
    char buf[40];
    const char* name = c == '\t' ? " (tab)" : c == '\r' ? " (CR)" : c == '\n' ? " (LF)" : "";
    if (c >= 0x20 && c < 0x7F)
        std::snprintf(buf, sizeof buf, "character '%c' (0x%02X)", c, c);
    else
        std::snprintf(buf, sizeof buf, "character 0x%02X%s", c, name);
    return buf;
}

const char* TypeName(unsigned char type) {
    switch (type) {
    case 1:
        return " (end of file)";
    case 2:
        return " (extended segment address)";
    case 3:
        return " (start segment address)";
    case 4:
        return " (extended linear address)";
    case 5:
        return " (start linear address)";
    default:
        return "";
    }
}

// The meaning of r.bytes depends on the fault: the record's length, the data bytes found, or the
// image size before the record.
std::string Cause(const HexRejection& r) {
    char buf[160];
    switch (r.fault) {
    case HexFault::kNone:
        return "accepted";
    case HexFault::kNoEndRecord:
        return "no end record";
    case HexFault::kBadCharacter:
        return Character(r.character) + " is not a hexadecimal digit";
    case HexFault::kPairBeforeColon:
        return "hexadecimal digits before the first record's ':'";
    case HexFault::kShortRecord:
        std::snprintf(buf, sizeof buf,
                      "a record of %zu byte%s, where a header and a checksum take 5", r.bytes,
                      r.bytes == 1 ? "" : "s");
        return buf;
    case HexFault::kAddressRecord:
    case HexFault::kBadType:
        // Tested first because type 01 is itself the end record's type, so "not supported" would
        // mislead.
        if (r.type == 1)
            return "record type 01 (end of file) that is not the end record :00000001FF";
        std::snprintf(buf, sizeof buf, "record type %02X%s is not supported", r.type,
                      TypeName(r.type));
        return buf;
    case HexFault::kMissingData:
        std::snprintf(buf, sizeof buf, "%zu data byte%s where the byte count says %u", r.bytes,
                      r.bytes == 1 ? "" : "s", r.count);
        return buf;
    case HexFault::kTooLarge:
        std::snprintf(buf, sizeof buf,
                      "the image would pass %u bytes: %zu before this record, %u in it",
                      static_cast<unsigned>(kMaxImageSize), r.bytes, r.count);
        return buf;
    }
    // Reached only by a fault value that has no case above.
    return "refused";
}

} // namespace

std::string DescribeRejection(const std::string& name, const HexRejection& r) {
    std::string place = name;
    if (r.line > 0) place += ":" + std::to_string(r.line);
    return place + ": " + Cause(r);
}

} // namespace tolvanhex
