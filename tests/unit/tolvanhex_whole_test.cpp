// tolvanhex on the whole format (no --editor): every record type, the line endings and cases
// it keeps, the lines it refuses with FILE:LINE:COLUMN, and what info says of a file.
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <functional>
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using file_test::ReadAll;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::Shell;
using tolvanhex_test::Tool;
namespace fs = std::filesystem;

// ---- info ------------------------------------------------------------------------------------

struct InfoCase {
    const char* name;
    std::string text;
    std::string out;
};

class WholeInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(WholeInfo, SaysWhatTheFileHolds) {
    const InfoCase& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, c.text);
    const RunResult r = Tool({"info", in.string()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // The editor's verdict names the file: IN stands for it.
    std::string out = c.out;
    if (const auto at = out.find("(IN:"); at != std::string::npos)
        out.replace(at + 1, 2, in.string());
    EXPECT_EQ(r.out, out);
}

const std::string kEditorOpens = "editor: opens\n";

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, WholeInfo,
    ::testing::Values(
        // The editor's own kind of file: the same first line as --editor gives.
        InfoCase{"DataOnly", ":0201000012AB40\r\n:00000001FF\r\n",
                 "records=1 length=2 bad_checksums=0\ntypes: 00=1 01=1\n"
                 "ranges: 0x00000100-0x00000101\nstart: none\n"
                 "line endings: CRLF=2 LF=0 none=0\nblank lines: 0\nafter end: 0 lines\n" +
                     kEditorOpens},
        // A 04 record at 0x0800, data, a 05 record, LF endings, lower case, no final newline,
        // and text after the end record.
        InfoCase{"LinearWithStart",
                 ":020000040800f2\n:0400000001020304f2\n:04001000aabbccdd12\n"
                 ":0400000508000131bd\n:00000001ff\nsomething else\nand more",
                 "records=2 length=8 bad_checksums=1\ntypes: 00=2 01=1 04=1 05=1\n"
                 "ranges: 0x08000000-0x08000003 0x08000010-0x08000013\nstart: EIP=0x08000131\n"
                 "line endings: CRLF=0 LF=6 none=1\nblank lines: 0\nafter end: 2 lines\n"
                 "editor: cannot open: 文件转换失败(目前程序不支持大于64k文件)! (" +
                     std::string("IN") +
                     ":1: record type 04 (extended linear address) is not "
                     "supported)\n"},
        // A 02 record: segment 0x1000 puts offset 0x0010 at 0x10010; a 03 record gives CS:IP.
        InfoCase{"SegmentWithStart",
                 ":020000021000EC\r\n:0200100055AAEF\r\n:0400000312345678E5\r\n\r\n:00000001FF\r\n",
                 "records=1 length=2 bad_checksums=0\ntypes: 00=1 01=1 02=1 03=1\n"
                 "ranges: 0x00010010-0x00010011\nstart: CS:IP=0x1234:0x5678\n"
                 "line endings: CRLF=5 LF=0 none=0\nblank lines: 1\nafter end: 0 lines\n"
                 "editor: cannot open: 文件转换失败(目前程序不支持大于64k文件)! (IN:1: record "
                 "type 02 (extended segment address) is not supported)\n"},
        // A record that wraps inside its segment: 0xFFFE-0xFFFF, then 0x0000-0x0001.
        InfoCase{"WrapsInItsSegment", ":04FFFE0001020304F5\r\n:00000001FF\r\n",
                 "records=1 length=4 bad_checksums=0\ntypes: 00=1 01=1\n"
                 "ranges: 0x00000000-0x00000001 0x0000FFFE-0x0000FFFF\nstart: none\n"
                 "line endings: CRLF=2 LF=0 none=0\nblank lines: 0\nafter end: 0 lines\n" +
                     kEditorOpens},
        // A record of an unknown type is counted and held nowhere.
        InfoCase{"UnknownType", ":020000061234B2\r\n:0100000011EE\r\n:00000001FF\r\n",
                 "records=1 length=1 bad_checksums=0\ntypes: 00=1 01=1 06=1\n"
                 "ranges: 0x00000000\nstart: none\n"
                 "line endings: CRLF=3 LF=0 none=0\nblank lines: 0\nafter end: 0 lines\n"
                 "editor: cannot open: 文件转换失败(错误的记录 code:3)! (IN:1: record type 06 "
                 "is not supported)\n"},
        // A line after the end record longer than the reading buffer is one line.
        InfoCase{"LongLineAfterTheEnd",
                 ":0201000012AB40\r\n:00000001FF\r\n" + std::string(600000, 'x') + "\n",
                 "records=1 length=2 bad_checksums=0\ntypes: 00=1 01=1\n"
                 "ranges: 0x00000100-0x00000101\nstart: none\n"
                 "line endings: CRLF=2 LF=1 none=0\nblank lines: 0\nafter end: 1 lines\n" +
                     kEditorOpens}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// ---- malformed lines -------------------------------------------------------------------------

struct MalformedCase {
    const char* name;
    std::string text;
    std::string where; // LINE:COLUMN: reason
};

class WholeMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(WholeMalformed, IsRefusedWithItsLineAndColumnAndNothingWritten) {
    const MalformedCase& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, c.text);
    const std::string message = "tolvanhex: " + in.string() + ":" + c.where + "\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"info", in.string()},
                                               {"verify", in.string()},
                                               {"dump", in.string()},
                                               {"patch", in.string(), "-", "0=00"},
                                               {"rewrite", in.string(), out.string()}}) {
        const RunResult r = Tool(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, message) << args[0];
        // verify and dump have given the lines before the fault.
        if (args[0] != "verify" && args[0] != "dump") {
            EXPECT_EQ(r.out, "") << args[0];
        }
    }
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, WholeMalformed,
    ::testing::Values(
        MalformedCase{"EmptyFile", "", "1:1: no end record"},
        MalformedCase{"NoEndAfterALastLineWithoutNewline", ":0100000011EE", "1:14: no end record"},
        MalformedCase{"NoEndAfterRecords", ":0100000011EE\n\n", "3:1: no end record"},
        MalformedCase{"TextBeforeTheColon", " :00000001FF\n",
                      "1:1: character ' ' (0x20) where a record begins with ':'"},
        MalformedCase{"LetterG", ":0100000011GE\n:00000001FF\n",
                      "1:12: character 'G' (0x47) is not a hexadecimal digit"},
        // The first and last printable characters are shown as themselves.
        MalformedCase{"ExclamationMark", ":0100000011!E\n:00000001FF\n",
                      "1:12: character '!' (0x21) is not a hexadecimal digit"},
        MalformedCase{"Tilde", ":0100000011~E\n:00000001FF\n",
                      "1:12: character '~' (0x7E) is not a hexadecimal digit"},
        // DEL, the first character past them, is not printable.
        MalformedCase{"Delete",
                      ":0100000011\x7F"
                      "E\n:00000001FF\n",
                      "1:12: character 0x7F is not a hexadecimal digit"},
        MalformedCase{"Nul", std::string(":01000000") + '\0' + "1EE\n:00000001FF\n",
                      "1:10: character 0x00 is not a hexadecimal digit"},
        MalformedCase{"BadCharacterRightAfterTheColon", ":x100000011EE\n:00000001FF\n",
                      "1:2: character 'x' (0x78) is not a hexadecimal digit"},
        MalformedCase{"SpaceInside", ":01000000 11EE\n:00000001FF\n",
                      "1:10: character ' ' (0x20) is not a hexadecimal digit"},
        MalformedCase{"LoneCarriageReturn", ":0100000011EE\r:00000001FF\n",
                      "1:14: character 0x0D (carriage return) is not a hexadecimal digit"},
        MalformedCase{"TrailingSpace", ":0100000011EE \n:00000001FF\n",
                      "1:14: character ' ' (0x20) is not a hexadecimal digit"},
        MalformedCase{"OddDigits", ":0100000011E\n:00000001FF\n",
                      "1:12: an odd number of hexadecimal digits (11): the last one has no pair"},
        // 13 digits: odd, whatever else their number is.
        MalformedCase{"ThirteenDigits", ":0100000011EE1\n:00000001FF\n",
                      "1:14: an odd number of hexadecimal digits (13): the last one has no pair"},
        MalformedCase{"ALoneColon", ":\n:00000001FF\n",
                      "1:2: a record of 0 bytes, where a byte count, an address, a type and a "
                      "checksum take 5"},
        MalformedCase{"OneByte", ":00\n:00000001FF\n",
                      "1:2: a record of 1 byte, where a byte count, an address, a type and a "
                      "checksum take 5"},
        MalformedCase{"TooShort", ":00000001\n",
                      "1:2: a record of 4 bytes, where a byte count, an address, a type and a "
                      "checksum take 5"},
        MalformedCase{"CountTooLarge", ":0200000011EE\n:00000001FF\n",
                      "1:2: the byte count says 2 data bytes, the line holds 1"},
        MalformedCase{"CountTooSmall", ":00000000112233\n:00000001FF\n",
                      "1:2: the byte count says 0 data bytes, the line holds 2"},
        MalformedCase{"SegmentOfThreeBytes", ":03000002100000EB\n:00000001FF\n",
                      "1:8: record type 02 (extended segment address) with 3 data bytes, where "
                      "it takes 2"},
        MalformedCase{"LinearOfOneByte", ":0100000408F3\n:00000001FF\n",
                      "1:8: record type 04 (extended linear address) with 1 data bytes, where "
                      "it takes 2"},
        MalformedCase{"StartLinearOfTwoBytes", ":020000050800F1\n:00000001FF\n",
                      "1:8: record type 05 (start linear address) with 2 data bytes, where it "
                      "takes 4"},
        MalformedCase{"StartSegmentOfFiveBytes", ":050000030000000000F8\n:00000001FF\n",
                      "1:8: record type 03 (start segment address) with 5 data bytes, where it "
                      "takes 4"},
        MalformedCase{"EndWithData", ":0100000100FE\n",
                      "1:8: record type 01 (end of file) with 1 data bytes, where it takes none"},
        // A line longer than the reading buffer is no record.
        MalformedCase{"LongerThanAnyRecord", ":" + std::string(300000, '0') + "\n:00000001FF\n",
                      "1:2: a line of more than 262144 characters, longer than any record"},
        MalformedCase{"LongLineWithABadCharacter",
                      ":" + std::string(200000, '0') + "x" + std::string(100000, '0') + "\n",
                      "1:200002: character 'x' (0x78) is not a hexadecimal digit"},
        MalformedCase{"LongLineWithoutAColon", "x" + std::string(300000, 'y') + "\n",
                      "1:1: character 'x' (0x78) where a record begins with ':'"},
        MalformedCase{"LongLineWithABadCharacterAfterTheColon",
                      ":x" + std::string(300000, '0') + "\n",
                      "1:2: character 'x' (0x78) is not a hexadecimal digit"},
        // The buffer is filled again from the line's start, one byte in.
        MalformedCase{"LongLineAfterAOneCharacterLine",
                      "\n:" + std::string(300000, '0') + "\n:00000001FF\n",
                      "2:2: a line of more than 262144 characters, longer than any record"},
        MalformedCase{"FaultOnTheThirdLine",
                      ":0100000011EE\r\n\r\n:01000000xxEE\r\n:00000001FF\r\n",
                      "3:10: character 'x' (0x78) is not a hexadecimal digit"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        return std::string(info.param.name);
    });

