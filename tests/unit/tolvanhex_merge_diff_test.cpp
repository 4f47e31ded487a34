// tolvanhex merge and diff: a merge copies every input line as it stands, with one end record
// and an extended address record only where an input would otherwise be read at other
// addresses; it refuses inputs that share an address or give two start addresses and writes
// nothing then. diff compares images by address, shows only bytes a file holds, and with
// --layout the records laid out differently. Real bootloaders and applications from avr-gcc
// and arm-none-eabi-gcc are merged and checked with srec_cat's binary output.
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

namespace {

using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::Counting;
using tolvanhex_test::Rec;
using tolvanhex_test::Shell;
namespace fs = std::filesystem;

std::string Data(unsigned offset, unsigned n, unsigned first = 0, const char* ending = "\r\n",
                 bool lower = false) {
    return Rec(0, offset, Counting(first, n), ending, lower);
}

const std::string& kEnd = tolvanhex_test::kEof;
const std::string kEndLf = ":00000001FF\n";
const std::string kSeg3000 = Rec(2, 0, {0x30, 0x00});
const std::string kLin0800 = Rec(4, 0, {0x08, 0x00});
const std::string kStart = Rec(5, 0, {0x08, 0x00, 0x01, 0x01});

// Runs the tool in dir, so that messages name the files as given.
RunResult In(const TempDir& dir, const std::string& args) {
    return Shell("cd \"$1\" && \"$T\" " + args, {dir.path().string()});
}

struct MergeCase {
    const char* name;
    std::vector<std::string> inputs;
    std::string expected;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class Merge : public ::testing::TestWithParam<MergeCase> {};

// The expected text is each input's lines as they stand, an inserted record only where the
// case needs one, and the last input's end record; to a file and to standard output alike.
TEST_P(Merge, KeepsEveryLineAndInsertsOnlyTheAddressRecordsNeeded) {
    const MergeCase& c = GetParam();
    TempDir dir;
    std::string names;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        const std::string name = "in" + std::to_string(i) + ".hex";
        WriteAll(dir / name, c.inputs[i]);
        names += " " + name;
    }
    const RunResult r = In(dir, "merge out.hex" + names);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadAll(dir / "out.hex"), c.expected);
    const RunResult piped = In(dir, "merge -" + names);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, c.expected);
    // What tolvanhex reads back is the union of the inputs: diff finds only the inputs' bytes.
    const RunResult same = In(dir, "verify out.hex");
    EXPECT_EQ(same.status, 0) << same.out << same.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, Merge,
    ::testing::Values(
        MergeCase{"SegmentThenNone",
                  {kSeg3000 + Data(0, 16) + kEnd, Data(0x10, 8, 0, "\n") + kEndLf},
                  kSeg3000 + Data(0, 16) + ":020000020000FC\n" + Data(0x10, 8, 0, "\n") + kEndLf},
        MergeCase{"LinearThenNoneInLowerCase",
                  {kLin0800 + Data(0, 16) + kEnd, Data(0x10, 8, 0, "\n", true) + kEndLf},
                  kLin0800 + Data(0, 16) + ":020000040000fa\n" + Data(0x10, 8, 0, "\n", true) +
                      kEndLf},
        // Readers that add a 02 record's base to the last 04 record's need the 04 set to 0.
        MergeCase{"LinearThenSegment",
                  {kLin0800 + Data(0, 16) + kEnd, Rec(2, 0, {0x10, 0x00}) + Data(0, 4) + kEnd},
                  kLin0800 + Data(0, 16) + ":020000040000FA\r\n" + Rec(2, 0, {0x10, 0x00}) +
                      Data(0, 4) + kEnd},
        MergeCase{"BothLinear",
                  {kLin0800 + Data(0, 16) + kEnd, kLin0800 + Data(0x100, 16) + kEnd},
                  kLin0800 + Data(0, 16) + kLin0800 + Data(0x100, 16) + kEnd},
        MergeCase{"NoneThenSegment",
                  {Data(0, 16) + kEnd, kSeg3000 + Data(0, 16) + kEnd},
                  Data(0, 16) + kSeg3000 + Data(0, 16) + kEnd},
        // Three inputs: a reset before the second; the third starts from the state it left.
        MergeCase{"ThreeInputs",
                  {kSeg3000 + Data(0, 4) + kEnd, Data(0, 4) + kEnd, kLin0800 + Data(0, 4) + kEnd},
                  kSeg3000 + Data(0, 4) + ":020000020000FC\r\n" + Data(0, 4) + kLin0800 +
                      Data(0, 4) + kEnd},
        // A record that wraps inside its segment in its own file is kept in segment 0.
        MergeCase{"WrappingRecordAfterLinear",
                  {kLin0800 + Data(0, 16) + kEnd, Data(0xFFF8, 16) + kEnd},
                  kLin0800 + Data(0, 16) + ":020000040000FA\r\n:020000020000FC\r\n" +
                      Data(0xFFF8, 16) + kEnd},
        // After a 04 record of 0, only the segment kind is missing for such a record.
        MergeCase{"WrappingRecordAfterLinearZero",
                  {Rec(4, 0, {0, 0}) + Data(0x100, 16) + kEnd, Data(0xFFF8, 16) + kEnd},
                  Rec(4, 0, {0, 0}) + Data(0x100, 16) + ":020000020000FC\r\n" + Data(0xFFF8, 16) +
                      kEnd},
        // The same start address in both inputs is given once, where the first gives it;
        // blank lines stay; what follows a first input's end record goes, the last one's stays.
        MergeCase{"SameStartBlankLinesAndTrailers",
                  {kLin0800 + Data(0, 16) + "\r\n" + kStart + kEnd + "junk\r\n",
                   kLin0800 + Data(0x100, 16) + kStart + kEnd + "tail\n"},
                  kLin0800 + Data(0, 16) + "\r\n" + kStart + kLin0800 + Data(0x100, 16) + kEnd +
                      "tail\n"},
        MergeCase{"OneInputIsACopy",
                  {kLin0800 + Data(0, 16) + kStart + kEnd},
                  kLin0800 + Data(0, 16) + kStart + kEnd},
        // A first input that wraps inside segment 0 starts from the state a reader starts in:
        // nothing goes before it.
        MergeCase{"WrappingRecordFirst",
                  {Data(0xFFF8, 16) + kEnd, Data(0x100, 4) + kEnd},
                  Data(0xFFF8, 16) + Data(0x100, 4) + kEnd},
        // Inputs whose addresses meet without sharing one are merged.
        MergeCase{"AdjacentInputs",
                  {kLin0800 + Data(0, 16) + kEnd, kLin0800 + Data(16, 16, 16) + kEnd},
                  kLin0800 + Data(0, 16) + kLin0800 + Data(16, 16, 16) + kEnd},
        // An input that goes from 04 to 02 records on its own is kept as it stands: only the
        // state the inputs before it left is reset.
        MergeCase{"AnInputChangesItsAddressKind",
                  {kLin0800 + Data(0, 4) + kEnd,
                   Rec(4, 0, {0x08, 0x01}) + Data(0, 4) + kSeg3000 + Data(0, 4) + kEnd},
                  kLin0800 + Data(0, 4) + Rec(4, 0, {0x08, 0x01}) + Data(0, 4) + kSeg3000 +
                      Data(0, 4) + kEnd},
        // A record of an unknown type is copied, and the lines after it too.
        MergeCase{
            "UnknownRecordTypeKept",
            {Data(0, 4) + Rec(6, 0, {0x12, 0x34}) + Data(0x10, 4) + kEnd, Data(0x100, 4) + kEnd},
            Data(0, 4) + Rec(6, 0, {0x12, 0x34}) + Data(0x10, 4) + Data(0x100, 4) + kEnd}),
    [](const auto& info) { return std::string(info.param.name); });

