// tolvanhex patch and verify: patches by offset and by address land exactly where they say
// and nowhere else, in files made by real tools (objcopy, srec_cat); every patch that cannot
// be placed is refused with its reason and writes nothing; verify names every record whose
// checksum is wrong.
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::kEof;
using tolvanhex_test::Record;
using tolvanhex_test::Tool;
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The numbers of the lines of `after` that diff finds changed against `before`.
std::vector<int> ChangedLines(const fs::path& before, const fs::path& after) {
    const RunResult r = file_test::Run(
        {"diff", "--old-line-format=", "--unchanged-line-format=", "--new-line-format=%dn\n",
         before.string(), after.string()});
    EXPECT_EQ(r.status, 1) << r.err; // 1: they differ
    std::vector<int> lines;
    for (const std::string& l : Lines(r.out))
        lines.push_back(std::stoi(l));
    return lines;
}

// A linker's file of known bytes, made by a real tool, with the address its bytes start at and
// how many bytes each of its records holds.
struct MadeFile {
    const char* maker;
    unsigned base;
    unsigned perRecord;
};

class PatchAFileOf : public ::testing::TestWithParam<MadeFile> {
  protected:
    void SetUp() override {
        const char* program = std::string(GetParam().maker) == "objcopy" ? "objcopy" : "srec_cat";
        if (!file_test::HaveProgram(program)) GTEST_SKIP() << program << " is missing";
        if (!file_test::HaveProgram("objcopy")) GTEST_SKIP() << "objcopy (binutils) is missing";
        if (!file_test::HaveProgram("diff")) GTEST_SKIP() << "diff is missing";
    }

    fs::path Make(const TempDir& dir, const std::string& bytes) const {
        const MadeFile& m = GetParam();
        WriteAll(dir / "image.bin", bytes);
        const fs::path hex = dir / "image.hex";
        char base[16];
        std::snprintf(base, sizeof base, "0x%X", m.base);
        const std::vector<std::string> command =
            std::string(m.maker) == "objcopy"
                ? std::vector<std::string>{"objcopy",
                                           "-I",
                                           "binary",
                                           "-O",
                                           "ihex",
                                           std::string("--change-section-address=.data+") + base,
                                           (dir / "image.bin").string(),
                                           hex.string()}
                : std::vector<std::string>{"srec_cat",
                                           (dir / "image.bin").string(),
                                           "-binary",
                                           "-offset",
                                           base,
                                           "-o",
                                           hex.string(),
                                           "-intel",
                                           "-obs=" + std::to_string(m.perRecord),
                                           "-address-length=2"};
        const RunResult made = file_test::Run(command);
        EXPECT_EQ(made.status, 0) << made.err;
        return hex;
    }
};

// Patches by address and by offset, one crossing from a record into the next: diff shows only
// the lines of the records they touch changed against the editor's rewrite, and objcopy reads
// back the original bytes with only the patched ones replaced.
TEST_P(PatchAFileOf, ChangesOnlyThePatchedRecordsAndBytes) {
    const MadeFile& m = GetParam();
    TempDir dir;
    const std::string bytes = tolvanhex_test::RandomBytes(1000, m.perRecord);
    const fs::path in = Make(dir, bytes);
    const fs::path rewritten = dir / "rewritten.hex";
    const fs::path patched = dir / "patched.hex";
    ASSERT_EQ(Tool({"--editor", "rewrite", in.string(), rewritten.string()}).status, 0);
    // The maker's records pass through the rewrite one for one.
    ASSERT_EQ(Lines(ReadAll(rewritten)).size(), Lines(ReadAll(in)).size());

    const unsigned n = m.perRecord;
    struct Change {
        std::string patch;
        std::size_t offset;
        std::string bytes;
    };
    char at[32];
    // By address: the last two bytes of record 3 and the first two of record 4.
    std::snprintf(at, sizeof at, "@0x%X=", m.base + 4 * n - 2);
    const Change byAddress{at + std::string("DEADBEEF"), 4 * n - 2, "\xDE\xAD\xBE\xEF"};
    // By offset, in decimal and in hexadecimal: inside record 10, and the image's last byte.
    const Change byOffset{std::to_string(10 * n + 3) + "=00FF", 10 * n + 3,
                          std::string("\0\xFF", 2)};
    const Change last{"0x3E7=5A", 999, "Z"};
    const std::vector<Change> changes{byAddress, byOffset, last};

    std::vector<std::string> args{"--editor", "patch", in.string(), patched.string()};
    for (const Change& c : changes)
        args.push_back(c.patch);
    const RunResult r = Tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    // Lines are 1-based; record i is on line i + 1 in files without address records.
    const int lastRecordLine = static_cast<int>((999 / n) + 1);
    EXPECT_EQ(ChangedLines(rewritten, patched), (std::vector<int>{4, 5, 11, lastRecordLine}));

    std::string expected = bytes;
    for (const Change& c : changes)
        expected.replace(c.offset, c.bytes.size(), c.bytes);
    const fs::path back = dir / "back.bin";
    ASSERT_EQ(
        file_test::Run({"objcopy", "-I", "ihex", "-O", "binary", patched.string(), back.string()})
            .status,
        0);
    EXPECT_TRUE(ReadAll(back) == expected);

    // A patch in place of the file itself, from standard input to standard output, gives the
    // same text.
    const RunResult filter =
        tolvanhex_test::Shell("\"$T\" --editor patch - - \"$2\" \"$3\" \"$4\" < \"$1\"",
                              {in.string(), byAddress.patch, byOffset.patch, last.patch});
    EXPECT_EQ(filter.status, 0) << filter.err;
    EXPECT_TRUE(filter.out == ReadAll(patched));
}