// ---- the command line ------------------------------------------------------------------------

TEST(Tolvanhex, DoubleDashEndsTheOptions) {
    TempDir dir;
    WriteAll(dir / "--editor", ":020000040800F2\n:00000001FF\n");
    const RunResult r =
        Shell("cd \"$1\" && \"$T\" info -- --editor | head -1", {dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "records=0 length=0 bad_checksums=0\n");
    const RunResult editor =
        Shell("cd \"$1\" && \"$T\" --editor info -- --editor 2>&1", {dir.path().string()});
    EXPECT_EQ(editor.status, 1);
    EXPECT_NE(editor.out.find("record type 04"), std::string::npos) << editor.out;
}

TEST(Tolvanhex, WrongUsageOfTheWholeFormatsCommandsGivesStatus64) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info"},
             {"dump", "a", "b"},
             {"rewrite", "a"},
             {"patch", "a"},
             {"--frobnicate", "info", "a"},
             // --ignore-checksums belongs to the whole format's commands only.
             {"--editor", "--ignore-checksums", "patch", "a", "b", "0=00"},
             {"--help", "info", "a"}}) {
        const RunResult r = Tool(args);
        EXPECT_EQ(r.status, 64) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("usage: tolvanhex", 0), 0u) << r.err;
    }
}

