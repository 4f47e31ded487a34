// tolvanhex patch and rewrite on the whole format: where a patch's bytes go after 02 and 04
// records, which patches are refused before anything is written, what a touched line keeps,
// and the refusal of wrong checksums.
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace {

using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::Shell;
using tolvanhex_test::Tool;
namespace fs = std::filesystem;

// A record line from its digits before the checksum: the checksum made right (or one off
// with wrongSum), in lower case if asked, with the ending given.
std::string L(const std::string& digits, const char* ending = "\r\n", bool lower = false,
              bool wrongSum = false) {
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        sum += static_cast<unsigned>(std::stoul(digits.substr(i, 2), nullptr, 16));
    char cs[4];
    std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF) + (wrongSum ? 1 : 0)) & 0xFF);
    std::string line = ":" + digits + cs;
    for (char& c : line)
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c))
                                    : std::toupper(static_cast<unsigned char>(c)));
    return line + ending;
}

const std::string& kEnd = tolvanhex_test::kEof;

// ---- refused patches -------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    std::string text;
    std::string patch;
    std::string why;
};

class WholeRefusedPatch : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WholeRefusedPatch, WritesNothingAndSaysWhy) {
    const RefusedCase& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, c.text);
    const RunResult r = Tool({"patch", in.string(), out.string(), "0=00", c.patch});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tolvanhex: " + in.string() + ": patch " + c.patch + ": " + c.why + "\n");
    EXPECT_FALSE(fs::exists(out));
    // Standard output stays empty too: the refusal comes before the first byte.
    const RunResult piped = Shell("\"$T\" patch - - \"$2\" < \"$1\"", {in.string(), c.patch});
    EXPECT_EQ(piped.status, 5);
    EXPECT_EQ(piped.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, WholeRefusedPatch,
    ::testing::Values(
        RefusedCase{"PastTheLastRecord", L("0201000012AB") + kEnd, "@0x102=AA",
                    "no data record holds address 0x0102"},
        RefusedCase{"AcrossAGap", L("0201000012AB") + L("02010300CDEF") + kEnd, "@0x101=AABBCC",
                    "no data record holds address 0x0102"},
        RefusedCase{"BeforeTheFirstRecord", L("0201000012AB") + kEnd, "@0xFF=AABB",
                    "no data record holds address 0x00FF"},
        RefusedCase{"HeldTwice", L("0201000012AB") + L("0201000055AA") + kEnd, "@0x101=00",
                    "address 0x0101 is held by two records (lines 1 and 2)"},
        // Two records overlapping in part: the patch starts where only the first holds.
        RefusedCase{"RunsIntoAnOverlap",
                    L("10010000" + std::string(32, '0')) + L("10010800" + std::string(32, '1')) +
                        kEnd,
                    "@0x106=0000AA", "address 0x0108 is held by two records (lines 1 and 2)"},
        RefusedCase{"PastTheAddressSpace", L("02000004FFFF") + L("04FFFC00AABBCCDD") + kEnd,
                    "@0xFFFFFFFE=AABBCC", "runs past address 0xFFFFFFFF: 3 bytes from 0xFFFFFFFE"},
        RefusedCase{"IntoARecordOfAnUnknownType", L("020000061234") + L("0100100011") + kEnd,
                    "@0x0001=AA",
                    "address 0x0001 lies in a record of type 06 (line 1), which is kept as it "
                    "stands: no data record holds it"},
        RefusedCase{"IntoAnAddressRecord", L("020000040000") + L("0100100011") + kEnd, "@0x0000=AA",
                    "no data record holds address 0x0000"},
        // A 16-byte record at 0xFFF8 wraps inside segment 0: 0xFFF8-0xFFFF, 0x0000-0x0007.
        RefusedCase{"JustPastAWrappingRecord", L("10FFF800000102030405060708090A0B0C0D0E0F") + kEnd,
                    "@0x10000=AA", "no data record holds address 0x00010000"},
        RefusedCase{"WhereAWrappingRecordMeetsAnother",
                    L("10FFF800000102030405060708090A0B0C0D0E0F") + L("020000003344") + kEnd,
                    "@0x0000=AA", "address 0x0000 is held by two records (lines 1 and 2)"},
        // After a 02 record the offset counts from segment x 16.
        RefusedCase{"BelowItsSegment", L("020000021000") + L("020000007788") + kEnd, "@0x0000=AA",
                    "no data record holds address 0x0000"},
        RefusedCase{"PastTheLastDataByte", L("0201000012AB") + kEnd, "1=AABB",
                    "runs past the last data byte: bytes 1 to 2 of 2 data bytes"},
        // 0xFFFF is the last address of four digits.
        RefusedCase{"AtTheLast16BitAddress", L("0201000012AB") + kEnd, "@0xFFFF=AA",
                    "no data record holds address 0xFFFF"},
        // A start address record's bytes lie at no address.
        RefusedCase{"WhereAStartRecordsFieldPoints",
                    L("020000040800") + L("020100001234") + L("0400000508000131") + kEnd,
                    "@0x08000000=AA", "no data record holds address 0x08000000"},
        // A record of an unknown type holding the data record's addresses does not hold the
        // address just past them.
        RefusedCase{"JustPastWhatAnUnknownRecordShares",
                    L("020100001122") + L("020100061122") + kEnd, "@0x100=AABBCC",
                    "no data record holds address 0x0102"},
        // Of several records holding an address, the first two in the file are named.
        RefusedCase{"HeldThrice", L("0201000012AB") + L("0201000012AB") + L("0201000012AB") + kEnd,
                    "@0x100=00", "address 0x0100 is held by two records (lines 1 and 2)"},
        RefusedCase{"HeldByFortyRecords",
                    [] {
                        std::string text;
                        for (int i = 0; i < 40; ++i)
                            text += L("0201000012AB");
                        return text + kEnd;
                    }(),
                    "@0x100=00", "address 0x0100 is held by two records (lines 1 and 2)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- patches applied -------------------------------------------------------------------------

struct PatchCase {
    const char* name;
    std::string text;
    std::vector<std::string> patches;
    std::string expected;
};

class WholePatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(WholePatch, ChangesOnlyTheTouchedLinesWhichKeepTheirForm) {
    const PatchCase& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, c.text);
    std::vector<std::string> args{"patch", in.string(), out.string()};
    args.insert(args.end(), c.patches.begin(), c.patches.end());
    const RunResult r = Tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadAll(out), c.expected);
    // The same from a pipe to standard output (${N}: $10 would be $1 and a 0).
    std::string script = "\"$T\" patch - -";
    for (std::size_t i = 0; i < c.patches.size(); ++i)
        script += " \"${" + std::to_string(i + 2) + "}\"";
    std::vector<std::string> shellArgs{in.string()};
    shellArgs.insert(shellArgs.end(), c.patches.begin(), c.patches.end());
    const RunResult piped = Shell(script + " < \"$1\"", shellArgs);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, WholePatch,
    ::testing::Values(
        // The first address of a record that directly follows another belongs to that record
        // alone: not refused as held twice, and the record before it is left alone.
        PatchCase{"FirstAddressOfTheFollowingRecord",
                  L("0201000012AB") + L("02010200CDEF") + kEnd,
                  {"@0x102=AA"},
                  L("0201000012AB") + L("02010200AAEF") + kEnd},
        PatchCase{"LastAddressOfARecordFollowedByAnother",
                  L("0201000012AB") + L("02010200CDEF") + kEnd,
                  {"@0x101=AA"},
                  L("0201000012AA") + L("02010200CDEF") + kEnd},
        // Lower case and LF kept, no final newline kept, the checksum made in lower case.
        PatchCase{"LowerCaseLF",
                  L("0201000012AB", "\n", true) + ":00000001ff",
                  {"@0x100=FE"},
                  L("02010000FEAB", "\n", true) + ":00000001ff"},
        // Bytes go to consecutive addresses whatever the file order of their records.
        PatchCase{"RecordsOutOfOrder",
                  L("020110001122") + L("10010000" + std::string(32, 'F')) + kEnd,
                  {"@0x10E=A1A2A3A4"},
                  L("02011000A3A4") + L("10010000" + std::string(28, 'F') + "A1A2") + kEnd},
        // A 04 record: 0x0800 x 65536 + offset.
        PatchCase{"AfterALinearAddress",
                  L("020000040800", "\n") + L("0400000001020304", "\n") +
                      L("0400000508000131", "\n") + ":00000001FF\n",
                  {"@0x08000002=EE"},
                  L("020000040800", "\n") + L("040000000102EE04", "\n") +
                      L("0400000508000131", "\n") + ":00000001FF\n"},
        // A 02 record: 0x1000 x 16 + offset.
        PatchCase{"AfterASegmentAddress",
                  L("020000021000") + L("020000007788") + kEnd,
                  {"@0x10001=99"},
                  L("020000021000") + L("020000007799") + kEnd},
        // The wrapping record's bytes after the wrap lie at 0x0000 onwards.
        PatchCase{"IntoTheWrappedPartOfARecord",
                  L("10FFF800000102030405060708090A0B0C0D0E0F") + kEnd,
                  {"@0xFFFF=AA", "@0x0000=BB"},
                  L("10FFF800000102030405060708AABB0A0B0C0D0E0F").substr(0, 0) +
                      L("10FFF80000010203040506AABB090A0B0C0D0E0F") + kEnd},
        // Offsets count data bytes in file order, over address records.
        PatchCase{"ByOffset",
                  L("0201000012AB") + L("020000040001") + L("02000000CDEF") + kEnd,
                  {"1=0102"},
                  L("020100001201") + L("020000040001") + L("0200000002EF") + kEnd},
        // The very last address there is.
        PatchCase{"LastAddressOfTheAddressSpace",
                  L("02000004FFFF") + L("04FFFC00AABBCCDD") + kEnd,
                  {"@0xFFFFFFFF=EE"},
                  L("02000004FFFF") + L("04FFFC00AABBCCEE") + kEnd},
        // A record of 255 bytes with CR LF is the longest line a record has.
        PatchCase{"TheLongestRecordLine",
                  L("FF010000" + std::string(510, '0')) + kEnd,
                  {"@0x100=AA"},
                  L("FF010000AA" + std::string(508, '0')) + kEnd},
        // A patch that writes the byte a record already holds leaves its line as it stands,
        // after a longer record was patched.
        PatchCase{"BytesPatchedToWhatTheyHold",
                  L("080100000102030405060708") + L("04011000A1A2A3A4") + kEnd,
                  {"@0x100=FF", "@0x110=A1"},
                  L("08010000FF02030405060708") + L("04011000A1A2A3A4") + kEnd},
        // A line with no letters at all takes upper case ones.
        PatchCase{"NoLettersInTheLine",
                  ":02010000006499\r\n" + kEnd,
                  {"@0x100=AB"},
                  L("02010000AB64") + kEnd},
        // More patches in one record than are kept at hand: every one lands, the later winning.
        PatchCase{"TenPatchesInOneRecord",
                  L("10010000" + std::string(32, '0')) + kEnd,
                  {"@0x100=01", "@0x101=02", "@0x102=03", "@0x103=04", "@0x104=05", "@0x105=06",
                   "@0x106=07", "@0x107=08", "@0x108=09", "@0x109=0A0B", "@0x10A=0C"},
                  L("100100000102030405060708090A0C" + std::string(10, '0')) + kEnd},
        // The later of two patches wins where they meet.
        PatchCase{"LaterPatchWins",
                  L("0401000001020304") + kEnd,
                  {"@0x100=AAAAAA", "@0x101=BB"},
                  L("04010000AABBAA04") + kEnd},
        // A touched line's new digits take the case most of its letters have; a tie, no
        // letters at all included, is upper case. a, f, A and F count like the others.
        PatchCase{"NoLettersGiveUpperCase",
                  ":010000006699\r\n" + kEnd,
                  {"@0x0000=11"},
                  ":0100000011EE\r\n" + kEnd},
        PatchCase{"OnlyALowerCaseA",
                  ":0100000056a9\r\n" + kEnd,
                  {"@0x0000=11"},
                  ":0100000011ee\r\n" + kEnd},
        PatchCase{"OnlyALowerCaseF",
                  ":0100000006f9\r\n" + kEnd,
                  {"@0x0000=11"},
                  ":0100000011ee\r\n" + kEnd},
        PatchCase{"AnUpperCaseAAgainstALowerCaseLetter",
                  ":0100000015eA\r\n" + kEnd,
                  {"@0x0000=11"},
                  ":0100000011EE\r\n" + kEnd},
        PatchCase{"AnUpperCaseFAgainstALowerCaseLetter",
                  ":0100000001Fe\r\n" + kEnd,
                  {"@0x0000=11"},
                  ":0100000011EE\r\n" + kEnd},
        // The new checksum (A7) is a byte the touched record before it holds one place past
        // where this one's checksum stands: it is written all the same.
        PatchCase{"ACheckSumThatALongerRecordBeforeHoldsAsData",
                  L("04010000010203A7") + L("020200001122") + kEnd,
                  {"@0x100=05", "@0x200=33"},
                  L("04010000050203A7") + L("020200003322") + kEnd},
        // A touched record whose line ends at the last byte the reading buffer holds.
        PatchCase{"ARecordEndingWhereTheReadingBufferEnds",
                  std::string((256u << 10) - 16, '\n') + L("0201000012AB", "\n") + kEnd,
                  {"@0x100=FE"},
                  std::string((256u << 10) - 16, '\n') + L("02010000FEAB", "\n") + kEnd},
        // Lines no patch touches are kept, blank lines and the text after the end record too.
        PatchCase{"EverythingElseKept",
                  L("0201000012AB", "\n") + "\n  \n" + L("02011000CDEF", "\r\n", true) + kEnd +
                      "notes\n",
                  {"@0x111=00"},
                  L("0201000012AB", "\n") + "\n  \n" + L("02011000CD00", "\r\n", true) + kEnd +
                      "notes\n"}),
    [](const ::testing::TestParamInfo<PatchCase>& info) { return std::string(info.param.name); });

// The same first-address patch through the editor's own placing of patches.
TEST(Tolvanhex, TheEditorPlacesAPatchAtTheFirstAddressOfAFollowingRecordInThatRecord) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, L("0201000012AB") + L("02010200CDEF") + kEnd);
    const RunResult r = Tool({"--editor", "patch", in.string(), "-", "@0x102=AA"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, L("0201000012AB") + L("02010200AAEF") + kEnd);
}