struct MergeRefusal {
    const char* name;
    std::string a, b;
    int status;
    std::string message;
};

void PrintTo(const MergeRefusal& c, std::ostream* os) {
    *os << c.name;
}

class MergeRefused : public ::testing::TestWithParam<MergeRefusal> {};

TEST_P(MergeRefused, WithItsStatusAndWritesNothing) {
    const MergeRefusal& c = GetParam();
    TempDir dir;
    WriteAll(dir / "a.hex", c.a);
    WriteAll(dir / "b.hex", c.b);
    const RunResult r = In(dir, "merge out.hex a.hex b.hex");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(fs::exists(dir / "out.hex"));
    EXPECT_EQ(file_test::Entries(dir.path()), (std::vector<std::string>{"a.hex", "b.hex"}));
    const RunResult piped = In(dir, "merge - a.hex b.hex");
    EXPECT_EQ(piped.status, c.status);
    EXPECT_EQ(piped.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, MergeRefused,
    ::testing::Values(
        MergeRefusal{"Overlap", kLin0800 + Data(0, 16) + kEnd, kLin0800 + Data(8, 16) + kEnd, 5,
                     "tolvanhex: merge: a.hex and b.hex both hold addresses "
                     "0x08000008-0x0800000F; nothing written\n"},
        // 0x30000 is 0x3000:0x0000 in segments and 0x0003:0x0000 in linear terms alike.
        MergeRefusal{"OverlapAcrossAddressKinds", kSeg3000 + Data(0, 4) + kEnd,
                     Rec(4, 0, {0x00, 0x03}) + Data(2, 4) + kEnd, 5,
                     "tolvanhex: merge: a.hex and b.hex both hold addresses "
                     "0x00030002-0x00030003; nothing written\n"},
        MergeRefusal{"TwoStartAddresses", kLin0800 + Data(0, 4) + kStart + kEnd,
                     kLin0800 + Data(0x100, 4) + Rec(5, 0, {0x08, 0x00, 0x01, 0x41}) + kEnd, 5,
                     "tolvanhex: merge: two different start addresses: a.hex (line 3) gives EIP "
                     "0x08000101, b.hex (line 3) gives EIP 0x08000141; nothing written\n"},
        MergeRefusal{"SegmentAndLinearStart", Data(0, 4) + Rec(3, 0, {0, 0, 1, 0}) + kEnd,
                     Data(0x100, 4) + Rec(5, 0, {0, 0, 1, 0}) + kEnd, 5,
                     "tolvanhex: merge: two different start addresses: a.hex (line 2) gives "
                     "CS:IP 0000:0100, b.hex (line 2) gives EIP 0x00000100; nothing written\n"},
        MergeRefusal{"WrongChecksum", Data(0, 4) + kEnd, ":0400100000010203E5\r\n" + kEnd, 6,
                     "tolvanhex: b.hex:1: address=0x0010 stored=E5 computed=E6\n"
                     "tolvanhex: merge: b.hex has 1 wrong checksum (--ignore-checksums merges "
                     "it as it is); nothing written\n"},
        // Every wrong line is named, a data record's at its absolute address, any other's at
        // its address field.
        MergeRefusal{"WrongChecksumsAfterALinearAddress", Data(0, 4) + kEnd,
                     ":020000040800F3\r\n:0400100000010203E5\r\n" + kEnd, 6,
                     "tolvanhex: b.hex:1: address=0x0000 stored=F3 computed=F2\n"
                     "tolvanhex: b.hex:2: address=0x08000010 stored=E5 computed=E6\n"
                     "tolvanhex: merge: b.hex has 2 wrong checksums (--ignore-checksums merges "
                     "it as it is); nothing written\n"},
        // Four digits up to 0xFFFF, eight from 0x10000.
        MergeRefusal{"WrongChecksumsEitherSideOf0x10000", Data(0, 4) + kEnd,
                     ":01FFFF000002\r\n" + Rec(2, 0, {0x10, 0x00}) + ":0100000000FE\r\n" + kEnd, 6,
                     "tolvanhex: b.hex:1: address=0xFFFF stored=02 computed=01\n"
                     "tolvanhex: b.hex:3: address=0x00010000 stored=FE computed=FF\n"
                     "tolvanhex: merge: b.hex has 2 wrong checksums (--ignore-checksums merges "
                     "it as it is); nothing written\n"},
        MergeRefusal{"TwoSegmentStarts", Data(0, 4) + Rec(3, 0, {0x12, 0x34, 0x56, 0x78}) + kEnd,
                     Data(0x100, 4) + Rec(3, 0, {0x12, 0x35, 0x56, 0x78}) + kEnd, 5,
                     "tolvanhex: merge: two different start addresses: a.hex (line 2) gives "
                     "CS:IP 1234:5678, b.hex (line 2) gives CS:IP 1235:5678; nothing written\n"},
        // The reading stops at the second start address: what comes after it is not looked at.
        MergeRefusal{
            "TwoStartsBeforeAMissingEndRecord", kLin0800 + Data(0, 4) + kStart + kEnd,
            kLin0800 + Data(0x100, 4) + Rec(5, 0, {0x08, 0x12, 0x00, 0x00}) + Data(0x200, 4), 5,
            "tolvanhex: merge: two different start addresses: a.hex (line 3) gives EIP "
            "0x08000101, b.hex (line 3) gives EIP 0x08120000; nothing written\n"},
        MergeRefusal{"NoEndRecord", Data(0, 4) + kEnd, Data(0x100, 4), 1,
                     "tolvanhex: b.hex:2:1: no end record\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergeUsage, MissingInputsAndAMissingFileAreRefused) {
    TempDir dir;
    WriteAll(dir / "a.hex", Data(0, 4) + kEnd);
    EXPECT_EQ(In(dir, "merge out.hex").status, 64);
    const RunResult missing = In(dir, "merge out.hex a.hex b.hex");
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "tolvanhex: cannot open b.hex: No such file or directory\n");
    EXPECT_FALSE(fs::exists(dir / "out.hex"));
    // With --ignore-checksums a damaged line is merged exactly as it stands.
    WriteAll(dir / "b.hex", ":0400100000010203E5\r\n" + kEnd);
    const RunResult ignored = In(dir, "--ignore-checksums merge out.hex a.hex b.hex");
    EXPECT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(ReadAll(dir / "out.hex"), Data(0, 4) + ":0400100000010203E5\r\n" + kEnd);
}

// Bootloaders and applications built here by real toolchains, merged both ways round.
struct Toolchain {
    const char* name;
    const char* gcc;
    const char* objcopy;
    std::vector<std::string> bootFlags, appFlags;
    std::string bootSource, appSource;
    const char* lowest; // the lowest address either image holds
};

void PrintTo(const Toolchain& c, std::ostream* os) {
    *os << c.name;
}

class MergeBuilt : public ::testing::TestWithParam<Toolchain> {};

TEST_P(MergeBuilt, BootloaderAndApplicationGiveTheUnionOfTheirImages) {
    const Toolchain& t = GetParam();
    for (const char* tool : {t.gcc, t.objcopy, "srec_cat", "cmp"})
        if (!file_test::HaveProgram(tool)) GTEST_SKIP() << tool << " is missing";
    TempDir dir;
    for (const auto& [name, source, flags] :
         {std::tuple{"boot", t.bootSource, t.bootFlags}, {"app", t.appSource, t.appFlags}}) {
        WriteAll(dir / (std::string(name) + ".c"), source);
        std::vector<std::string> cc{t.gcc, "-Os", "-o",
                                    (dir / (std::string(name) + ".elf")).string(),
                                    (dir / (std::string(name) + ".c")).string()};
        cc.insert(cc.end(), flags.begin(), flags.end());
        const RunResult built = file_test::Run(cc);
        if (built.status != 0 && built.err.find("cannot find") != std::string::npos)
            GTEST_SKIP() << t.gcc << " has no C library: " << built.err;
        ASSERT_EQ(built.status, 0) << built.err;
        ASSERT_EQ(file_test::Run({t.objcopy, "-O", "ihex", "-R", ".eeprom",
                                  (dir / (std::string(name) + ".elf")).string(),
                                  (dir / (std::string(name) + ".hex")).string()})
                      .status,
                  0);
    }
    const std::string boot = ReadAll(dir / "boot.hex");
    const std::string app = ReadAll(dir / "app.hex");
    // srec_cat's binary from the lowest address either holds, so that the files stay small.
    const std::string lowest = t.lowest;
    const RunResult unionBin = Shell("cd \"$1\" && srec_cat '(' boot.hex -intel app.hex -intel ')' "
                                     "-offset -$2 -o union.bin -binary",
                                     {dir.path().string(), lowest});
    ASSERT_EQ(unionBin.status, 0) << unionBin.err;

    for (const auto& order : {std::vector<std::string>{"boot.hex", "app.hex"},
                              std::vector<std::string>{"app.hex", "boot.hex"}}) {
        SCOPED_TRACE(order[0] + " then " + order[1]);
        const RunResult r = In(dir, "merge merged.hex " + order[0] + " " + order[1]);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string merged = ReadAll(dir / "merged.hex");
        // Every line of the first input but its end record starts the file, byte for byte;
        // every line of the second follows it, after at most the inserted address records.
        const std::string first = ReadAll(dir / order[0]);
        const std::string second = ReadAll(dir / order[1]);
        const std::string firstBody = first.substr(0, first.rfind(":00000001FF"));
        ASSERT_EQ(merged.substr(0, firstBody.size()), firstBody);
        ASSERT_GE(merged.size(), firstBody.size() + second.size());
        EXPECT_EQ(merged.substr(merged.size() - second.size()), second);
        const std::string between =
            merged.substr(firstBody.size(), merged.size() - second.size() - firstBody.size());
        for (std::size_t at = 0; at < between.size(); at += 17)
            EXPECT_TRUE(between.compare(at, 17, ":020000040000FA\r\n") == 0 ||
                        between.compare(at, 17, ":020000020000FC\r\n") == 0)
                << between;
        const RunResult bin = Shell("cd \"$1\" && srec_cat merged.hex -intel -offset -$2 -o "
                                    "merged.bin -binary && cmp merged.bin union.bin",
                                    {dir.path().string(), lowest});
        EXPECT_EQ(bin.status, 0) << bin.out << bin.err;
        // diff sees the other input's bytes only in the merge, its own the same.
        const RunResult d = In(dir, "diff " + order[0] + " merged.hex");
        EXPECT_EQ(d.status, 1) << d.err;
        EXPECT_EQ(d.out.find("changed 0x"), std::string::npos) << d.out;
        EXPECT_EQ(d.out.find("only in " + order[0] + " 0x"), std::string::npos) << d.out;
        EXPECT_NE(d.out.find("only in merged.hex 0x"), std::string::npos) << d.out;
    }
}

const char* kArmBoot = R"(volatile unsigned counter;
void Reset_Handler(void) { for (;;) counter++; }
__attribute__((section(".isr_vector"))) void (*const vectors[])(void) =
    {(void (*)(void))0x20001000, Reset_Handler};
)";
const char* kArmApp = R"(volatile unsigned ticks;
const char banner[300] = "application";
void app_main(void) { for (;;) ticks += banner[ticks % 300]; }
__attribute__((section(".isr_vector"))) void (*const vectors[])(void) =
    {(void (*)(void))0x20001000, app_main};
)";
const char* kAvrBoot = R"(#include <avr/io.h>
int main(void) { DDRB = 0xFF; for (;;) PORTB++; }
)";
const char* kAvrApp = R"(#include <avr/io.h>
#include <avr/pgmspace.h>
const char text[200] PROGMEM = "application";
int main(void) { DDRC = 0xFF; for (unsigned i = 0;; ++i) PORTC = pgm_read_byte(&text[i % 200]); }
)";