// A PATCH that cannot be read is wrong usage, and a file: value that cannot be read an input
// that cannot be read: both before the input is looked at (here it does not exist).
TEST(Tolvanhex, APatchThatCannotBeReadIsRefusedBeforeTheInput) {
    TempDir dir;
    const std::string missing = (dir / "missing.bin").string();
    const struct {
        std::string patch;
        int status;
        std::string why;
    } cases[] = {
        {"16", 64, "expected OFFSET=HEX or @ADDRESS=HEX"},
        {"1o=12", 64,
         "the offset \"1o\" is not a number (decimal digits, or hexadecimal digits after 0x)"},
        {"@0x=12", 64, "\"0x\" has no digits after 0x"},
        {"16=1G", 64, "'G' (0x47) at position 2 of \"1G\" is not a hexadecimal digit"},
        {"16=file:" + missing, 3, "cannot read " + missing + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        const RunResult r =
            Tool({"patch", (dir / "in.hex").string(), (dir / "out.hex").string(), c.patch});
        EXPECT_EQ(r.status, c.status) << c.patch;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tolvanhex: patch " + c.patch + ": " + c.why + "\n");
        EXPECT_FALSE(fs::exists(dir / "out.hex")) << c.patch;
    }
}

// A folder handed over as standard input is refused as a folder named as a path is.
TEST(Tolvanhex, AFolderAsStandardInputCannotBeOpened) {
    TempDir dir;
    for (const char* command : {"info -", "dump -", "verify -", "rewrite - out.hex",
                                "patch - out.hex 0=00", "--editor info -"}) {
        const RunResult r =
            Shell(std::string("cd \"$1\" && \"$T\" ") + command + " < .", {dir.path().string()});
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "tolvanhex: cannot open (standard input): Is a directory\n") << command;
    }
    EXPECT_EQ(file_test::Entries(dir.path()), std::vector<std::string>{});
}