// ---- checksums -------------------------------------------------------------------------------

TEST(Tolvanhex, AWrongChecksumIsRefusedByPatchAndRewriteUnlessIgnored) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    // Line 2 is wrong (0x41 stored, 0x40 right); line 3 is right.
    const std::string text =
        L("020000040000") + L("0201000012AB", "\r\n", false, true) + L("02011000CDEF") + kEnd;
    WriteAll(in, text);
    const std::string listed = in.string() + ":2: address=0x0100 stored=41 computed=40\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"patch", in.string(), out.string(), "@0x110=00"},
                                               {"rewrite", in.string(), out.string()}}) {
        const RunResult r = Tool(args);
        EXPECT_EQ(r.status, 6) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, listed + "tolvanhex: " + in.string() +
                             ": 1 wrong checksum; nothing written (--ignore-checksums writes it "
                             "anyway)\n")
            << args[0];
        EXPECT_FALSE(fs::exists(out)) << args[0];
    }
    // verify lists the same line.
    const RunResult v = Tool({"verify", in.string()});
    EXPECT_EQ(v.status, 6);
    EXPECT_EQ(v.out, listed + "records=2 bad_checksums=1\n");

    // Ignored: the untouched wrong line keeps its checksum, a touched one gets a right one.
    RunResult r = Tool({"--ignore-checksums", "patch", in.string(), out.string(), "@0x110=00"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(out), L("020000040000") + L("0201000012AB", "\r\n", false, true) +
                                L("0201100000EF") + kEnd);
    r = Tool({"patch", "--ignore-checksums", in.string(), out.string(), "@0x100=12"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(out), L("020000040000") + L("0201000012AB") + L("02011000CDEF") + kEnd);

    // An empty data record inside a patch's offsets holds none of its bytes: not touched.
    const std::string empty =
        L("0201000012AB") + L("00010200", "\r\n", false, true) + L("02010200CDEF") + kEnd;
    WriteAll(in, empty);
    r = Tool({"--ignore-checksums", "patch", in.string(), out.string(), "1=0102"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(out),
              L("020100001201") + L("00010200", "\r\n", false, true) + L("0201020002EF") + kEnd);
}

// ---- rewrite ---------------------------------------------------------------------------------

TEST(Tolvanhex, RewriteWritesEveryRecordAsTheEditorDoes) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, L("020000040800", "\n", true) + "\n" + L("0201000012AB", "\n", true) +
                     L("02011000CDEF", "\n", true) + L("0200000612 34", "\n").substr(0, 0) +
                     L("020000061234", "\n", true) + L("0400000508000131", "\r\n", true) +
                     ":00000001ff" + "\nafter the end\n");
    const RunResult r = Tool({"rewrite", in.string(), "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, L("020000040800") + L("0201000012AB") + L("02011000CDEF") + L("020000061234") +
                         L("0400000508000131") + kEnd);
}

// ---- verify and dump -------------------------------------------------------------------------

TEST(Tolvanhex, VerifyWarnsOfAddressesHeldTwiceAndOfUnknownRecords) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, L("10010000" + std::string(32, '0')) + L("020000061234") +
                     L("10010800" + std::string(32, '1')) + L("0101000022") + kEnd);
    const RunResult r = Tool({"verify", in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string n = in.string();
    EXPECT_EQ(r.out, n + ":2: warning: record type 06 (unknown) kept as it stands\n" + n +
                         ":3: warning: addresses 0x00000108-0x0000010F are held by an earlier "
                         "record too\n" +
                         n + ":4: warning: address 0x00000100 is held by an earlier record too\n" +
                         "records=3 bad_checksums=0\n");
}

// A wrong checksum is named by the address of the record's first byte: four digits up to
// 0xFFFF, as the editor's verify gives it, eight from 0x10000 on (here after a 04 record); a
// record other than data by its address field. A record that wraps in its segment holds
// addresses at both ends of it; start address records (05, 03) are known types.
TEST(Tolvanhex, VerifyNamesAWrongChecksumByItsAbsoluteAddress) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, L("01FFFF00AA", "\r\n", false, true) + L("0100000055") + L("04FFFE0001020304") +
                     L("020000040001", "\r\n", false, true) + L("0100000055", "\r\n", false, true) +
                     L("0400000508000131") + L("0400000312345678") + kEnd);
    const RunResult r = Tool({"verify", in.string()});
    EXPECT_EQ(r.status, 6) << r.err;
    const std::string n = in.string();
    EXPECT_EQ(r.out, n + ":1: address=0xFFFF stored=58 computed=57\n" + n +
                         ":3: warning: address 0x0000FFFF is held by an earlier record too\n" + n +
                         ":3: warning: address 0x00000000 is held by an earlier record too\n" + n +
                         ":4: address=0x0000 stored=FA computed=F9\n" + n +
                         ":5: address=0x00010000 stored=AB computed=AA\n" +
                         "records=4 bad_checksums=3\n");
}