INSTANTIATE_TEST_SUITE_P(Tolvanhex, PatchAFileOf,
                         ::testing::Values(MadeFile{"objcopy", 0x2000, 16},
                                           MadeFile{"srec_cat", 0x0100, 32}),
                         [](const ::testing::TestParamInfo<MadeFile>& info) {
                             return std::string(info.param.maker == std::string("objcopy")
                                                    ? "Objcopy"
                                                    : "SrecCat32ByteRecords");
                         });

// Records with a gap, an overlap and an end, on known lines:
//   line 1: 0x0000-0x000F   line 2: 0x0010-0x001F   (gap)   line 3: 0x0100-0x0107
//   line 4: 0x0104-0x0107 (also held by line 3)     line 5: 0x0200-0x0203, the last
// The image is 48 bytes.
std::string GapsAndOverlaps() {
    return Record(16, 0x0000) + Record(16, 0x0010, 16) + Record(8, 0x0100, 32) +
           Record(4, 0x0104, 40) + Record(4, 0x0200, 44) + kEof;
}

struct Refusal {
    const char* name;
    std::string patch;
    std::string why;
};

class PatchRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PatchRefusal, NamesThePatchAndWhyWithStatus5AndWritesNothing) {
    const Refusal& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, GapsAndOverlaps());
    // A good patch before the refused one is not written either.
    const RunResult r = Tool({"--editor", "patch", in.string(), out.string(), "0=FF", c.patch});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tolvanhex: " + in.string() + ": patch " + c.patch + ": " + c.why + "\n");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(file_test::Entries(dir.path()), std::vector<std::string>{"in.hex"});
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, PatchRefusal,
    ::testing::Values(
        Refusal{"OffsetPastTheEnd", "46=112233",
                "runs past the end of the image: bytes 46 to 48 of an image of 48 bytes"},
        Refusal{"OffsetAtTheEnd", "0x30=00",
                "runs past the end of the image: bytes 48 to 48 of an image of 48 bytes"},
        Refusal{"AddressPastTheEnd", "@0x202=001122",
                "runs past the end of the image: the last record (line 5) ends at address "
                "0x0203"},
        Refusal{"AddressNoRecordHolds", "@0x50=00", "no record holds address 0x0050"},
        Refusal{"AddressBeyond16Bits", "@0x10000=00", "no record holds address 0x10000"},
        Refusal{"AddressHeldByTwoRecords", "@0x105=00",
                "address 0x0105 is held by two records (lines 3 and 4)"},
        Refusal{"RangeRunningIntoAnOverlap", "@258=00112233",
                "address 0x0104 is held by two records (lines 3 and 4)"},
        Refusal{"AcrossAGap", "@0x1E=00112233",
                "would cross a gap in the addresses: the record at line 2 ends at 0x001F, the "
                "next one (line 3) starts at 0x0100"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(Tolvanhex, PatchesThatFitLandAcrossRecordsWhoseAddressesFollowOn) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, GapsAndOverlaps());
    // Across lines 1 and 2 by address, and the image's last two bytes by offset.
    const RunResult r = Tool({"--editor", "patch", in.string(), "-", "@0xE=A1A2A3A4", "46=B1B2"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<unsigned> first = tolvanhex_test::Counting(0, 16);
    first[14] = 0xA1;
    first[15] = 0xA2;
    std::vector<unsigned> second = tolvanhex_test::Counting(16, 16);
    second[0] = 0xA3;
    second[1] = 0xA4;
    EXPECT_EQ(r.out, tolvanhex_test::Rec(0, 0x0000, first) +
                         tolvanhex_test::Rec(0, 0x0010, second) + Record(8, 0x0100, 32) +
                         Record(4, 0x0104, 40) +
                         tolvanhex_test::Rec(0, 0x0200, {44, 45, 0xB1, 0xB2}) + kEof);

    // An empty record between two whose addresses follow on holds no bytes and does not
    // break the run, wherever its own address points.
    WriteAll(in, Record(4, 0x0000) + Record(0, 0x0FF0) + Record(4, 0x0004, 4) + kEof);
    const RunResult empty = Tool({"--editor", "patch", in.string(), "-", "@2=CCCCCCCC"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, tolvanhex_test::Rec(0, 0x0000, {0, 1, 0xCC, 0xCC}) + Record(0, 0x0FF0) +
                             tolvanhex_test::Rec(0, 0x0004, {0xCC, 0xCC, 6, 7}) + kEof);
}

// Where the editor's placing of a patch meets the ends of records: a patch may end where a
// record or the image ends, and any other record that claims part of its range refuses it
// (status 5), the first such record in the file named.
struct Placement {
    const char* name;
    std::string text;
    std::string patch;
    std::string expected; // the file written, or with status 5 the reason
    int status;
};

class EditorPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(EditorPlacement, LandsOrIsRefusedWithTheRecordsNamed) {
    const Placement& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, c.text);
    const RunResult r = Tool({"--editor", "patch", in.string(), "-", c.patch});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "tolvanhex: " + in.string() + ": patch " + c.patch + ": " + c.expected + "\n");
    }
}