// Started with standard input closed, the tool works as it does otherwise: the files it opens
// (an input, a file: value, the output) may take descriptor 0 for a while. "-" is then no
// input at all, even where a file: value was read first (its descriptor is not left behind).
TEST(Tolvanhex, StandardInputClosedIsNoInputAndHarmsNoOther) {
    TempDir dir;
    const std::string text = ":0201000012AB40\r\n:00000001FF\r\n";
    WriteAll(dir / "in.hex", text);
    WriteAll(dir / "key.bin", "\xA5\x5A");
    const std::string patched = ":02010000A55AFE\r\n:00000001FF\r\n";
    const struct {
        const char* command;
        int status;
        std::string out;
        std::string err;
        std::string written; // out.hex afterwards, empty: none
    } cases[] = {
        {"verify in.hex", 0, "records=1 bad_checksums=0\n", "", ""},
        {"--editor info in.hex", 0, "records=1 length=2 bad_checksums=0\n", "", ""},
        {"patch in.hex out.hex 0=file:key.bin", 0, "", "", patched},
        {"--editor patch in.hex out.hex 0=file:key.bin", 0, "", "", patched},
        {"rewrite in.hex out.hex", 0, "", "", text},
        {"patch - out.hex 0=file:key.bin", 3, "",
         "tolvanhex: cannot open (standard input): Bad file descriptor\n", ""},
        {"--editor info -", 3, "", "tolvanhex: cannot open (standard input): Bad file descriptor\n",
         ""},
    };
    for (const auto& c : cases) {
        fs::remove(dir / "out.hex");
        const RunResult r =
            Shell(std::string("cd \"$1\" && \"$T\" ") + c.command + " <&-", {dir.path().string()});
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_EQ(r.out, c.out) << c.command;
        EXPECT_EQ(r.err, c.err) << c.command;
        if (!c.written.empty()) {
            EXPECT_EQ(ReadAll(dir / "out.hex"), c.written) << c.command;
        }
    }
}

