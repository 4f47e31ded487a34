// libFuzzer target for tolvanhex's stream reader and line-keeping writer. Arbitrary bytes are
// read through RecordReader from a memory file. Every byte must come out in exactly one line,
// in order. For a file the reader accepts:
// - every line written back as kept gives the input byte for byte (a patch with no patch);
// - the merged ranges of the data records' address pieces are those a plain line-by-line
//   decoder (tests/unit/hex_reference.h) finds;
// - what info says the editor would make of it, found line by line, is what the editor's reader
//   makes of the whole text;
// - one byte patched at an address that one data record holds comes back, through the plain
//   decoder, as exactly the input's bytes with that one changed, and every line but that
//   record's is kept.
#include "doc/hex_parse.h"
#include "fuzz/fuzz_check.h"
#include "tests/unit/hex_reference.h"
#include "tools/address_ranges.h"
#include "tools/editor_verdict.h"
#include "tools/hex_stream.h"
#include "tools/line_writer.h"
#include "tools/output.h"
#include "tools/patch_plan.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using fuzz_check::MemoryFile;

std::string ReadBack(int fd) {
    std::string s;
    ::lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int in = MemoryFile(data, size);
    const int out = ::memfd_create("kept", MFD_CLOEXEC);
    std::string seen;
    tolvanhex::AddressRanges ranges;
    tolvanhex::EditorVerdict verdict;
    tolvanhex::Step step;
    {
        tolvanhex::RecordReader reader(in);
        tolvanhex::Output kept(out);
        tolvanhex::Line line;
        std::uint64_t lastLine = 0;
        while ((step = reader.Next(line)) == tolvanhex::Step::kLine) {
            CHECK(line.position == seen.size());
            CHECK(line.number >= lastLine && line.number <= lastLine + 1);
            lastLine = line.number;
            seen.append(line.text);
            CHECK(kept.Put(line.text));
            verdict.Note(line);
            if (line.kind == tolvanhex::LineKind::kRecord &&
                line.record.type == tolvanhex::record_type::kData) {
                tolvanhex::AddressPiece pieces[2];
                std::uint32_t total = 0;
                for (int k = 0, n = line.record.Pieces(pieces); k < n; ++k) {
                    CHECK(pieces[k].first == total);
                    total += pieces[k].length;
                    for (std::uint32_t i = 0; i < pieces[k].length; ++i)
                        CHECK(line.record.Address(pieces[k].first + i) == pieces[k].address + i);
                    ranges.Add(pieces[k].address, pieces[k].length);
                }
                CHECK(total == line.record.count);
            }
        }
        CHECK(kept.Flush());
        CHECK(step != tolvanhex::Step::kReadError);
        if (step == tolvanhex::Step::kMalformed) CHECK(reader.GetFault().line >= 1);
    }
    if (step != tolvanhex::Step::kDone) {
        CHECK(input.compare(0, seen.size(), seen) == 0);
        ::close(in);
        ::close(out);
        return 0;
    }
    CHECK(seen == input);
    CHECK(ReadBack(out) == input);

    // The editor's verdict against its reader on the whole text (which ends at a NUL).
    {
        const tolvanhex::EditorVerdict::Result v = verdict.Verdict(size);
        const HexParse whole = ParseHexText(input.c_str());
        const HexRejection& a = v.rejection;
        const HexRejection& b = whole.rejection;
        CHECK(v.known && !v.tooLarge);
        CHECK(a.fault == b.fault);
        if (a.fault == HexFault::kNone) CHECK(v.empty == whole.image.empty());
        if (a.fault != HexFault::kNone && a.fault != HexFault::kNoEndRecord)
            CHECK(a.line == b.line);
        if (a.fault == HexFault::kBadCharacter)
            CHECK(a.column == b.column && a.character == b.character);
        if (a.fault == HexFault::kAddressRecord || a.fault == HexFault::kBadType)
            CHECK(a.type == b.type);
        if (a.fault == HexFault::kTooLarge) CHECK(a.bytes == b.bytes && a.count == b.count);
    }

    // The plain decoder's addresses, merged, against the reader's ranges.
    const hex_reference::Decoded plain = hex_reference::Decode(input);
    CHECK(plain.ok);
    tolvanhex::AddressRanges expected;
    for (const auto& [address, value] : plain.bytes)
        expected.Add(address, 1);
    CHECK(expected.Merged() == ranges.Merged());

    // One byte patched where exactly one record holds it.
    for (const auto& [address, value] : plain.bytes) {
        std::size_t holders = 0;
        for (std::uint32_t a : plain.order)
            holders += a == address;
        if (holders != 1) continue;
        tolvanhex::Patch patch;
        patch.text = "fuzz";
        patch.byAddress = true;
        patch.where = address;
        patch.bytes = {static_cast<unsigned char>(value ^ 0x5A)};
        tolvanhex::PatchPlan plan({patch});
        ::lseek(in, 0, SEEK_SET);
        {
            tolvanhex::RecordReader reader(in);
            tolvanhex::Line line;
            while (reader.Next(line) == tolvanhex::Step::kLine)
                if (line.kind == tolvanhex::LineKind::kRecord) plan.Note(line);
        }
        std::size_t which = 0;
        CHECK(plan.Refusal(which).empty());
        plan.Rewind();
        ::lseek(in, 0, SEEK_SET);
        const int patchedFd = ::memfd_create("patched", MFD_CLOEXEC);
        {
            // The second reading as patch makes it: headers only, a touched record's data
            // decoded on demand.
            tolvanhex::RecordReader reader(in);
            reader.SetHeadersOnly(true);
            tolvanhex::Output written(patchedFd);
            tolvanhex::Line line;
            std::uint8_t bytes[256];
            while (reader.Next(line) == tolvanhex::Step::kLine) {
                const bool record = line.kind == tolvanhex::LineKind::kRecord;
                if (record && plan.Touches(line.record)) reader.DecodeData(line);
                if (record && plan.Apply(line.record, bytes))
                    CHECK(tolvanhex::WriteTouched(written, line, bytes));
                else
                    CHECK(tolvanhex::WriteKept(written, line));
            }
            CHECK(written.Flush());
        }
        const std::string patched = ReadBack(patchedFd);
        ::close(patchedFd);
        CHECK(patched.size() == input.size());
        const hex_reference::Decoded after = hex_reference::Decode(patched);
        CHECK(after.ok);
        auto want = plain.bytes;
        want[address] = static_cast<std::uint8_t>(value ^ 0x5A);
        CHECK(after.bytes == want);
        // Differences only on the patched record's line.
        int number = 1;
        for (std::size_t i = 0; i < input.size(); ++i) {
            if (input[i] != patched[i]) CHECK(number == plain.line.at(address));
            number += input[i] == '\n';
        }
        break;
    }
    ::close(in);
    ::close(out);
    return 0;
}
