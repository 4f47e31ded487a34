// libFuzzer target for the Intel HEX reader. Arbitrary bytes become a NUL-terminated text of
// exactly that size (so that any read past the NUL is caught by AddressSanitizer) and go
// through ConvertHexText twice: once whole, and once more with the first line dropped, so that
// the second conversion meets a record table and a scratch buffer left by the first.
//
// Every conversion is compared with a plain, byte-at-a-time reader written straight from the
// reader's rules below, which cares for clarity only: same result, same message (or none),
// same record count in the view, same record table and the same 65536 bytes of scratch buffer.
// After every success the image must fit the scratch buffer and its length must equal the sum
// of the byte counts of the view's records.
//
// The same text also goes through ParseHexText with each of its decoders, the fast one and the
// plain one: both must give the same outcome to the last field, and that outcome must be the
// plain reader's (length, fault and its message, records, kept headers, image).
#include "doc/hex_parse.h"
#include "tests/unit/editor_fixture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the document and the view hold that a conversion may change. The scratch buffer is a
// fixed array kept for the whole run: allocating 64 KiB twice per conversion would slow the
// fuzzer down more than the conversion itself.
struct State {
    std::vector<RecordHeader> table;
    std::array<unsigned char, kScratchSize> scratch;
    int recCount = 0;
};

struct Outcome {
    int result = 0;
    std::optional<std::string> message;
    std::size_t filled = 0; // records whose headers were stored
    std::size_t length = 0; // image bytes written
    bool scanned = false;   // the text passed the scan: records were counted and tested
};

// Converts text as the reader must, one character and one byte at a time, changing state as
// the conversion must change the document's.
Outcome ReferenceConvert(const char* text, State& state) {
    Outcome o;
    auto fail = [&o](const char* message) {
        o.message = message;
        o.result = -1;
        return o;
    };

    const char* marker = std::strstr(text, ":00000001");
    if (!marker) return fail("文件转换失败(未找到\":00000001\"记录)!");
    const std::size_t end = static_cast<std::size_t>(marker - text);

    std::vector<std::vector<unsigned char>> records;
    for (std::size_t i = 0; i < end;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':') {
            records.emplace_back();
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            const int hi = hex_text::DigitValue(c);
            const int lo = hex_text::DigitValue(static_cast<unsigned char>(text[i + 1]));
            if (hi < 0 || lo < 0) return fail("文件转换失败(错误的字符)!");
            if (records.empty()) {
                o.result = -1;
                return o;
            }
            records.back().push_back(static_cast<unsigned char>(hi * 16 + lo));
            i += 2;
        }
    }

    o.scanned = true;
    std::memset(state.scratch.data(), 0xFF, 65535);
    if (state.table.size() < records.size()) state.table.resize(records.size());
    state.recCount = static_cast<int>(records.size());

    std::size_t k = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<unsigned char>& r = records[i];
        if (r.size() < 5) return fail("文件转换失败(错误的记录 code:1)!");
        if (r[3] == 2 || r[3] == 4) return fail("文件转换失败(目前程序不支持大于64k文件)!");
        if (r[3] != 0) return fail("文件转换失败(错误的记录 code:3)!");
        const std::size_t c = r[0];
        if (c > r.size() - 4) return fail("文件转换失败(错误的记录 code:2)!");
        // The image must fit the scratch buffer: the program refuses a larger one with its
        // too-large message.
        if (k + c > 65536) return fail("文件转换失败(目前程序不支持大于64k文件)!");
        state.table[i] = RecordHeader{r[0], r[1], r[2], r[3]};
        o.filled = i + 1;
        for (std::size_t j = 0; j < c; ++j)
            state.scratch[k + j] = r[4 + j];
        k += c;
        o.length = k;
    }
    o.result = static_cast<int>(k);
    return o;
}

struct ReaderEditor : Editor {
    void Reset() {
        doc.m_aRecHeaders.RemoveAll();
        std::memset(doc.m_pScratch, 0xFF, kScratchSize);
        view.m_nRecCount = 0;
    }

    void Snapshot(State& s) const {
        s.table.clear();
        for (std::ptrdiff_t i = 0; i < doc.RecordTableSize(); ++i)
            s.table.push_back(doc.Header(i));
        std::memcpy(s.scratch.data(), doc.m_pScratch, kScratchSize);
        s.recCount = view.m_nRecCount;
    }
};

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "hex_reader: %s differs from the plain reader\n", what);
    std::abort();
}

bool SameHeader(const RecordHeader& a, const RecordHeader& b) {
    return a.count == b.count && a.addrHigh == b.addrHigh && a.addrLow == b.addrLow &&
           a.type == b.type;
}