// A pipe is kept in an unnamed file for patch's second reading. Started with standard input
// closed, with a path longer than the system takes whole (opened from its folder, reached one
// name at a time, so that descriptor 0 is taken and left again on the way), the pipe is kept
// and read again all the same: at two depths, one folder apart.
TEST(Tolvanhex, APipeIsKeptForTheSecondReadingWithStandardInputClosed) {
    TempDir dir;
    fs::path folder = dir.path();
    int at = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(at, 0);
    const auto deeper = [&] {
        const std::string part(250, 'd');
        if (::mkdirat(at, part.c_str(), 0755) != 0) return false;
        const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY);
        ::close(at);
        at = next;
        folder /= part;
        return at >= 0;
    };
    while (folder.string().size() <= PATH_MAX) {
        ASSERT_TRUE(deeper());
    }
    const std::string text = ":0201000012AB40\r\n:00000001FF\r\n";
    for (int round = 0; round < 2; ++round) {
        if (round) {
            ASSERT_TRUE(deeper());
        }
        ASSERT_EQ(::mkfifoat(at, "in.hex", 0600), 0);
        // The writer opens the FIFO from its folder; the open waits for the tool's.
        std::thread writer([&] {
            const int fd = ::openat(at, "in.hex", O_WRONLY);
            if (fd < 0) return;
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
        });
        fs::remove(dir / "out.hex");
        const RunResult r = Shell("\"$T\" patch \"$1\" \"$2\" 0=A55A <&-",
                                  {(folder / "in.hex").string(), (dir / "out.hex").string()});
        writer.join();
        EXPECT_EQ(r.status, 0) << round << ": " << r.err;
        EXPECT_EQ(r.err, "") << round;
        EXPECT_EQ(ReadAll(dir / "out.hex"), ":02010000A55AFE\r\n:00000001FF\r\n") << round;
    }
    ::close(at);
}

// The files the tool keeps a pipe's text or a merge's output in never take the place of a
// standard descriptor that was closed when it started: output meant for a closed standard output
// is a failed write, not written into the tool's own file with status 0, and "-" with standard
// input closed is no input, not that file.
TEST(Tolvanhex, AClosedStandardDescriptorIsNotTakenByTheToolsOwnFiles) {
    TempDir dir;
    WriteAll(dir / "in.hex", ":0201000012AB40\r\n:00000001FF\r\n");
    const std::string noOutput = "tolvanhex: cannot write standard output: Bad file descriptor\n";
    const std::string noInput = "tolvanhex: cannot open (standard input): Bad file descriptor\n";
    const struct {
        const char* script;
        int status;
        std::string err;
    } cases[] = {
        {"cat in.hex | \"$T\" patch - - 0=A55A >&-", 4, noOutput},
        {"cat in.hex | \"$T\" rewrite - - >&-", 4, noOutput},
        {"\"$T\" merge - in.hex >&-", 4, noOutput},
        {"\"$T\" merge - in.hex - <&-", 3, noInput},
    };
    for (const auto& c : cases) {
        const RunResult r = Shell(std::string("cd \"$1\" && ") + c.script, {dir.path().string()});
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_EQ(r.out, "") << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
    }
}

