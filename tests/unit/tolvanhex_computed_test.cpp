// Typed and computed patches through tolvanhex patch: a checksum covers the bytes the file
// holds once every plain patch is in, across records, across a 04 boundary and over gaps only
// when fill= says what a gap counts as; checksums go in in the order given, so a later one
// covers an earlier one's value. Each value is checked against python (zlib, crcmod) over the
// bytes srec_cat reads back from the output, and a few against srec_cat's own CRC filters;
// every line the patches do not touch is the input's own.
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::LinesWithEndings;
using tolvanhex_test::Rec;
using tolvanhex_test::Shell;
namespace fs = std::filesystem;

std::vector<unsigned> Counting(unsigned from, unsigned n) {
    return tolvanhex_test::Counting(from, n, 7);
}

// Lines, 1-based:
//   1 04 0000        2 0xFFF0-0xFFFF     3 04 0001 (LF)    4 0x10000-0x1000F (LF, lower case)
//   5 0x10010-0x1001F                    (gap 0x10020-0x1002F)
//   6 0x10030-0x1003F, where the values go                 7 end (no final newline)
std::string Fixture() {
    return Rec(4, 0, {0, 0}) + Rec(0, 0xFFF0, Counting(1, 16)) + Rec(4, 0, {0, 1}, "\n") +
           Rec(0, 0, Counting(2, 16), "\n", true) + Rec(0, 0x10, Counting(3, 16)) +
           Rec(0, 0x30, Counting(4, 16)) + ":00000001FF";
}

// The 1-based numbers of the lines of out that differ from in's; both have the same lines.
std::vector<int> ChangedLines(const std::string& in, const std::string& out) {
    const auto a = LinesWithEndings(in), b = LinesWithEndings(out);
    EXPECT_EQ(a.size(), b.size());
    std::vector<int> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) changed.push_back(static_cast<int>(i + 1));
    return changed;
}

// What python makes of the bytes srec_cat reads from file over [first, last], gaps filled with
// fill when fill >= 0: the checksum's value as hex digits of its width, in the order asked.
const char* kReference = R"(import sys, zlib, crcmod.predefined as p
name, path = sys.argv[1], sys.argv[2]
d = open(path, 'rb').read()
big = name.endswith('be') and not name.startswith('sum8')
if big: name = name[:-2]
width = {'crc32': 4, 'crc32c': 4, 'crc16ccitt': 2, 'crc16xmodem': 2, 'crc16modbus': 2,
         'sum8': 1, 'sum8neg': 1, 'sum16': 2, 'sum16neg': 2, 'sum32': 4, 'sum32neg': 4}[name]
crc = {'crc32': zlib.crc32, 'crc32c': p.mkPredefinedCrcFun('crc-32c'),
       'crc16ccitt': p.mkPredefinedCrcFun('crc-ccitt-false'),
       'crc16xmodem': p.mkPredefinedCrcFun('xmodem'), 'crc16modbus': p.mkPredefinedCrcFun('modbus')}
if name in crc: v = crc[name](d)
elif name.endswith('neg'): v = -sum(d)
else: v = sum(d)
v &= (1 << (8 * width)) - 1
print(v.to_bytes(width, 'big' if big else 'little').hex().upper())
)";

bool HaveReferenceTools(std::string& why) {
    for (const char* tool : {"srec_cat", "/usr/bin/python3"})
        if (!file_test::HaveProgram(tool) && ::access(tool, X_OK) != 0) {
            why = std::string(tool) + " is missing";
            return false;
        }
    if (file_test::Run({"/usr/bin/python3", "-c", "import crcmod.predefined"}).status != 0) {
        why = "python3-crcmod is missing";
        return false;
    }
    return true;
}