// Once standard output fails, verify and dump stop there: the failed write is what they
// report, not a fault further on in the input.
TEST(Tolvanhex, VerifyAndDumpStopAtTheFirstWriteThatFails) {
    std::string wrong, twice, unknown;
    for (unsigned i = 0; i < 3000; ++i) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "01%04X0011", i);
        wrong += L(digits, "\r\n", false, true); // a line of verify's for each
        twice += L("0100000011");                // a warning for each but the first
        unknown += L("00000006");                // a warning for each
    }
    // dump gives 786 characters for a record of 255 bytes: the 84th line is the first that
    // does not fit the 64 KiB the output gathers, and the last before the fault.
    std::string full;
    for (unsigned i = 0; i < 84; ++i)
        full += tolvanhex_test::Record(255, i * 255, i);
    const std::string malformed = ":0100000011EG\r\n" + kEnd;
    TempDir dir;
    const struct {
        const char* command;
        std::string text;
    } cases[] = {
        {"verify", wrong + malformed},   {"verify", twice + malformed},
        {"verify", unknown + malformed}, {"dump", twice + malformed},
        {"dump", full + malformed},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "in.hex", c.text);
        const RunResult r =
            tolvanhex_test::ToolWithFileSizeLimit({c.command, (dir / "in.hex").string()}, 1000);
        EXPECT_EQ(r.status, 4) << c.command << " " << c.text.substr(0, 40);
        EXPECT_EQ(r.err, "tolvanhex: cannot write standard output: File too large\n")
            << c.command << " " << c.text.substr(0, 40);
    }
}

TEST(Tolvanhex, DumpGivesEveryRecordWithTheAbsoluteAddressOfData) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, L("020000021000") + L("020010001234") + L("020000040800") + L("02FFFF0055AA") +
                     L("0400000508000131") + kEnd + "ignored\n");
    const RunResult r = Tool({"dump", in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "02000002:10 00\n02001000 @0x00010010:12 34\n02000004:08 00\n"
                     "02FFFF00 @0x0800FFFF:55 AA\n04000005:08 00 01 31\n00000001:\n");
}

} // namespace