// ---- patch with no patch ---------------------------------------------------------------------

// The texts a file keeps as they are: whatever the writer might be tempted to normalise.
TEST(Tolvanhex, APatchWithNoPatchGivesTheInputByteForByte) {
    const std::string texts[] = {
        ":0201000012AB40\r\n:00000001FF\r\n",
        ":0201000012ab40\n:00000001ff",
        ":0201000012aB40\r\n\n  \t\n:020000040800F2\n:00000001FF\r\nafter\r\nthe end\n\n",
        ":020000021000EC\n:0400000312345678E5\r\n:020000061234B2\n:00000001FF\n",
        // A wrong checksum, kept with --ignore-checksums.
        ":0201000012AB41\r\n:00000001FF\r\n",
        // A line after the end record longer than the reading buffer, with no final newline.
        ":0201000012AB40\r\n:00000001FF\r\n" + std::string(600000, 'x') + "\n" +
            std::string(300000, 'y'),
        // 64 KiB, what the output gathers before it writes, then one byte alone at the end.
        ":0201000012AB40\r\n:00000001FF\r\n" + std::string((64u << 10) - 31, 'x') + "\ny",
    };
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    for (const std::string& text : texts) {
        WriteAll(in, text);
        const RunResult r = Tool({"--ignore-checksums", "patch", in.string(), out.string()});
        EXPECT_EQ(r.status, 0) << text << r.err;
        EXPECT_EQ(ReadAll(out), text);
        // A pipe cannot be read twice: what it gave is kept for the second pass.
        const RunResult piped =
            Shell("cat \"$1\" | \"$T\" patch --ignore-checksums - -", {in.string()});
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, text);
    }
}

// A pipe that gives its last byte alone, a while after the rest: that byte is kept for the
// second pass like any other. (When the pause is too short to part them the case is the one
// above; nothing here depends on the timing for the result.)
TEST(Tolvanhex, APipeGivingItsLastByteAloneIsPatchedWhole) {
    TempDir dir;
    const std::string text = ":0201000012AB40\r\n:00000001FF\r\nnotes";
    WriteAll(dir / "in.hex", text);
    const RunResult r = Shell("{ cat \"$1\"; sleep 0.3; printf 'x'; } | \"$T\" patch - -",
                              {(dir / "in.hex").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text + "x");
}

// What a pipe gives is kept in TMPDIR for the second pass; beyond the file-size limit that
// fails, and is said, before anything is written.
TEST(Tolvanhex, APipeThatCannotBeKeptForASecondReadingIsSaidSo) {
    TempDir dir;
    std::string text;
    for (unsigned i = 0; i < 100; ++i)
        text += tolvanhex_test::Record(16, i * 16, i); // 4.5 KB of records
    WriteAll(dir / "in.hex", text + tolvanhex_test::kEof);
    // ulimit -f counts blocks of 512 bytes; SIGXFSZ stays at its default, which the tool keeps
    // from ending it.
    const RunResult r =
        Shell("cd \"$1\" && ulimit -f 2 && cat in.hex | TMPDIR=\"$1\" \"$T\" patch - - "
              "@0x10=00 | wc -c",
              {dir.path().string()});
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.err, "tolvanhex: cannot keep (standard input) for a second reading: File too "
                     "large\n");
    EXPECT_EQ(file_test::Entries(dir.path()), (std::vector<std::string>{"in.hex"}));
}