std::vector<unsigned> CountingWithLast(unsigned first, unsigned n, unsigned a, unsigned b) {
    std::vector<unsigned> v = tolvanhex_test::Counting(first, n);
    v[n - 2] = a;
    v[n - 1] = b;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, EditorPlacement,
    ::testing::Values(
        Placement{"EndingAtTheLastByteOfTheImage", GapsAndOverlaps(), "@0x202=AABB",
                  Record(16, 0x0000) + Record(16, 0x0010, 16) + Record(8, 0x0100, 32) +
                      Record(4, 0x0104, 40) + tolvanhex_test::Rec(0, 0x0200, {44, 45, 0xAA, 0xBB}) +
                      kEof,
                  0},
        Placement{"EndingWhereAGapBegins", GapsAndOverlaps(), "@0x1E=AABB",
                  Record(16, 0x0000) +
                      tolvanhex_test::Rec(0, 0x0010, CountingWithLast(16, 16, 0xAA, 0xBB)) +
                      Record(8, 0x0100, 32) + Record(4, 0x0104, 40) + Record(4, 0x0200, 44) + kEof,
                  0},
        Placement{"IntoAOneByteRecord", Record(1, 0x0100) + kEof, "@0x100=AA",
                  tolvanhex_test::Rec(0, 0x0100, {0xAA}) + kEof, 0},
        Placement{"AnEarlierRecordClaimsPartOfTheRange",
                  Record(4, 0x0104) + Record(16, 0x0100) + kEof, "@0x100=0011223344556677",
                  "address 0x0104 is held by two records (lines 1 and 2)", 5},
        Placement{"AOneByteRecordClaimsPartOfTheRange",
                  Record(16, 0x0100) + Record(1, 0x0105) + kEof, "@0x100=0011223344556677",
                  "address 0x0105 is held by two records (lines 1 and 2)", 5},
        Placement{"TwoRecordsClaimTheSameAddress",
                  Record(16, 0x0100) + Record(4, 0x0104) + Record(4, 0x0104) + kEof,
                  "@0x100=0011223344556677",
                  "address 0x0104 is held by two records (lines 1 and 2)", 5}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

struct Malformed {
    const char* name;
    std::string patch;
    std::string why;
};

class PatchUsage : public ::testing::TestWithParam<Malformed> {};

// A patch that cannot be read is wrong usage: nothing is read or written.
TEST_P(PatchUsage, IsRefusedWithAClearMessageAndStatus64) {
    const Malformed& c = GetParam();
    TempDir dir;
    const RunResult r = Tool(
        {"--editor", "patch", (dir / "missing.hex").string(), (dir / "out.hex").string(), c.patch});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.err, "tolvanhex: patch " + c.patch + ": " + c.why + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, PatchUsage,
    ::testing::Values(
        Malformed{"NoEquals", "16", "expected OFFSET=HEX or @ADDRESS=HEX"},
        Malformed{"NoOffset", "=12", "no offset before '='"},
        Malformed{"NoAddress", "@=12", "no address before '='"},
        Malformed{"NotANumber", "1o=12",
                  "the offset \"1o\" is not a number (decimal digits, or hexadecimal digits "
                  "after 0x)"},
        Malformed{"Negative", "-1=12",
                  "the offset \"-1\" is not a number (decimal digits, or hexadecimal digits "
                  "after 0x)"},
        Malformed{"BadHexAddress", "@0x1G=12",
                  "the address \"0x1G\" is not a number (decimal digits, or hexadecimal digits "
                  "after 0x)"},
        Malformed{"NoDigitsAfter0x", "@0x=12", "\"0x\" has no digits after 0x"},
        Malformed{"TooLarge", "99999999999=12", "the offset \"99999999999\" is too large"},
        Malformed{"NoBytes", "16=", "no bytes after '='"},
        Malformed{"BytesWith0x", "16=0x12",
                  "the bytes take no 0x prefix: write them as hexadecimal digits only, two for "
                  "each byte"},
        Malformed{"BytesWithCommas", "16=12,34",
                  "the bytes take no separators: ',' (0x2C) at position 3 of \"12,34\"; write "
                  "them as hexadecimal digits only, two for each byte"},
        Malformed{"BytesWithSpaces", "16=12 34",
                  "the bytes take no separators: character 0x20 at position 3 of \"12 34\"; "
                  "write them as hexadecimal digits only, two for each byte"},
        Malformed{"OddDigits", "16=123",
                  "the bytes \"123\" have an odd count of digits (3); each byte takes two"},
        Malformed{"NotHex", "16=1G",
                  "'G' (0x47) at position 2 of \"1G\" is not a hexadecimal digit"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// ---- verify ----------------------------------------------------------------------------------

// Replaces the checksum of the record on `line` (1-based) with `checksum`.
std::string WithChecksum(const std::string& text, int line, const std::string& checksum) {
    std::vector<std::string> lines = Lines(text);
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    l.replace(l.size() - 3, 2, checksum); // before the CR
    std::string out;
    for (const std::string& each : lines)
        out += each + "\n";
    return out;
}

TEST(Tolvanhex, VerifyNamesEveryRecordWhoseChecksumIsWrong) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    std::string text;
    for (unsigned i = 0; i < 40; ++i)
        text += Record(16, 0x0800 + 16 * i, 7 * i);
    text += kEof;
    // Three corrupted records: line 2, line 17 and the last, line 40.
    const std::string good2 = Lines(text)[1].substr(Lines(text)[1].size() - 3, 2);
    std::string bad = WithChecksum(text, 2, good2 == "00" ? "01" : "00");
    bad = WithChecksum(bad, 17, "FF");
    bad = WithChecksum(bad, 40, "5A");
    WriteAll(in, bad);
    const auto checksum = [&](int line) {
        const std::string l = Lines(text)[static_cast<std::size_t>(line - 1)];
        return l.substr(l.size() - 3, 2);
    };
    const RunResult r = Tool({"--editor", "verify", in.string()});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.out, in.string() + ":2: address=0x0810 stored=" + (good2 == "00" ? "01" : "00") +
                         " computed=" + checksum(2) + "\n" + in.string() +
                         ":17: address=0x0900 stored=FF computed=" + checksum(17) + "\n" +
                         in.string() + ":40: address=0x0A70 stored=5A computed=" + checksum(40) +
                         "\n" + "records=40 bad_checksums=3\n");
    EXPECT_EQ(r.err, "");
    const RunResult info = Tool({"--editor", "info", in.string()});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out, "records=40 length=640 bad_checksums=3\n");

    // The rewrite repairs them, and verify then passes.
    const RunResult fixed = tolvanhex_test::Shell(
        "\"$T\" --editor rewrite \"$1\" - | \"$T\" --editor verify -", {in.string()});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.out, "records=40 bad_checksums=0\n");
}

// Lines count as a text editor counts them, whatever else stands between the records.
TEST(Tolvanhex, VerifyCountsLinesAsTheFileHasThem) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    // A record without its checksum, lower-case digits, LF line ends, an empty line, and a
    // record broken over two lines.
    WriteAll(in, ":0201000012ab\n\n:02010200aaaa00\n:0201\n0400BBBB00\n:00000001FF\n");
    const RunResult r = Tool({"--editor", "verify", in.string()});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.out, in.string() + ":1: address=0x0100 stored=none computed=40\n" + in.string() +
                         ":3: address=0x0102 stored=00 computed=A7\n" + in.string() +
                         ":4: address=0x0104 stored=00 computed=83\n" +
                         "records=3 bad_checksums=3\n");
}

} // namespace