// The bytes of file at [first, first + n) as hex digits, as srec_cat reads them.
std::string BytesAt(const fs::path& file, unsigned first, unsigned n) {
    const RunResult r =
        Shell("srec_cat \"$1\" -intel -crop $2 $3 -offset -$2 -o - -binary | od -An "
              "-v -tx1 | tr -d ' \\n' | tr a-f A-F",
              {file.string(), std::to_string(first), std::to_string(first + n)});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string Reference(const fs::path& file, const std::string& name, unsigned first, unsigned last,
                      int fill) {
    const fs::path range = file.parent_path() / "range.bin";
    const std::string fillArgs = fill < 0 ? "" : "-fill " + std::to_string(fill) + " $2 $3 ";
    const RunResult cut =
        Shell("srec_cat \"$1\" -intel -crop $2 $3 " + fillArgs + "-offset -$2 -o \"$4\" -binary",
              {file.string(), std::to_string(first), std::to_string(last + 1), range.string()});
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(fs::file_size(range), std::uintmax_t{last - first + 1}) << "a gap in the range";
    const RunResult r =
        file_test::Run({"/usr/bin/python3", "-c", kReference, name, range.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
}

struct Computed {
    const char* name;
    std::vector<std::string> patches;
    // each computed value: where it lies and what it covers, checked in order
    struct Check {
        const char* checksum;
        unsigned at, first, last;
        int fill;
    };
    std::vector<Check> checks;
    std::vector<int> changedLines;
};

void PrintTo(const Computed& c, std::ostream* os) {
    *os << c.name;
}

class ComputedPatch : public ::testing::TestWithParam<Computed> {};

TEST_P(ComputedPatch, WritesTheValueOfTheBytesHeldAndTouchesNoOtherLine) {
    std::string why;
    if (!HaveReferenceTools(why)) GTEST_SKIP() << why;
    const Computed& c = GetParam();
    TempDir dir;
    WriteAll(dir / "in.hex", Fixture());
    std::vector<std::string> args{"patch", (dir / "in.hex").string(), (dir / "out.hex").string()};
    args.insert(args.end(), c.patches.begin(), c.patches.end());
    const RunResult r = tolvanhex_test::Tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string out = ReadAll(dir / "out.hex");
    EXPECT_EQ(ChangedLines(Fixture(), out), c.changedLines);
    // The bytes no patch wrote are the input's; the fill of a gap is never written.
    EXPECT_EQ(out.substr(out.size() - 11), ":00000001FF");
    for (const Computed::Check& k : c.checks) {
        SCOPED_TRACE(k.checksum);
        const std::string value = Reference(dir / "out.hex", k.checksum, k.first, k.last, k.fill);
        EXPECT_EQ(BytesAt(dir / "out.hex", k.at, static_cast<unsigned>(value.size() / 2)), value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, ComputedPatch,
    ::testing::Values(
        Computed{"Crc32AcrossRecordsAndA04Boundary",
                 {"@0x10030=crc32:0xFFF0-0x1001F"},
                 {{"crc32", 0x10030, 0xFFF0, 0x1001F, -1}},
                 {6}},
        Computed{"Crc32BigEndianInsideOneRecord",
                 {"@0x1003C=crc32be:0x10030-0x1003B"},
                 {{"crc32be", 0x1003C, 0x10030, 0x1003B, -1}},
                 {6}},
        // The gap counts as FF, and stays a gap in the output.
        Computed{"OverAGapWithFill",
                 {"@0x10030=crc32:0xFFF8-0x1002F,fill=FF"},
                 {{"crc32", 0x10030, 0xFFF8, 0x1002F, 0xFF}},
                 {6}},
        Computed{"Crc32cIntoTheLowerCaseLfRecord",
                 {"@0x10000=crc32c:0x10010-0x1001F"},
                 {{"crc32c", 0x10000, 0x10010, 0x1001F, -1}},
                 {4}},
        Computed{"Crc16sAndSums",
                 {"@0x10030=crc16ccitt:0xFFF0-0xFFFF", "@0x10032=crc16xmodembe:0xFFF0-0xFFFF",
                  "@0x10034=crc16modbus:0xFFF0-0xFFFF", "@0x10036=sum8:0xFFF0-0xFFFF",
                  "@0x10037=sum8neg:0xFFF0-0xFFFF", "@0x10038=sum16be:0xFFF0-0x1001F",
                  "@0x1003A=sum16neg:0xFFF0-0x1001F"},
                 {{"crc16ccitt", 0x10030, 0xFFF0, 0xFFFF, -1},
                  {"crc16xmodembe", 0x10032, 0xFFF0, 0xFFFF, -1},
                  {"crc16modbus", 0x10034, 0xFFF0, 0xFFFF, -1},
                  {"sum8", 0x10036, 0xFFF0, 0xFFFF, -1},
                  {"sum8neg", 0x10037, 0xFFF0, 0xFFFF, -1},
                  {"sum16be", 0x10038, 0xFFF0, 0x1001F, -1},
                  {"sum16neg", 0x1003A, 0xFFF0, 0x1001F, -1}},
                 {6}},
        Computed{
            "SumsOf32Bits",
            {"@0x10030=sum32:0xFFF0-0x1001F", "@0x10034=sum32neg:0xFFF0-0x1001F"},
            {{"sum32", 0x10030, 0xFFF0, 0x1001F, -1}, {"sum32neg", 0x10034, 0xFFF0, 0x1001F, -1}},
            {6}},
        // The serial goes in first wherever it stands among the patches, then each CRC in
        // the order given: the second covers the first's value.
        Computed{"SerialThenTwoChainedCrcs",
                 {"@0x10030=crc16xmodem:0x10000-0x1002F,fill=0", "@0x10038=crc32:0x10030-0x10037",
                  "@0x10000=u32le:1042", "@0x10032=ascii:SN"},
                 {{"crc16xmodem", 0x10030, 0x10000, 0x1002F, 0},
                  {"crc32", 0x10038, 0x10030, 0x10037, -1}},
                 {4, 6}},
        // A later checksum's value right after an earlier one's range, or right before it, is
        // outside it: neither is stale, whatever the order.
        // A plain patch by offset (the 21st data byte in file order, at 0x10004) is in the
        // bytes the checksum is computed over.
        Computed{"OverAByteAPatchByOffsetWrote",
                 {"20=A5", "@0x10030=crc32:0xFFF0-0x1001F"},
                 {{"crc32", 0x10030, 0xFFF0, 0x1001F, -1}},
                 {4, 6}},
        Computed{"ALaterValueJustPastAnEarlierRange",
                 {"@0x10038=crc32:0x10000-0x1002F,fill=0", "@0x10030=crc16xmodem:0x10034-0x10037"},
                 {{"crc32", 0x10038, 0x10000, 0x1002F, 0},
                  {"crc16xmodem", 0x10030, 0x10034, 0x10037, -1}},
                 {6}},
        Computed{"ALaterValueJustBeforeAnEarlierRange",
                 {"@0x1003A=crc16ccitt:0x10010-0x1001F", "@0x1000E=sum16:0x10030-0x10037"},
                 {{"crc16ccitt", 0x1003A, 0x10010, 0x1001F, -1},
                  {"sum16", 0x1000E, 0x10030, 0x10037, -1}},
                 {4, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same CRCs srec_cat's filters compute and insert, on a file without gaps.
TEST(ComputedPatchBesideSrecCat, GivesTheValueItsCrcFiltersGive) {
    std::string why;
    if (!HaveReferenceTools(why)) GTEST_SKIP() << why;
    TempDir dir;
    WriteAll(dir / "in.hex", Fixture());
    struct Case {
        const char* patch;
        const char* filter;
        unsigned width;
    };
    for (const Case& c :
         {Case{"crc32", "-crc32-l-e 0x10030", 4}, Case{"crc32be", "-crc32-b-e 0x10030", 4},
          Case{"crc16xmodembe", "-crc16-b-e 0x10030 -xmodem", 2},
          Case{"crc16ccitt", "-crc16-l-e 0x10030 -broken", 2}}) {
        SCOPED_TRACE(c.patch);
        const RunResult ours =
            tolvanhex_test::Tool({"patch", (dir / "in.hex").string(), (dir / "out.hex").string(),
                                  std::string("@0x10030=") + c.patch + ":0xFFF0-0x1001F"});
        ASSERT_EQ(ours.status, 0) << ours.err;
        const RunResult theirs = Shell("srec_cat \"$1\" -intel -crop 0xFFF0 0x10020 " +
                                           std::string(c.filter) + " -o \"$2\" -intel",
                                       {(dir / "in.hex").string(), (dir / "srec.hex").string()});
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        EXPECT_EQ(BytesAt(dir / "out.hex", 0x10030, c.width),
                  BytesAt(dir / "srec.hex", 0x10030, c.width));
    }
}

struct Refusal {
    const char* name;
    std::vector<std::string> patches;
    int status;
    std::string message;    // after "tolvanhex: "; IN stands for the input's path
    std::string extra = {}; // a line 7, put before the end record
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class ComputedRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ComputedRefusal, SaysWhyWithItsStatusAndWritesNothing) {
    const Refusal& c = GetParam();
    TempDir dir;
    std::string text = Fixture();
    text = text.substr(0, text.size() - 11) + c.extra + ":00000001FF";
    WriteAll(dir / "in.hex", text);
    WriteAll(dir / "key.bin", "");
    std::vector<std::string> args{"patch", (dir / "in.hex").string(), (dir / "out.hex").string()};
    for (std::string p : c.patches) {
        const std::size_t at = p.find("DIR/");
        if (at != std::string::npos) p.replace(at, 3, dir.path().string());
        args.push_back(p);
    }
    const RunResult r = tolvanhex_test::Tool(args);
    EXPECT_EQ(r.status, c.status);
    std::string message = "tolvanhex: " + c.message + "\n";
    // Each search goes on after the text put in, which may itself hold "IN" or "DIR/" (a
    // temporary folder's random name): searching it again would never end.
    for (std::size_t at = 0; (at = message.find("IN", at)) != std::string::npos;
         at += (dir / "in.hex").string().size())
        message.replace(at, 2, (dir / "in.hex").string());
    for (std::size_t at = 0; (at = message.find("DIR/", at)) != std::string::npos;
         at += dir.path().string().size())
        message.replace(at, 3, dir.path().string());
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "out.hex"));
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, ComputedRefusal,
    ::testing::Values(
        Refusal{"TargetInsideItsRange",
                {"@0x10030=crc32:0xFFF0-0x1003B"},
                5,
                "IN: patch @0x10030=crc32:0xFFF0-0x1003B: its own bytes 0x00010030-0x00010033 "
                "lie inside the range 0x0000FFF0-0x0001003B it is computed over"},
        // Its first byte on the range's last one, its last byte on the range's first one.
        Refusal{"TargetStartsOnItsRangesLastByte",
                {"@0x1003B=crc32:0xFFF0-0x1003B"},
                5,
                "IN: patch @0x1003B=crc32:0xFFF0-0x1003B: its own bytes 0x0001003B-0x0001003E "
                "lie inside the range 0x0000FFF0-0x0001003B it is computed over"},
        Refusal{"TargetEndsOnItsRangesFirstByte",
                {"@0xFFED=crc32:0xFFF0-0x1003B"},
                5,
                "IN: patch @0xFFED=crc32:0xFFF0-0x1003B: its own bytes 0x0000FFED-0x0000FFF0 "
                "lie inside the range 0x0000FFF0-0x0001003B it is computed over"},
        // Computed first, it would not see the value written over its range after it.
        Refusal{"AnEarlierChecksumOverALaterOnesValue",
                {"@0xFFF0=crc32:0x10000-0x1001F", "@0x10010=sum16:0x10030-0x1003F"},
                5,
                "IN: patch @0xFFF0=crc32:0x10000-0x1001F: its range 0x00010000-0x0001001F holds "
                "the bytes 0x00010010-0x00010011 of @0x10010=sum16:0x10030-0x1003F, a checksum "
                "given after it: give that one first"},
        Refusal{"FirstGapNamed",
                {"@0x1003C=crc32:0xFFE0-0x1003B"},
                5,
                "IN: patch @0x1003C=crc32:0xFFE0-0x1003B: no data record holds "
                "0x0000FFE0-0x0000FFEF, a gap in its range 0x0000FFE0-0x0001003B (,fill=XX counts "
                "a gap as that byte)"},
        Refusal{"GapInTheMiddle",
                {"@0x1003C=sum8:0x10000-0x1003B"},
                5,
                "IN: patch @0x1003C=sum8:0x10000-0x1003B: no data record holds "
                "0x00010020-0x0001002F, a gap in its range 0x00010000-0x0001003B (,fill=XX counts "
                "a gap as that byte)"},
        Refusal{"GapAtTheEnd",
                {"@0xFFF0=crc16modbus:0x10030-0x10100"},
                5,
                "IN: patch @0xFFF0=crc16modbus:0x10030-0x10100: no data record holds "
                "0x00010040-0x00010100, a gap in its range 0x00010030-0x00010100 (,fill=XX "
                "counts a gap as that byte)"},
        Refusal{"RangeHeldTwice",
                {"@0x10030=crc32:0x10034-0x1003F"},
                5,
                "IN: patch @0x10030=crc32:0x10034-0x1003F: address 0x00010038 in its range is "
                "held by two records (lines 6 and 7)",
                Rec(0, 0x38, {1, 2})},
        // Lines 4 and 5 follow on from each other; the earlier holder is one of them.
        Refusal{"HeldTwiceInsideAStretchOfRecords",
                {"@0x10030=sum32:0x10000-0x1001F"},
                5,
                "IN: patch @0x10030=sum32:0x10000-0x1001F: address 0x00010018 in its range is "
                "held by two records (the second at line 7)",
                Rec(0, 0x18, {1, 2})},
        Refusal{"ByOffset",
                {"16=crc32:0-15"},
                64,
                "patch 16=crc32:0-15: a checksum is written at an address: "
                "@ADDRESS=crc32:START-END"},
        Refusal{"TooLargeForItsType",
                {"@0x10030=u16le:65536"},
                64,
                "patch @0x10030=u16le:65536: the u16le value \"65536\" does not fit: the most "
                "is 65535 (0xFFFF)"},
        Refusal{"EmptyFile",
                {"@0x10030=file:DIR/key.bin"},
                64,
                "patch @0x10030=file:DIR/key.bin: file:DIR/key.bin holds no bytes"},
        Refusal{"MissingFile",
                {"@0x10030=file:DIR/none.bin"},
                3,
                "patch @0x10030=file:DIR/none.bin: cannot read DIR/none.bin: No such file or "
                "directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record that wraps in its segment holds bytes at both ends of it: a checksum over either
// end, or over both with the gap between them filled, counts the bytes that lie there. The
// sums are small enough to read: 1+2+3+4 at 0xFFFC-0xFFFF, 5+6+7+8 at 0x0000-0x0003.
TEST(ComputedPatch, CountsTheBytesOfARecordThatWrapsWhereTheyLie) {
    const std::string wraps = Rec(0, 0xFFFC, {1, 2, 3, 4, 5, 6, 7, 8});
    // The values go to 0x10000, past the ranges.
    const std::string linear = Rec(4, 0, {0, 1});
    const std::string in = wraps + linear + Rec(0, 0, {0, 0, 0, 0}) + tolvanhex_test::kEof;
    const struct {
        const char* patch;
        std::vector<unsigned> value;
    } cases[] = {
        {"@0x10000=sum8:0xFFFC-0xFFFF", {0x0A, 0, 0, 0}},
        {"@0x10000=sum8:0x0000-0x0003", {0x1A, 0, 0, 0}},
        {"@0x10000=sum16:0xFFFE-0xFFFF", {0x07, 0x00, 0, 0}},
        {"@0x10000=sum32be:0x0002-0x0003", {0, 0, 0, 0x0F}},
        // Both ends and the 0x0004-0xFFFB between them as 01: 36 + 0xFFF8.
        {"@0x10000=sum32:0x0000-0xFFFF,fill=01", {0x1C, 0x00, 0x01, 0x00}},
    };
    TempDir dir;
    WriteAll(dir / "in.hex", in);
    for (const auto& c : cases) {
        const RunResult r = tolvanhex_test::Tool(
            {"patch", (dir / "in.hex").string(), (dir / "out.hex").string(), c.patch});
        ASSERT_EQ(r.status, 0) << c.patch << r.err;
        EXPECT_EQ(ReadAll(dir / "out.hex"),
                  wraps + linear + Rec(0, 0, c.value) + tolvanhex_test::kEof)
            << c.patch;
    }
}

// A file: value lands at its address whole; --editor takes typed values but no checksum.
TEST(TypedPatch, FileAndIntegerValuesLandWhereTheySayAndTheEditorsReaderTakesNoChecksum) {
    TempDir dir;
    WriteAll(dir / "in.hex", Fixture());
    WriteAll(dir / "key.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
    const RunResult r = tolvanhex_test::Tool(
        {"patch", (dir / "in.hex").string(), (dir / "out.hex").string(),
         "@0xFFFA=file:" + (dir / "key.bin").string(), "@0x10030=u64be:0x1122334455667788"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = ReadAll(dir / "out.hex");
    // 0xFFFA-0x0003 runs from line 2 over the 04 record into line 4.
    EXPECT_EQ(ChangedLines(Fixture(), out), (std::vector<int>{2, 4, 6}));
    const auto lines = LinesWithEndings(out);
    EXPECT_EQ(lines[1].substr(9 + 20, 12), "010203040506");
    EXPECT_EQ(lines[3].substr(9, 8), "0708090a"); // the line's own lower case
    EXPECT_EQ(lines[5].substr(9, 16), "1122334455667788");

    WriteAll(dir / "small.hex", tolvanhex_test::Record(16, 0) + tolvanhex_test::kEof);
    const RunResult editor =
        tolvanhex_test::Tool({"--editor", "patch", (dir / "small.hex").string(),
                              (dir / "e.hex").string(), "@4=u16be:0xBEEF", "@0=crc32:4-15"});
    EXPECT_EQ(editor.status, 64);
    EXPECT_EQ(editor.err, "tolvanhex: patch @0=crc32:4-15: checksums are computed on the whole "
                          "format only, without --editor\n");
    const RunResult typed = tolvanhex_test::Tool({"--editor", "patch", (dir / "small.hex").string(),
                                                  (dir / "e.hex").string(), "@4=u16be:0xBEEF"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(LinesWithEndings(ReadAll(dir / "e.hex"))[0].substr(9 + 8, 4), "BEEF");
}

} // namespace