// An input that cannot be read (a standard input open for writing only) is named with the
// reason, by every command.
TEST(Tolvanhex, AnInputThatCannotBeReadIsSaidSo) {
    TempDir dir;
    WriteAll(dir / "a.hex", ":0201000012AB40\r\n:00000001FF\r\n");
    for (const std::string command :
         {"info -", "verify -", "dump -", "patch - -", "rewrite - -", "diff - a.hex",
          "merge - - a.hex", "--editor info -", "--editor rewrite - -"}) {
        const RunResult r =
            Shell("cd \"$1\" && \"$T\" " + command + " 0>w.txt", {dir.path().string()});
        EXPECT_EQ(r.status, 3) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err, "tolvanhex: cannot read (standard input): Bad file descriptor\n")
            << command;
    }
}

} // namespace

namespace {

// What info says of the editor is what the editor's own reading (--editor) says of in, which
// holds text.
void ExpectInfoSaysWhatTheEditorSays(const fs::path& in, const std::string& text) {
    WriteAll(in, text);
    const RunResult whole = Tool({"info", in.string()});
    ASSERT_EQ(whole.status, 0) << text.substr(0, 80) << whole.err;
    const std::string said = whole.out.substr(whole.out.rfind("editor: "));
    const RunResult editor = Tool({"--editor", "info", in.string()});
    std::string expected;
    if (editor.status == 0 || editor.status == 2) {
        expected = editor.status == 0 ? "editor: opens\n" : "editor: opens, no data bytes\n";
    } else {
        const std::size_t nl = editor.err.find('\n');
        const std::string message = editor.err.substr(0, nl);
        std::string where = editor.err.substr(nl + 1);
        where = where.substr(std::string("tolvanhex: ").size());
        where.pop_back();
        expected = "editor: cannot open: " + message + " (" + where + ")\n";
        if (where.find("no end record in the first 16 MiB") != std::string::npos)
            expected = "editor: cannot open: " + message + "\n";
    }
    EXPECT_EQ(said, expected) << text.substr(0, 80);
}

// For files both readers take in different ways.
TEST(Tolvanhex, InfoSaysWhatTheEditorMakesOfTheFile) {
    const std::string eof = ":00000001FF\r\n";
    std::string big;
    for (unsigned i = 0; i < 4097; ++i)
        big += tolvanhex_test::Record(16, (i * 16) & 0xFFFF, i);
    // A file of exactly size bytes whose end record is not the editor's marker.
    const auto sized = [](std::size_t size) {
        const std::string head = ":0201000012AB40\r\n", tail = ":00FFFF0101\r\nnotes\r\n";
        return head + std::string(size - head.size() - tail.size(), '\n') + tail;
    };
    const std::string texts[] = {
        ":0201000012AB40\r\n" + eof,
        ":0201000012ab40\n:00000001ff\n",
        ":0000000000\r\n" + eof,
        // A space on a blank line is the scan's, which goes before the records' faults.
        ":020000040800F2\r\n:0201000012AB40\r\n  \r\n" + eof,
        ":0201000012AB40\r\n:020000040800F2\r\n" + eof,
        ":0400000312345678E5\r\n" + eof,
        ":020000061234B2\r\n" + eof,
        big + eof,
        // An end record at another address: the editor reads on after it, to a marker or not.
        ":0201000012AB40\r\n:00FFFF0101\r\nnotes\r\n" + eof,
        ":0201000012AB40\r\n:00FFFF0101\r\nno marker\r\n",
        ":0201000012AB40\r\n:00FFFF0101\r\n:00000001FF\r\n",
        // Nothing after the marker is scanned, not even text before a second marker.
        ":0201000012AB40\r\n" + eof + "notes\r\n" + eof,
        // More than 16 MiB with no end record in it.
        ":0201000012AB40\r\n" + std::string(17u << 20, '\n') + eof,
        // With no marker the editor reads a file of up to 16 MiB - 2 bytes whole; one byte
        // more is too large for it.
        sized((16u << 20) - 2),
        sized((16u << 20) - 1),
    };
    TempDir dir;
    for (const std::string& text : texts)
        ExpectInfoSaysWhatTheEditorSays(dir / "in.hex", text);
}

// The editor reads a file of up to 16 MiB - 2 bytes whole, and of a longer one its first
// 16 MiB - 1 bytes, up to the end marker or a NUL; after an end record that is not the marker,
// info follows the text for 1 MiB. Each file is built when its turn comes: they are large.
TEST(Tolvanhex, InfoSaysWhatTheEditorMakesOfTheFileAtItsReadingLimits) {
    const std::size_t read = (std::size_t{16} << 20) - 1; // bytes the editor reads at most
    const std::string data = ":0201000012AB40\r\n";
    const std::string eof = ":00000001FF\r\n";
    const std::string otherEnd = ":00FFFF0101\r\n"; // not the marker: the editor reads on
    // The data record, blank lines, then tail starting at offset at.
    const auto at = [&](std::size_t offset, const std::string& tail) {
        return data + std::string(offset - data.size(), '\n') + tail;
    };
    const std::vector<std::function<std::string()>> texts = {
        // The marker's last character is the last one read; one byte later it is not whole.
        [&] { return at(read - 9, eof); },
        [&] { return at(read - 8, eof); },
        [&] { return at(read - 1, eof); },
        // No marker at all: read whole at 16 MiB - 2 bytes, too large one byte more.
        [&] { return at(read - 1 - otherEnd.size() - 1, otherEnd + "x"); },
        [&] { return at(read - otherEnd.size() - 1, otherEnd + "x"); },
        // A NUL after the end record ends the reading of a long file: no marker before it.
        [&] {
            return data + otherEnd + "notes\r\n" + std::string(1, '\0') + "\r\n" +
                   std::string(read, '\n');
        },
        // The marker in the text after the end record is as far as the editor scans: what
        // follows it does not count, however long.
        [&] { return data + otherEnd + "notes\r\n" + eof + std::string(2u << 20, 'x'); },
        // Followed for exactly 1 MiB after the end record: the marker's last character is the
        // last one of it; or that 1 MiB with a NUL after it.
        [&] { return data + otherEnd + std::string((1u << 20) - 9, '\n') + eof; },
        [&] { return data + otherEnd + std::string(1u << 20, '\n') + std::string(1, '\0'); },
        // A line after the end record longer than the reading buffer comes in parts: a marker
        // may straddle two of them, by one character either way, and still ends the scan
        // before the 1 MiB after it.
        [&] {
            return data + otherEnd + std::string((256u << 10) - 8, '0') + eof +
                   std::string(2u << 20, 'x');
        },
        [&] {
            return data + otherEnd + std::string((256u << 10) - 1, '0') + eof +
                   std::string(2u << 20, 'x');
        },
    };
    TempDir dir;
    for (const auto& text : texts)
        ExpectInfoSaysWhatTheEditorSays(dir / "in.hex", text());
}

// Beyond that 1 MiB info cannot tell, and says so.
TEST(Tolvanhex, InfoDoesNotTellTheEditorsVerdictPastOneMebibyteAfterTheEndRecord) {
    const std::string head = ":0201000012AB40\r\n:00FFFF0101\r\n";
    const std::string texts[] = {
        head + std::string((1u << 20) - 8, '\n') + ":00000001FF\r\n",
        head + std::string((1u << 20) + 1, '\n'),
    };
    TempDir dir;
    const fs::path in = dir / "in.hex";
    for (const std::string& text : texts) {
        WriteAll(in, text);
        const RunResult r = Tool({"info", in.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.rfind("editor: ")),
                  "editor: not known: the editor would read more than 1 MiB after the end "
                  "record\n");
    }
}

} // namespace