// The ARM bootloader gives the start address (a 05 record); the application, linked with
// entry 0, gives none. The ATmega2560 bootloader lies above 64 KiB (02 records, a 03 record).
INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, MergeBuilt,
    ::testing::Values(Toolchain{"ArmNoneEabi",
                                "arm-none-eabi-gcc",
                                "arm-none-eabi-objcopy",
                                {"-mcpu=cortex-m3", "-mthumb", "-nostdlib", "-Wl,-Ttext=0x08000000",
                                 "-Wl,-e,Reset_Handler"},
                                {"-mcpu=cortex-m3", "-mthumb", "-nostdlib", "-Wl,-Ttext=0x08004000",
                                 "-Wl,-e,0"},
                                kArmBoot,
                                kArmApp,
                                "0x08000000"},
                      Toolchain{"AvrAtmega2560",
                                "avr-gcc",
                                "avr-objcopy",
                                {"-mmcu=atmega2560", "-Wl,--section-start=.text=0x3E000"},
                                {"-mmcu=atmega2560"},
                                kAvrBoot,
                                kAvrApp,
                                "0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DiffCase {
    const char* name;
    std::string a, b;
    const char* options;
    int status;
    std::string out;
};

void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

class Diff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(Diff, ShowsEachRangeWithTheBytesEachFileHolds) {
    const DiffCase& c = GetParam();
    TempDir dir;
    WriteAll(dir / "a.hex", c.a);
    WriteAll(dir / "b.hex", c.b);
    const RunResult r = In(dir, std::string("diff ") + c.options + " a.hex b.hex");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
}

const std::string kSixteen = kLin0800 + Data(0, 16) + kEnd;
// The same bytes in records of 8, in lower case, with LF.
const std::string kSixteenAsEights = Rec(4, 0, {0x08, 0x00}, "\n", true) +
                                     Data(0, 8, 0, "\n", true) + Data(8, 8, 8, "\n", true) + kEndLf;

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, Diff,
    ::testing::Values(
        DiffCase{"SameFile", kSixteen, kSixteen, "", 0, ""},
        DiffCase{"SameBytesOtherRecords", kSixteen, kSixteenAsEights, "", 0, ""},
        DiffCase{"OneByteChanged", kSixteen,
                 kLin0800 + Rec(0, 0, {0, 0xAA, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) +
                     kEnd,
                 "", 1,
                 "changed 0x08000001-0x08000001 (1 byte)\n"
                 "  a.hex  01\n"
                 "  b.hex  AA\n"
                 "differ: 1 byte changed in 1 range, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex\n"},
        // Missing bytes are shown as missing, never as 00 or FF.
        DiffCase{"PartlyMissing", kSixteen, kLin0800 + Data(0, 8) + kEnd, "", 1,
                 "only in a.hex 0x08000008-0x0800000F (8 bytes)\n"
                 "  a.hex  08 09 0A 0B 0C 0D 0E 0F\n"
                 "  b.hex  (holds none of these addresses)\n"
                 "differ: 0 bytes changed in 0 ranges, 8 bytes only in a.hex, 0 bytes only in "
                 "b.hex\n"},
        DiffCase{"Shifted", kSixteen, kLin0800 + Data(4, 16) + kEnd, "", 1,
                 "only in a.hex 0x08000000-0x08000003 (4 bytes)\n"
                 "  a.hex  00 01 02 03\n"
                 "  b.hex  (holds none of these addresses)\n"
                 "changed 0x08000004-0x0800000F (12 bytes)\n"
                 "  a.hex  04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                 "  b.hex  00 01 02 03 04 05 06 07 08 09 0A 0B\n"
                 "only in b.hex 0x08000010-0x08000013 (4 bytes)\n"
                 "  b.hex  0C 0D 0E 0F\n"
                 "  a.hex  (holds none of these addresses)\n"
                 "differ: 12 bytes changed in 1 range, 4 bytes only in a.hex, 4 bytes only in "
                 "b.hex\n"},
        // Equal bytes split changed ranges; a long range shows its first 16 bytes.
        DiffCase{"TwoRangesOneLong", Data(0, 32) + kEnd,
                 Rec(0, 0, {0, 0xB1, 0xB2}) + Data(3, 5, 3) + Data(8, 24, 0x88) + kEnd, "", 1,
                 "changed 0x00000001-0x00000002 (2 bytes)\n"
                 "  a.hex  01 02\n"
                 "  b.hex  B1 B2\n"
                 "changed 0x00000008-0x0000001F (24 bytes)\n"
                 "  a.hex  08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 ...\n"
                 "  b.hex  88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 ...\n"
                 "differ: 26 bytes changed in 2 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex\n"},
        // Sixteen bytes are shown whole, seventeen as their first sixteen.
        DiffCase{"SixteenAndSeventeenChanged", Data(0, 16) + Data(0x20, 17, 0x20) + kEnd,
                 Data(0, 16, 0x80) + Data(0x20, 17, 0xA0) + kEnd, "", 1,
                 "changed 0x00000000-0x0000000F (16 bytes)\n"
                 "  a.hex  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                 "  b.hex  80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F\n"
                 "changed 0x00000020-0x00000030 (17 bytes)\n"
                 "  a.hex  20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F ...\n"
                 "  b.hex  A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF ...\n"
                 "differ: 33 bytes changed in 2 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex\n"},
        // The same bytes at 0x08000000 and at 0: nothing in common.
        DiffCase{"OtherBase", kSixteen, Data(0, 16) + kEnd, "", 1,
                 "only in b.hex 0x00000000-0x0000000F (16 bytes)\n"
                 "  b.hex  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                 "  a.hex  (holds none of these addresses)\n"
                 "only in a.hex 0x08000000-0x0800000F (16 bytes)\n"
                 "  a.hex  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                 "  b.hex  (holds none of these addresses)\n"
                 "differ: 0 bytes changed in 0 ranges, 16 bytes only in a.hex, 16 bytes only "
                 "in b.hex\n"},
        // A blank line between records is passed over, not the end of what is compared.
        DiffCase{"AfterABlankLine", Data(0, 8) + "\r\n" + Data(8, 8, 8) + kEnd,
                 Data(0, 8) + "  \r\n" + Rec(0, 8, {8, 9, 0xAA, 11, 12, 13, 14, 15}) + kEnd, "", 1,
                 "changed 0x0000000A-0x0000000A (1 byte)\n"
                 "  a.hex  0A\n"
                 "  b.hex  AA\n"
                 "differ: 1 byte changed in 1 range, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex\n"},
        DiffCase{"LayoutOfTheSameFile", kSixteen, kSixteen, "--layout", 0, ""},
        DiffCase{"LayoutOfOtherRecords", kSixteen, kSixteenAsEights, "--layout", 1,
                 "layout a.hex:1 and b.hex:1: record type 04 (extended linear address, 08 00) "
                 "alike, lines differ in line ending CR LF and LF, letter case\n"
                 "layout a.hex:3 and b.hex:4: record type 01 (end of file) alike, lines differ "
                 "in line ending CR LF and LF\n"
                 "layout a.hex:2: 0x08000000-0x0800000F holds the same bytes as b.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:2: 0x08000000-0x08000007 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:3: 0x08000008-0x0800000F holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 5 records laid out differently\n"},
        // A record is named as laid out differently only when the other file holds its bytes
        // alike: a byte changed (its first one here) or missing leaves it to the byte ranges.
        DiffCase{"LayoutOfRecordsWithAByteChanged", Data(0, 16) + kEnd,
                 Data(0, 8) + Rec(0, 8, {0xA8, 9, 10, 11, 12, 13, 14, 15}) + kEnd, "--layout", 1,
                 "changed 0x00000008-0x00000008 (1 byte)\n"
                 "  a.hex  08\n"
                 "  b.hex  A8\n"
                 "layout b.hex:1: 0x00000000-0x00000007 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 1 byte changed in 1 range, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 1 record laid out differently\n"},
        DiffCase{"LayoutOfRecordsWithBytesMissing", Data(0, 16) + kEnd, Data(0, 8) + kEnd,
                 "--layout", 1,
                 "only in a.hex 0x00000008-0x0000000F (8 bytes)\n"
                 "  a.hex  08 09 0A 0B 0C 0D 0E 0F\n"
                 "  b.hex  (holds none of these addresses)\n"
                 "layout b.hex:1: 0x00000000-0x00000007 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 0 bytes changed in 0 ranges, 8 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 1 record laid out differently\n"},
        // Alike records pair in file order: the second address record of each, in lower case
        // in b.hex, pairs with the second.
        DiffCase{"LayoutPairsAlikeRecordsInFileOrder",
                 Rec(4, 0, {0, 0}) + Data(0, 4) + Rec(4, 0, {0, 0}) + Data(4, 4, 4) + kEnd,
                 Rec(4, 0, {0, 0}) + Data(0, 4) + Rec(4, 0, {0, 0}, "\r\n", true) + Data(4, 4, 4) +
                     kEnd,
                 "--layout", 1,
                 "layout a.hex:3 and b.hex:3: record type 04 (extended linear address, 00 00) "
                 "alike, lines differ in letter case\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 1 record laid out differently\n"},
        // Records of one byte each are named like any other; one of no bytes names no address.
        DiffCase{"LayoutOfOneByteRecords", Data(0, 2) + kEnd,
                 Data(0, 1) + Data(1, 1, 1) + Data(2, 0) + kEnd, "--layout", 1,
                 "layout a.hex:1: 0x00000000-0x00000001 holds the same bytes as b.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:1: 0x00000000-0x00000000 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:2: 0x00000001-0x00000001 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 3 records laid out differently\n"},
        // The same bytes at another address are no record alike.
        DiffCase{"LayoutOfTheSameBytesElsewhere", Data(0, 8) + kEnd, Data(0x10, 8) + kEnd,
                 "--layout", 1,
                 "only in a.hex 0x00000000-0x00000007 (8 bytes)\n"
                 "  a.hex  00 01 02 03 04 05 06 07\n"
                 "  b.hex  (holds none of these addresses)\n"
                 "only in b.hex 0x00000010-0x00000017 (8 bytes)\n"
                 "  b.hex  00 01 02 03 04 05 06 07\n"
                 "  a.hex  (holds none of these addresses)\n"
                 "differ: 0 bytes changed in 0 ranges, 8 bytes only in a.hex, 8 bytes only in "
                 "b.hex\n"},
        // Records are paired and described by their bytes read whole, high digit included:
        // 80 and 00 are not alike.
        DiffCase{"LayoutReadsEachByteWhole",
                 Rec(0, 0, {0x80}) + Rec(5, 0, {0x12, 0x34, 0x56, 0x78}) + kEnd,
                 Rec(0, 0, {0x00}) + kEnd, "--layout", 1,
                 "changed 0x00000000-0x00000000 (1 byte)\n"
                 "  a.hex  80\n"
                 "  b.hex  00\n"
                 "layout a.hex:2: record type 05 (start linear address, 12 34 56 78) has none "
                 "like it in b.hex\n"
                 "differ: 1 byte changed in 1 range, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 1 record laid out differently\n"},
        // A record whose bytes wrap, in its segment or past the top address, holds them at both
        // ends, and is compared there.
        DiffCase{"LayoutOfARecordThatWrapsInItsSegment", Data(0xFFF8, 16) + kEnd,
                 Data(0xFFF8, 8) + Data(0, 8, 8) + kEnd, "--layout", 1,
                 "layout a.hex:1: 0x0000FFF8-0x0000FFFF and 0x00000000-0x00000007 holds the "
                 "same bytes as b.hex, which has no record of just these addresses\n"
                 "layout b.hex:1: 0x0000FFF8-0x0000FFFF holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:2: 0x00000000-0x00000007 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 3 records laid out differently\n"},
        DiffCase{"LayoutOfARecordThatWrapsPastTheTopAddress",
                 Rec(4, 0, {0xFF, 0xFF}) + Data(0xFFF8, 16) + kEnd,
                 Rec(4, 0, {0xFF, 0xFF}) + Data(0xFFF8, 8) + Rec(4, 0, {0, 0}) + Data(0, 8, 8) +
                     kEnd,
                 "--layout", 1,
                 "layout a.hex:2: 0xFFFFFFF8-0xFFFFFFFF and 0x00000000-0x00000007 holds the "
                 "same bytes as b.hex, which has no record of just these addresses\n"
                 "layout b.hex:2: 0xFFFFFFF8-0xFFFFFFFF holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "layout b.hex:3: record type 04 (extended linear address, 00 00) has none like "
                 "it in a.hex\n"
                 "layout b.hex:4: 0x00000000-0x00000007 holds the same bytes as a.hex, which "
                 "has no record of just these addresses\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 4 records laid out differently\n"},
        // Data records of no bytes are alike: named by their type, as they hold no address.
        DiffCase{"LayoutOfAlikeEmptyDataRecords", Rec(0, 0, {}) + kEnd, Rec(0, 0, {}, "\n") + kEnd,
                 "--layout", 1,
                 "layout a.hex:1 and b.hex:1: record type 00 (data) alike, lines differ in line "
                 "ending CR LF and LF\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 1 record laid out differently\n"},
        // Records that wrap pair like any others when both files have them alike, wherever
        // they stand in the file.
        DiffCase{"LayoutOfAlikeRecordsThatWrap", Data(0xFFF8, 16) + kEnd,
                 Data(0x20, 1) + Data(0xFFF8, 16) + kEnd, "--layout", 1,
                 "only in b.hex 0x00000020-0x00000020 (1 byte)\n"
                 "  b.hex  00\n"
                 "  a.hex  (holds none of these addresses)\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 1 byte only in "
                 "b.hex\n"},
        // The same bytes at the same addresses through another address field (and so another
        // checksum) are alike: their lines differ.
        DiffCase{"LayoutOfAlikeRecordsWithOtherAddressFields", Data(0x10, 4) + kEnd,
                 Rec(2, 0, {0x00, 0x01}) + Data(0, 4) + kEnd, "--layout", 1,
                 "layout a.hex:1 and b.hex:2: 0x00000010-0x00000013 alike, lines differ in "
                 "address field or checksum\n"
                 "layout b.hex:1: record type 02 (extended segment address, 00 01) has none like "
                 "it in a.hex\n"
                 "differ: 0 bytes changed in 0 ranges, 0 bytes only in a.hex, 0 bytes only in "
                 "b.hex, 2 records laid out differently\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiffTrouble, IsStatusTwoOrMoreAsCmpGivesIt) {
    TempDir dir;
    WriteAll(dir / "a.hex", kSixteen);
    WriteAll(dir / "bad.hex", ":10000000\r\n" + kEnd);
    const RunResult malformed = In(dir, "diff a.hex bad.hex");
    EXPECT_EQ(malformed.status, 2);
    EXPECT_EQ(malformed.out, "");
    EXPECT_EQ(malformed.err.rfind("tolvanhex: bad.hex:1:", 0), 0u) << malformed.err;
    const RunResult missing = In(dir, "diff a.hex none.hex");
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "tolvanhex: cannot open none.hex: No such file or directory\n");
    EXPECT_EQ(In(dir, "diff a.hex").status, 64);
    EXPECT_EQ(In(dir, "diff --layout a.hex a.hex a.hex").status, 64);
}

} // namespace

namespace {

// Records that follow on are held as one stretch; one that comes later in the file and holds
// some of the same addresses still gives them its bytes, and the file is said to hold them twice.
// At the very address a stretch of several records starts at, the earlier holder is that
// stretch, so only the later line is named, as inside it.
TEST(DiffHeldTwice, TheLaterRecordCountsAndOnlyItsLineIsNamed) {
    struct Case {
        const char* name;
        std::uint32_t at;
        std::string changed, held;
    };
    const Case cases[] = {
        {"inside a stretch", 8,
         "changed 0x00000008-0x0000000B (4 bytes)\n  a.hex  A0 A1 A2 A3\n  b.hex  08 09 0A 0B\n",
         "0x00000008"},
        {"at the first address of a stretch", 0,
         "changed 0x00000000-0x00000003 (4 bytes)\n  a.hex  A0 A1 A2 A3\n  b.hex  00 01 02 03\n",
         "0x00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteAll(dir / "a.hex", Data(0, 16) + Data(16, 16, 16) + Data(c.at, 4, 0xA0) + kEnd);
        WriteAll(dir / "b.hex", Data(0, 32) + kEnd);
        const RunResult r = In(dir, "diff a.hex b.hex");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, c.changed +
                             "differ: 4 bytes changed in 1 range, 0 bytes only in a.hex, 0 bytes "
                             "only in b.hex\n");
        EXPECT_EQ(r.err,
                  "tolvanhex: diff: a.hex holds address " + c.held +
                      " twice (the second at line 3); the record later in the file counts\n");
    }
}

} // namespace

namespace {

// A merge to standard output is kept in an unnamed file of TMPDIR until it is whole, as patch
// keeps a pipe's text there: a TMPDIR that cannot hold one is a failed write, nothing printed.
TEST(MergeToStandardOutput, KeepsItsTextInTmpdirUntilItIsWhole) {
    TempDir dir;
    WriteAll(dir / "a.hex", kLin0800 + Data(0, 16) + kEnd);
    WriteAll(dir / "b.hex", Data(0, 4) + kEnd);
    fs::create_directory(dir / "tmp");
    const RunResult ok = In(dir, "merge - a.hex b.hex");
    EXPECT_EQ(ok.status, 0) << ok.err;
    const RunResult kept =
        Shell("cd \"$1\" && TMPDIR=\"$1/tmp\" \"$T\" merge - a.hex b.hex", {dir.path().string()});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, ok.out);
    EXPECT_TRUE(file_test::Entries(dir / "tmp").empty());
    const RunResult none =
        Shell("cd \"$1\" && TMPDIR=\"$1/none\" \"$T\" merge - a.hex b.hex", {dir.path().string()});
    EXPECT_EQ(none.status, 4);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tolvanhex: cannot write standard output: No such file or directory\n");
}

// Run with standard input closed (from cron, say), the unnamed file takes descriptor 0: it is
// still where the merged text waits, and it still comes out whole.
TEST(MergeToStandardOutput, WorksWithStandardInputClosed) {
    TempDir dir;
    WriteAll(dir / "a.hex", kLin0800 + Data(0, 16) + kEnd);
    WriteAll(dir / "b.hex", Data(0, 4) + kEnd);
    const RunResult r = In(dir, "merge - a.hex b.hex <&-");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kLin0800 + Data(0, 16) + ":020000040000FA\r\n" + Data(0, 4) + kEnd);
}

