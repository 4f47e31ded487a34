/*
 * Turns one argument into a Patch and finds the image offset where it lands. ParsePatch splits the
 * text at its first '=', reads the number and leaves the value to ParseValue; PlacePatch then
 * checks a patch by offset against the image's length, or hands one by address to PlaceAtAddress,
 * which walks the records. Errors come back as message text, an empty string meaning success, and
 * offset is set only then.
 */
#include "tools/patch.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tolvanhex {

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Offsets and addresses beyond this are no place in any image and are refused as such.
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();

// The offset or address before '='. Empty, or why not.
std::string ParseNumber(const std::string& s, const char* what, std::uint64_t& value) {
    switch (ReadUnsigned(s, kLargest, value)) {
    case NumberFault::kNone:
        return {};
    case NumberFault::kEmpty:
        return std::string("no ") + what + " before '='";
    case NumberFault::kNoDigits:
        return Quoted(s) + " has no digits after 0x";
    case NumberFault::kNotANumber:
        return std::string("the ") + what + " " + Quoted(s) +
               " is not a number (decimal digits, or hexadecimal digits after 0x)";
    case NumberFault::kTooLarge:
        return std::string("the ") + what + " " + Quoted(s) + " is too large";
    }
    return {};
}

std::string Hex(std::uint64_t v) {
    char buf[24];
    // At least four digits: 16 prints as 0x0010, while a longer number keeps all its digits.
    std::snprintf(buf, sizeof buf, "0x%04llX", static_cast<unsigned long long>(v));
    return buf;
}

// The end is summed in 64 bits: a record of 16 bytes at 0xFFFFFFF0 ends at 0x100000000, which
// would wrap to 0 in 32 bits and hold nothing.
bool Holds(const RecordPlace& r, std::uint64_t address) {
    return r.count > 0 && r.address <= address && address < std::uint64_t{r.address} + r.count;
}

std::string TwoRecords(std::uint64_t address, long a, long b) {
    return "address " + Hex(address) + " is held by two records (lines " +
           std::to_string(std::min(a, b)) + " and " + std::to_string(std::max(a, b)) + ")";
}

std::string PlaceAtAddress(const Patch& patch, const std::vector<RecordPlace>& records,
                           std::size_t& offset) {
    const std::uint64_t start = patch.where;
    const std::uint64_t end = start + patch.bytes.size(); // one past the last address
    // records.size() stands for "none found yet". The scan goes on after a match, since a second
    // holder of the start address must be refused.
    std::size_t first = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!Holds(records[i], start)) continue;
        if (first != records.size()) return TwoRecords(start, records[first].line, records[i].line);
        first = i;
    }
    if (first == records.size()) return "no record holds address " + Hex(start);

    // The records the patch runs through, in file order, each taking up where the one before
    // it ends. Empty records hold no bytes and are stepped over.
    std::vector<std::size_t> chain{first};
    // The first address the chain does not hold yet. For a patch of 4 bytes at 0x10E and records
    // of 16 bytes at 0x100 and 0x110, reached is 0x110, short of end 0x112, so the second record
    // joins and reached becomes 0x120.
    std::uint64_t reached = std::uint64_t{records[first].address} + records[first].count;
    // Ends because each turn either returns or adds a record with bytes, so reached grows.
    for (std::size_t j = first + 1; reached < end; ++j) {
        while (j < records.size() && records[j].count == 0)
            ++j;
        const RecordPlace& last = records[chain.back()];
        if (j == records.size())
            return "runs past the end of the image: the last record (line " +
                   std::to_string(last.line) + ") ends at address " + Hex(reached - 1);
        if (records[j].address != reached)
            return "would cross a gap in the addresses: the record at line " +
                   std::to_string(last.line) + " ends at " + Hex(reached - 1) +
                   ", the next one (line " + std::to_string(records[j].line) + ") starts at " +
                   Hex(records[j].address);
        chain.push_back(j);
        reached += records[j].count;
    }

    // Any other record claiming part of the range would be left holding the old bytes.
    std::uint64_t clash = end;
    long clashLine = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const RecordPlace& r = records[k];
        if (r.count == 0 || std::find(chain.begin(), chain.end(), k) != chain.end()) continue;
        const std::uint64_t lo = std::max<std::uint64_t>(start, r.address);
        const std::uint64_t hi = std::min<std::uint64_t>(end, std::uint64_t{r.address} + r.count);
        if (lo < hi && lo < clash) {
            clash = lo;
            clashLine = r.line;
        }
    }
    if (clash != end) {
        // The chain covers start to end without a gap, so one of its records holds clash and the
        // return is reached.
        for (std::size_t c : chain)
            if (Holds(records[c], clash)) return TwoRecords(clash, records[c].line, clashLine);
    }
    // In the example, 0x10E - 0x100 = 14 bytes past where the first record's bytes begin.
    offset = records[first].offset + static_cast<std::size_t>(start - records[first].address);
    return {};
}

} // namespace

std::string ParsePatch(const std::string& arg, Patch& patch, int* readError) {
    patch = Patch{};
    patch.text = arg;
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) return "expected OFFSET=HEX or @ADDRESS=HEX";
    patch.byAddress = !arg.empty() && arg[0] == '@';
    // For "@0x1F0=AB", eq is 6 and the number is the 5 characters after '@'. A later '=' stays in
    // the value.
    const std::string number = arg.substr(patch.byAddress ? 1 : 0, eq - (patch.byAddress ? 1 : 0));
    if (std::string why = ParseNumber(number, patch.byAddress ? "address" : "offset", patch.where);
        !why.empty())
        return why;
    Value value;
    const ValueError e = ParseValue(arg.substr(eq + 1), value);
    // Set whenever the value is parsed, but left alone by the returns above, so a caller gives it
    // a starting value.
    if (readError) *readError = e.err;
    if (!e.why.empty()) return e.why;
    patch.bytes = std::move(value.bytes);
    if (value.computed) {
        if (!patch.byAddress)
            return "a checksum is written at an address: @ADDRESS=" +
                   std::string(value.computed->checksum->name) + ":START-END";
        patch.computed = value.computed;
        // Zeros of the final width let the range be placed and checked before the checksum is
        // known.
        patch.bytes.assign(value.computed->checksum->width, 0);
    }
    return {};
}

std::string PlacePatch(const Patch& patch, const std::vector<RecordPlace>& records,
                       std::size_t imageLength, std::size_t& offset) {
    if (patch.byAddress) return PlaceAtAddress(patch, records, offset);
    // ParsePatch keeps where within 32 bits, so this sum does not wrap. Four bytes at 14 in an
    // image of 16 give end 18 and are refused; an end equal to the length fits.
    const std::uint64_t end = patch.where + patch.bytes.size();
    if (end > imageLength)
        return "runs past the end of the image: bytes " + std::to_string(patch.where) + " to " +
               std::to_string(end - 1) + " of an image of " + std::to_string(imageLength) +
               " bytes";
    offset = static_cast<std::size_t>(patch.where);
    return {};
}

} // namespace tolvanhex