bool SameParse(const HexParse& a, const HexParse& b) {
    if (a.image != b.image || a.records != b.records) return false;
    if (a.headers.size() != b.headers.size() || a.sources.size() != b.sources.size()) return false;
    for (std::size_t i = 0; i < a.headers.size(); ++i)
        if (!SameHeader(a.headers[i], b.headers[i])) return false;
    for (std::size_t i = 0; i < a.sources.size(); ++i)
        if (a.sources[i].line != b.sources[i].line ||
            a.sources[i].checksum != b.sources[i].checksum ||
            a.sources[i].computed != b.sources[i].computed)
            return false;
    const HexRejection& x = a.rejection;
    const HexRejection& y = b.rejection;
    return x.fault == y.fault && x.line == y.line && x.column == y.column && x.offset == y.offset &&
           x.record == y.record && x.character == y.character && x.type == y.type &&
           x.count == y.count && x.bytes == y.bytes;
}

// The reader with no document, both decoders, against the plain reader's outcome.
void ParseAndCompare(const char* text, const Outcome& want, const State& expected) {
    static HexParse fast;
    static HexParse plain;
    ParseHexText(text, fast, {true, HexDecoder::kFast});
    ParseHexText(text, plain, {true, HexDecoder::kPlain});
    if (!SameParse(fast, plain)) Mismatch("the plain decoder's outcome");

    if (fast.Length() != want.result) Mismatch("ParseHexText's length");
    const char* message = HexFaultMessage(fast.rejection.fault);
    if ((message != nullptr) != want.message.has_value()) Mismatch("ParseHexText's fault");
    if (message && *want.message != message) Mismatch("ParseHexText's message");
    if (fast.rejection.InScan() == want.scanned) Mismatch("where ParseHexText found the fault");
    if (!want.scanned) {
        if (fast.records || !fast.headers.empty() || !fast.image.empty())
            Mismatch("what ParseHexText keeps after a fault of the scan");
        return;
    }
    if (fast.records != static_cast<std::size_t>(expected.recCount)) Mismatch("the records");
    if (fast.headers.size() != want.filled) Mismatch("the kept headers' number");
    for (std::size_t i = 0; i < want.filled; ++i)
        if (!SameHeader(fast.headers[i], expected.table[i])) Mismatch("a kept header");
    if (fast.sources.size() != want.filled) Mismatch("the sources' number");
    if (fast.image.size() != want.length ||
        !std::equal(fast.image.begin(), fast.image.end(), expected.scratch.begin()))
        Mismatch("ParseHexText's image");
}

void ConvertAndCompare(ReaderEditor& e, const char* text) {
    static State expected;
    static State after;
    e.Snapshot(expected);
    const std::size_t tableBefore = expected.table.size();
    const Outcome want = ReferenceConvert(text, expected);

    e.services.messageBoxes.texts.clear();
    const int result = ConvertHexText(&e.doc, text, e.doc.m_pScratch);
    e.Snapshot(after);

    if (result != want.result) Mismatch("the result");
    const auto& texts = e.services.messageBoxes.texts;
    if (texts.size() != (want.message ? 1u : 0u)) Mismatch("the number of messages");
    if (want.message && texts[0] != *want.message) Mismatch("the message");
    if (after.recCount != expected.recCount) Mismatch("the view's record count");
    if (after.table.size() != expected.table.size()) Mismatch("the record table's size");
    // Entries added by this conversion that no record has filled hold nothing in particular;
    // every other entry is either a stored header or kept from before.
    for (std::size_t i = 0; i < after.table.size(); ++i) {
        if (i >= tableBefore && i >= want.filled) break;
        if (!SameHeader(after.table[i], expected.table[i])) Mismatch("a record header");
    }
    if (after.scratch != expected.scratch) Mismatch("the scratch buffer");
    ParseAndCompare(text, want, expected);

    if (result >= 0) {
        if (result > 65536) Mismatch("the image length (beyond 64 KiB)");
        long sum = 0;
        for (int i = 0; i < e.view.m_nRecCount; ++i)
            sum += e.doc.Header(i).count;
        if (sum != result) Mismatch("the image length (not the sum of the byte counts)");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly size + 1 bytes, so that reading past the NUL is an overflow.
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size) std::memcpy(text.get(), data, size);
    text[size] = '\0';

    if (size >= 2) {
        unsigned char b = 0x5A;
        const int hi = hex_text::DigitValue(data[0]);
        const int lo = hex_text::DigitValue(data[1]);
        const int r = HexPairToByte(text.get(), &b);
        if (r != (hi >= 0 && lo >= 0 ? 1 : 0)) Mismatch("HexPairToByte's result");
        if (b != (r ? hi * 16 + lo : 0x5A)) Mismatch("HexPairToByte's byte");
    }

    // One document for the whole run, brought back to the state of a fresh one for every
    // input: building a document per input (its 1 MiB file buffer, its scratch buffer) costs
    // far more than the two conversions under AddressSanitizer. Only the reader's own working
    // lists keep their size from earlier inputs, which no result depends on.
    static ReaderEditor* e = new ReaderEditor;
    e->Reset();
    ConvertAndCompare(*e, text.get());
    if (const char* line = std::strchr(text.get(), '\n')) ConvertAndCompare(*e, line + 1);
    return 0;
}