// Standard input is read where it is named and stays open: named twice, the second reading
// finds it at its end, and says so as of any input with no end record.
TEST(MergeUsage, StandardInputNamedTwiceIsEmptyTheSecondTime) {
    TempDir dir;
    WriteAll(dir / "a.hex", Data(0, 4) + kEnd);
    const RunResult r = In(dir, "merge out.hex - - < a.hex");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tolvanhex: (standard input):1:1: no end record\n");
    EXPECT_FALSE(fs::exists(dir / "out.hex"));
}

} // namespace

namespace {

// A report longer than one hand-over to standard output comes out whole and in order; one that
// standard output cannot take is a failed write (4), not a difference.
TEST(DiffReport, ComesOutWholeOrIsAFailedWrite) {
    TempDir dir;
    std::string a, b;
    for (unsigned r = 0; r < 512; ++r) {
        std::vector<unsigned> x = Counting(r, 16), y = x;
        for (unsigned i = 0; i < 16; i += 2)
            y[i] ^= 0xFF; // every other byte differs: 8 ranges a record
        a += Rec(0, r * 16, x);
        b += Rec(0, r * 16, y);
    }
    WriteAll(dir / "a.hex", a + kEnd);
    WriteAll(dir / "b.hex", b + kEnd);
    const RunResult r = In(dir, "diff a.hex b.hex");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_GT(r.out.size(), std::size_t{2} << 16); // more than one hand-over
    std::size_t ranges = 0;
    std::uint64_t last = 0;
    bool ordered = true;
    for (const std::string& line : tolvanhex_test::LinesWithEndings(r.out)) {
        if (line.rfind("changed 0x", 0) != 0) continue;
        const std::uint64_t at = std::stoull(line.substr(8, 10), nullptr, 16);
        ordered = ordered && (ranges == 0 || at > last);
        last = at;
        ++ranges;
    }
    EXPECT_EQ(ranges, 4096u);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(r.out.substr(r.out.rfind("differ:")),
              "differ: 4096 bytes changed in 4096 ranges, 0 bytes only in a.hex, 0 bytes only in "
              "b.hex\n");

    const RunResult full = In(dir, "diff a.hex b.hex > /dev/full");
    EXPECT_EQ(full.status, 4);
    EXPECT_EQ(full.err, "tolvanhex: cannot write standard output: No space left on device\n");
}

} // namespace
