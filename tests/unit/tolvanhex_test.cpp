// The headless companion as a user runs it: its output, its messages and its exit statuses,
// its inputs (files it may only read, pipes, FIFOs, standard input) and outputs (files,
// standard output, a file-size limit), and files made by another tool (objcopy) passing
// through it unchanged.
#include "editor_fixture.h"
#include "file_test_support.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using file_test::ReadAll;
using file_test::Run;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::kEof;
using tolvanhex_test::Shell;
using tolvanhex_test::Tool;
namespace fs = std::filesystem;

// One row of the table below. Status 0 means loaded, 1 rejected, and 2 readable but without a
// single data byte. The two message fields are separate because either can be absent: digits
// before the first colon give only the detail, and a file without data gives neither, so standard
// error must then be empty.
struct InfoCase {
    const char* name;
    std::string text;
    int status;
    std::string out;
    std::string err;    // the reader's message on its own line, empty: none
    std::string detail; // then "tolvanhex: FILE" and this, where and why in English
};

class Info : public ::testing::TestWithParam<InfoCase> {};

TEST_P(Info, ReportsTheLoadWithItsStatusTheReadersMessageAndWhere) {
    const InfoCase& c = GetParam();
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, c.text);
    const RunResult r = Tool({"--editor", "info", in.string()});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    std::string err = c.err.empty() ? "" : c.err + "\n";
    if (!c.detail.empty()) err += "tolvanhex: " + in.string() + c.detail + "\n";
    EXPECT_EQ(r.err, err);
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, Info,
    ::testing::Values(
        InfoCase{"Loaded", Editor::Records({16, 0, 3}), 0, "records=3 length=19 bad_checksums=0\n",
                 "", ""},
        InfoCase{"LargestImage", Editor::UniformRecords(4096, 16), 0,
                 "records=4096 length=65536 bad_checksums=0\n", "", ""},
        InfoCase{"NoEndMarker", ":0201000012AB40\r\n", 1, "",
                 "文件转换失败(未找到\":00000001\"记录)!", ": no end record"},
        InfoCase{"WrongCharacter", ":0201000012AB40\r\n:02010000 12AB40\r\n" + kEof, 1, "",
                 "文件转换失败(错误的字符)!",
                 ":2: character ' ' (0x20) is not a hexadecimal digit"},
        InfoCase{"TabAfterLoneCRs", ":0201000012AB40\r\r:020100\t0012AB40\r\n" + kEof, 1, "",
                 "文件转换失败(错误的字符)!",
                 ":3: character 0x09 (tab) is not a hexadecimal digit"},
        InfoCase{"HalfAPairBeforeTheEndRecord", ":0201000012AB4" + kEof, 1, "",
                 "文件转换失败(错误的字符)!",
                 ":1: character ':' (0x3A) is not a hexadecimal digit"},
        // Half a pair at a line's end: the line end is the character named, by its name.
        InfoCase{"HalfAPairBeforeACarriageReturn", ":0201000012AB4\r\n" + kEof, 1, "",
                 "文件转换失败(错误的字符)!", ":1: character 0x0D (CR) is not a hexadecimal digit"},
        InfoCase{"HalfAPairBeforeALineFeed", ":0201000012AB4\n" + kEof, 1, "",
                 "文件转换失败(错误的字符)!", ":1: character 0x0A (LF) is not a hexadecimal digit"},
        // DEL is the first character past the printable ones: named by its code alone.
        InfoCase{"DeleteCharacter",
                 ":02010000\x7F"
                 "12AB40\r\n" +
                     kEof,
                 1, "", "文件转换失败(错误的字符)!",
                 ":1: character 0x7F is not a hexadecimal digit"},
        InfoCase{"ByteAboveAscii",
                 ":02010000\xFF"
                 "12AB40\r\n" +
                     kEof,
                 1, "", "文件转换失败(错误的字符)!",
                 ":1: character 0xFF is not a hexadecimal digit"},
        InfoCase{"PairBeforeTheFirstColon", "\r\n12:0201000012AB40\r\n" + kEof, 1, "", "",
                 ":2: hexadecimal digits before the first record's ':'"},
        InfoCase{"RecordOfFewerThanFiveBytes", ":0201000012AB40\r\n:02010000\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:1)!",
                 ":2: a record of 4 bytes, where a header and a checksum take 5"},
        InfoCase{"ExtendedSegmentAddress", ":020000021000EC\r\n" + kEof, 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!",
                 ":1: record type 02 (extended segment address) is not supported"},
        InfoCase{"ExtendedLinearAddress", ":020000040000FA\r\n" + kEof, 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!",
                 ":1: record type 04 (extended linear address) is not supported"},
        InfoCase{"StartSegmentAddress", ":0400000300000000F9\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:3)!",
                 ":1: record type 03 (start segment address) is not supported"},
        InfoCase{"EndRecordWithAnotherAddress", ":00FFFF0101\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:3)!",
                 ":1: record type 01 (end of file) that is not the end record :00000001FF"},
        // One byte is "byte", any other count "bytes".
        InfoCase{"RecordOfOneByte", ":0201000012AB40\r\n:00\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:1)!",
                 ":2: a record of 1 byte, where a header and a checksum take 5"},
        InfoCase{"RecordOfNoBytes", ":\r\n" + kEof, 1, "", "文件转换失败(错误的记录 code:1)!",
                 ":1: a record of 0 bytes, where a header and a checksum take 5"},
        InfoCase{"CountBeyondTheBytes", ":04000000AABB\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:2)!",
                 ":1: 2 data bytes where the byte count says 4"},
        InfoCase{"MoreThan64KiB", Editor::UniformRecords(4097, 16), 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!",
                 ":4097: the image would pass 65536 bytes: 65536 before this record, 16 in it"},
        InfoCase{"OnlyTheEndRecord", kEof, 2, "", "", ""},
        InfoCase{"OnlyEmptyRecords", ":0000000000\r\n:00001000F0\r\n" + kEof, 2, "", "", ""},
        InfoCase{"EmptyFile", "", 1, "", "文件转换失败(未找到\":00000001\"记录)!",
                 ": no end record"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(Tolvanhex, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    TempDir dir;
    fs::create_directory(dir / "folder.hex");
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {dir / "missing.hex", "No such file or directory"},
        {dir / "folder.hex", "Is a directory"},
    };
    for (const auto& c : cases) {
        const RunResult r = Tool({"--editor", "info", c.path.string()});
        EXPECT_EQ(r.status, 3) << c.path;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tolvanhex: cannot open " + c.path.string() + ": " + c.reason + "\n");
    }
}

TEST(Tolvanhex, DumpPrintsEachRecordAsTheGridShowsItsRow) {
    TempDir dir;
    WriteAll(dir / "in.hex", ":0201000012ab40\r\n:00001000F0\r\n:01FFFF00AA57\r\n" + kEof);
    const RunResult r = Tool({"--editor", "dump", (dir / "in.hex").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "02010000:12 AB\n00001000:\n01FFFF00:AA\n");
    EXPECT_EQ(r.err, "");
}

TEST(Tolvanhex, WrongUsageGivesTheUsageOnStandardErrorAndStatus64) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"info"},
                                               {"info", "a", "b"},
                                               {"verify"},
                                               {"rewrite", "a"},
                                               {"patch", "a", "b"},
                                               {"convert", "a", "b"},
                                               {"--help", "info"},
                                               {"--versions"},
                                               // Three dashes lead an option too, unknown.
                                               {"info", "---"},
                                               {"info", "---x.hex"}}) {
        std::vector<std::string> editor{"--editor"};
        editor.insert(editor.end(), args.begin(), args.end());
        const RunResult r = Tool(editor);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("usage: tolvanhex", 0), 0u) << r.err;
    }
}

TEST(Tolvanhex, HelpAndVersionGoToStandardOutputWithStatus0) {
    for (const char* option : {"--help", "-h"}) {
        const RunResult help = Tool({option});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        for (const char* line :
             {"tolvanhex info FILE", "tolvanhex dump FILE", "tolvanhex verify FILE",
              "tolvanhex rewrite IN OUT", "tolvanhex patch IN OUT PATCH...",
              "tolvanhex merge OUT IN...", "tolvanhex diff [--layout] A B", "u32le:N", "ascii:TEXT",
              "file:PATH", "SUM:START-END[,fill=XX]", "crc16modbus"})
            EXPECT_NE(help.out.find(line), std::string::npos) << line;
        // Every exit status the tool can give is listed.
        for (const char* status :
             {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  5 ", "\n  6 ", "\n  64 "})
            EXPECT_NE(help.out.find(status), std::string::npos) << status;
    }
    const RunResult version = Tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex("tolvanhex \\(tolvan\\) [0-9]+(\\.[0-9]+)*\n")))
        << version.out;
    EXPECT_EQ(version.err, "");
}

// ---- inputs ----------------------------------------------------------------------------------

// Every way a shell can hand the tool its input gives the answer a plain file does.
TEST(Tolvanhex, StandardInputPipesAndFifosAreReadToTheirEnd) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, Editor::UniformRecords(300, 16));
    const std::string expected = "records=300 length=4800 bad_checksums=0\n";
    ASSERT_EQ(Tool({"--editor", "info", in.string()}).out, expected);
    const fs::path fifo = dir / "fifo.hex";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* script;
        fs::path arg;
    } cases[] = {
        {"cat \"$1\" | \"$T\" --editor info -", in},
        {"\"$T\" --editor info - < \"$1\"", in},
        {"\"$T\" --editor info /dev/stdin < \"$1\"", in},
        {"cat \"$1\" | \"$T\" --editor info /dev/stdin", in},
        // A FIFO is read once its writer has come and gone, however slowly it writes.
        {"(sleep 0.2; cat \"$1\"; sleep 0.2) > \"$2\" & \"$T\" --editor info \"$2\"; s=$?; wait; "
         "exit $s",
         fifo},
    };
    for (const auto& c : cases) {
        const RunResult r = c.arg == fifo ? Shell(c.script, {in.string(), fifo.string()})
                                          : Shell(c.script, {c.arg.string()});
        EXPECT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_EQ(r.out, expected) << c.script;
        EXPECT_EQ(r.err, "") << c.script;
    }
}

TEST(Tolvanhex, StandardInputIsNamedInMessages) {
    const RunResult r = Shell("printf ':02010000\\r\\n:00000001FF\\r\\n' | \"$T\" --editor info -");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "文件转换失败(错误的记录 code:1)!\n"
                     "tolvanhex: (standard input):1: a record of 4 bytes, where a header and a "
                     "checksum take 5\n");
    const RunResult dir = Shell("\"$T\" --editor info - < /");
    EXPECT_EQ(dir.status, 3);
    EXPECT_EQ(dir.err, "tolvanhex: cannot open (standard input): Is a directory\n");
}

// A text longer than the editor reads whole is cut where the editor cuts it, whether it comes
// from a file or from a pipe: 16 MiB of colons after a record are refused, not held.
TEST(Tolvanhex, AnInputOfMoreThan16MiBIsRefusedAsTheEditorRefusesIt) {
    TempDir dir;
    const fs::path in = dir / "colons.hex";
    WriteAll(in, ":0400000001020304F2\r\n" + std::string((16u << 20) + 100, ':') + kEof);
    const RunResult file = Tool({"--editor", "info", in.string()});
    const RunResult pipe = Shell("cat \"$1\" | \"$T\" --editor info -", {in.string()});
    EXPECT_EQ(file.status, 1);
    const std::string refused = "文件转换失败(目前程序不支持大于64k文件)!\ntolvanhex: ";
    EXPECT_EQ(file.err, refused + in.string() + ": no end record in the first 16 MiB\n");
    EXPECT_EQ(pipe.status, 1);
    EXPECT_EQ(pipe.err, refused + "(standard input): no end record in the first 16 MiB\n");
}

// The limit to the byte. A text of 16 MiB less two bytes is read whole (the editor's buffer
// holds it and the NUL after it); of a longer one only the first 16 MiB less one byte are
// read, and those must hold the end record's ":00000001" (or a NUL, where the text ends) for
// the file to load. A file and a pipe are cut at the same byte.
TEST(Tolvanhex, TheEditorsLimitOnTheInputHoldsToTheByte) {
    constexpr std::size_t kRead = (16u << 20) - 1; // what is read of a longer input
    const std::string head = ":0400000001020304F2\r\n";
    const std::string marker = ":00000001";
    // head, line feeds up to `at`, then `tail`, then line feeds up to `size` bytes in all.
    const auto text = [&](std::size_t at, const std::string& tail, std::size_t size) {
        std::string t = head + std::string(at - head.size(), '\n') + tail;
        return t + std::string(size - t.size(), '\n');
    };
    const std::string noEnd = std::string("文件转换失败(未找到\":00000001\"记录)!\n") +
                              "tolvanhex: NAME: no end record\n";
    const std::string cut = std::string("文件转换失败(目前程序不支持大于64k文件)!\n") +
                            "tolvanhex: NAME: no end record in the first 16 MiB\n";
    const std::string loaded = "records=1 length=4 bad_checksums=0\n";
    const struct {
        const char* name;
        std::string text;
        std::string out;
        std::string err; // NAME stands for the input's name
    } cases[] = {
        {"read whole, no end record", text(head.size(), "", kRead - 1), "", noEnd},
        {"one byte more, no end record", text(head.size(), "", kRead), "", cut},
        {"the marker's last character is the last byte read",
         text(kRead - marker.size(), marker + "FF\r\n", kRead + 100), loaded, ""},
        {"the marker's last character is one byte further",
         text(kRead - marker.size() + 1, marker + "FF\r\n", kRead + 100), "", cut},
        {"a NUL ends the text within what is read",
         text(kRead - 1, std::string(1, '\0'), kRead + 100), "", noEnd},
        {"an end record long before the cut", text(head.size(), tolvanhex_test::kEof, kRead + 100),
         loaded, ""},
    };
    TempDir dir;
    const fs::path in = dir / "in.hex";
    for (const auto& c : cases) {
        WriteAll(in, c.text);
        const RunResult file = Tool({"--editor", "info", in.string()});
        const RunResult pipe = Shell("cat \"$1\" | \"$T\" --editor info -", {in.string()});
        const int status = c.out.empty() ? 1 : 0;
        for (const auto& [r, name] :
             {std::pair{&file, in.string()}, std::pair{&pipe, std::string("(standard input)")}}) {
            std::string err = c.err;
            if (const auto at = err.find("NAME"); at != std::string::npos) err.replace(at, 4, name);
            EXPECT_EQ(r->status, status) << c.name << ", " << name;
            EXPECT_EQ(r->out, c.out) << c.name << ", " << name;
            EXPECT_EQ(r->err, err) << c.name << ", " << name;
        }
    }
}

// The tool with descriptor fd (a socket or a pipe the test has made) as its standard input.
RunResult ToolReading(int fd, const std::vector<std::string>& args) {
    TempDir dir;
    const fs::path outPath = dir / "stdout";
    const fs::path errPath = dir / "stderr";
    RunResult result;
    result.status = file_test::InChild([&]() -> int {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(fd, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            return 124;
        std::vector<char*> argv{const_cast<char*>(tolvanhex_test::kTool.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 127;
    });
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

// A pipe that holds more than the first reads take when the tool starts (its writer made it
// large and filled it) is read to its end all the same.
TEST(Tolvanhex, APipeFilledBeforeTheToolStartsIsReadWhole) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = Editor::UniformRecords(4096, 16) + std::string(400000, '\n');
    if (::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20) < static_cast<int>(text.size())) {
        ::close(ends[0]);
        ::close(ends[1]);
        GTEST_SKIP() << "a pipe of 1 MiB cannot be had here (see /proc/sys/fs/pipe-max-size)";
    }
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    const RunResult editor = ToolReading(ends[0], {"--editor", "info", "-"});
    EXPECT_EQ(editor.status, 0) << editor.err;
    EXPECT_EQ(editor.out, "records=4096 length=65536 bad_checksums=0\n");
    ::close(ends[0]);
}

// A read that fails after the input was opened is told apart from an input that cannot be
// opened, in both readers, and nothing is made of the bytes before it. A socket whose peer
// went away with bytes left unread fails its next read with ECONNRESET.
TEST(Tolvanhex, AReadErrorIsACannotReadWithItsReason) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--editor", "info", "-"},
                                               {"info", "-"},
                                               {"dump", "-"},
                                               {"verify", "-"},
                                               {"--editor", "rewrite", "-", "-"},
                                               {"rewrite", "-", "-"}}) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ASSERT_EQ(::write(pair[0], "x", 1), 1); // left unread at the other end
        ::close(pair[1]);
        const RunResult r = ToolReading(pair[0], args);
        ::close(pair[0]);
        EXPECT_EQ(r.status, 3) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "") << args[0] << " " << args[1];
        EXPECT_EQ(r.err, "tolvanhex: cannot read (standard input): Connection reset by peer\n")
            << args[0] << " " << args[1];
    }
}

// info, dump and verify only read: a file the user may read but not write is read. The file
// belongs to the tests' user (root), and another user reads it through its 0444 bits.
TEST(Tolvanhex, AFileThatMayOnlyBeReadIsReadByAnotherUser) {
    if (!file_test::RunningAsRoot()) GTEST_SKIP() << "needs root to run the tool as another user";
    if (!file_test::HaveProgram("setpriv")) GTEST_SKIP() << "setpriv (util-linux) is missing";
    TempDir dir;
    const fs::path in = dir / "readonly.hex";
    WriteAll(in, ":0201000012AB40\r\n" + kEof);
    fs::permissions(in, fs::perms(0444));
    const struct {
        const char* command;
        std::string out;
    } cases[] = {
        {"info", "records=1 length=2 bad_checksums=0\n"},
        {"dump", "02010000:12 AB\n"},
        {"verify", "records=1 bad_checksums=0\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = tolvanhex_test::ToolAsAnotherUser({"--editor", c.command, in.string()});
        EXPECT_EQ(r.status, 0) << c.command << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.command;
    }
    // The same user is still kept out of a file without read permission.
    fs::permissions(in, fs::perms(0440));
    const RunResult denied = tolvanhex_test::ToolAsAnotherUser({"--editor", "info", in.string()});
    EXPECT_EQ(denied.status, 3);
    EXPECT_EQ(denied.err, "tolvanhex: cannot open " + in.string() + ": Permission denied\n");
}

// ---- outputs ---------------------------------------------------------------------------------

TEST(Tolvanhex, RewriteToDashWritesStandardOutput) {
    TempDir dir;
    WriteAll(dir / "in.hex", ":0201000012ab00\n:00000001ff\n");
    const RunResult r =
        Shell("cd \"$1\" && \"$T\" --editor rewrite in.hex -", {dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ":0201000012AB40\r\n" + kEof);
    EXPECT_EQ(file_test::Entries(dir.path()), std::vector<std::string>{"in.hex"});
    // And both ends at once, as a filter.
    const RunResult filter =
        Shell("cat \"$1\"/in.hex | \"$T\" --editor rewrite - -", {dir.path().string()});
    EXPECT_EQ(filter.status, 0) << filter.err;
    EXPECT_EQ(filter.out, ":0201000012AB40\r\n" + kEof);
}

TEST(Tolvanhex, AStandardOutputThatCannotTakeTheTextIsAFailedWrite) {
    TempDir dir;
    WriteAll(dir / "in.hex", Editor::UniformRecords(64, 16));
    for (const char* command : {"rewrite", "dump"}) {
        std::vector<std::string> args{"--editor", command, (dir / "in.hex").string()};
        if (std::string(command) == "rewrite") args.push_back("-");
        const RunResult r = tolvanhex_test::ToolWithFileSizeLimit(args, 1000);
        EXPECT_EQ(r.status, 4) << command;
        EXPECT_EQ(r.err, "tolvanhex: cannot write standard output: File too large\n") << command;
    }
}

// A FIFO, a device or any other file that is not a regular file cannot be replaced: the save
// refuses it at once instead of waiting for a reader.
TEST(Tolvanhex, AFifoAsTheOutputIsRefusedWithoutWaiting) {
    TempDir dir;
    WriteAll(dir / "in.hex", ":0201000012AB40\r\n" + kEof);
    const fs::path fifo = dir / "out.hex";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const RunResult r =
        Shell("\"$T\" --editor rewrite \"$1\" \"$2\"", {(dir / "in.hex").string(), fifo.string()});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err.rfind("tolvanhex: cannot write " + fifo.string() + ": ", 0), 0u) << r.err;
}

// Beyond the file-size limit a write fails with EFBIG instead of the signal ending the tool:
// the save reports it, removes its temporary file and leaves the old file as it was.
TEST(Tolvanhex, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, Editor::UniformRecords(64, 16)); // 2893 bytes of text
    const std::string old = Editor::Records({2});
    WriteAll(out, old);
    for (const char* command : {"rewrite", "patch"}) {
        std::vector<std::string> args{"--editor", command, in.string(), out.string()};
        if (std::string(command) == "patch") args.push_back("0=00");
        const RunResult r = tolvanhex_test::ToolWithFileSizeLimit(args, 1024);
        EXPECT_EQ(r.status, 4) << command;
        EXPECT_EQ(r.err, "tolvanhex: cannot write " + out.string() + ": File too large\n")
            << command;
        EXPECT_EQ(ReadAll(out), old) << command;
        EXPECT_EQ(file_test::Entries(dir.path()), (std::vector<std::string>{"in.hex", "out.hex"}))
            << command;
    }
}

TEST(Tolvanhex, RewriteCorrectsAFileInPlaceOfItself) {
    TempDir dir;
    const fs::path path = dir / "a.hex";
    WriteAll(path, ":0201000012ab00\n:00000001ff\n");
    const RunResult r = Tool({"--editor", "rewrite", path.string(), path.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadAll(path), ":0201000012AB40\r\n" + kEof);
}

TEST(Tolvanhex, RewriteWritesNothingWhenTheInputDoesNotLoad) {
    TempDir dir;
    WriteAll(dir / "rejected.hex", ":02010000\r\n" + kEof);
    WriteAll(dir / "empty.hex", kEof);
    const struct {
        fs::path in;
        int status;
    } cases[] = {{dir / "missing.hex", 3}, {dir / "rejected.hex", 1}, {dir / "empty.hex", 2}};
    for (const auto& c : cases) {
        const RunResult r =
            Tool({"--editor", "rewrite", c.in.string(), (dir / "out.hex").string()});
        EXPECT_EQ(r.status, c.status) << c.in;
        EXPECT_FALSE(fs::exists(dir / "out.hex")) << c.in;
    }
}

TEST(Tolvanhex, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, Editor::UniformRecords(64, 16));
    const fs::path out = dir / "missing" / "out.hex";
    const RunResult r = Tool({"--editor", "rewrite", in.string(), out.string()});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "tolvanhex: cannot write " + out.string() + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(Tolvanhex, AnOutputFailingPartWayKeepsTheOldFile) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    const fs::path out = dir / "out.hex";
    WriteAll(in, Editor::UniformRecords(64, 16)); // 2893 bytes of text
    const std::string old = Editor::Records({2});
    WriteAll(out, old);
    const RunResult r = Tool({"--editor", "rewrite", in.string(), out.string()},
                             file_test::WithFileSizeLimit(1024));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "tolvanhex: cannot write " + out.string() + ": File too large\n");
    EXPECT_EQ(ReadAll(out), old);
    EXPECT_EQ(file_test::Entries(dir.path()), (std::vector<std::string>{"in.hex", "out.hex"}));
}

// ---- files made by objcopy -----------------------------------------------------------------

std::string Lower(std::string text) {
    // The detour through unsigned char is needed because tolower is undefined for negative values
    // other than EOF. Digits, colons and line ends come out as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LineFeeds(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Every data record's checksum replaced by 00.
std::string WrongChecksums(const std::string& text) {
    // Replacing two characters by two keeps all later positions valid. end stands on the CR, so in
    // :0201000012AB40 it is 15 and the checksum is at 13 and 14. The end record, 11 characters
    // long, is left alone: with 00 as its checksum it would no longer be the end record and the
    // file would not load. end >= 11 also keeps end - 11 from wrapping round below zero.
    std::string out = text;
    for (std::size_t end = out.find("\r\n"); end != std::string::npos;
         end = out.find("\r\n", end + 2))
        if (end >= 11 && out.compare(end - 11, 11, ":00000001FF") != 0)
            out.replace(end - 2, 2, "00");
    return out;
}

class Objcopy : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        if (!file_test::HaveProgram("objcopy")) GTEST_SKIP() << "objcopy (binutils) is missing";
    }
};

TEST_P(Objcopy, ItsFilesPassThroughRewriteUnchanged) {
    const std::size_t size = GetParam();
    TempDir dir;
    const std::string bytes = tolvanhex_test::RandomBytes(size, static_cast<unsigned>(size));
    WriteAll(dir / "image.bin", bytes);
    ASSERT_EQ(file_test::Run({"objcopy", "-I", "binary", "-O", "ihex", (dir / "image.bin").string(),
                              (dir / "image.hex").string()})
                  .status,
              0);
    const std::string made = ReadAll(dir / "image.hex");
    // A file with an extended-address record could not be loaded at all.
    ASSERT_EQ(made.find(":02000004"), std::string::npos);
    ASSERT_EQ(made.find(":02000002"), std::string::npos);

    const struct {
        const char* name;
        std::string text;
    } variants[] = {
        {"as made", made},
        {"lower-case digits", Lower(made)},
        {"line feeds only", LineFeeds(made)},
        {"wrong checksums", WrongChecksums(made)},
    };
    for (const auto& v : variants) {
        ASSERT_NE(v.text.empty(), true);
        WriteAll(dir / "in.hex", v.text);
        const RunResult r =
            Tool({"--editor", "rewrite", (dir / "in.hex").string(), (dir / "out.hex").string()});
        EXPECT_EQ(r.status, 0) << v.name << ": " << r.err;
        EXPECT_TRUE(ReadAll(dir / "out.hex") == made) << v.name;
    }

    // And objcopy reads the bytes back from what was written.
    ASSERT_EQ(file_test::Run({"objcopy", "-I", "ihex", "-O", "binary", (dir / "out.hex").string(),
                              (dir / "back.bin").string()})
                  .status,
              0);
    EXPECT_TRUE(ReadAll(dir / "back.bin") == bytes);
}

// 65536 bytes is the most that 16-bit addresses reach, from 0000 to FFFF, so it is also the
// largest image without an extended-address record. 255 bytes do not divide into equal records of
// 16, since 15 are left over, and 1 gives a single short record.
INSTANTIATE_TEST_SUITE_P(Tolvanhex, Objcopy,
                         ::testing::Values(std::size_t{65536}, std::size_t{4096}, std::size_t{255},
                                           std::size_t{1}),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

} // namespace

// ---- shell completion ------------------------------------------------------------------------

namespace completion {

// The file as the source tree has it, beside the tool's sources.
const std::string kScript = (fs::path(__FILE__).parent_path().parent_path().parent_path() /
                             "tools" / "tolvanhex.bash-completion")
                                .string();
const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

// What bash offers for the words, the last one being completed, in a folder: sorted.
std::vector<std::string> Offered(const fs::path& dir, const std::vector<std::string>& words,
                                 bool withBashCompletion) {
    // bash -c takes the word after the script as $0, so $1 is the completion file, $2 the helpers,
    // $3 the folder, and shift 3 leaves the words to complete. COMP_WORDS starts with the command
    // itself at index 0, which makes $# the index of the last word: info and an empty word give
    // (tolvanhex info "") and COMP_CWORD 2. If the completion file cannot be sourced, status 9
    // fails the check below.
    std::string script = withBashCompletion ? "source \"$2\"; " : "";
    script += "source \"$1\" || exit 9; cd \"$3\"; shift 3; COMP_WORDS=(tolvanhex \"$@\"); "
              "COMP_CWORD=$#; _tolvanhex; printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    std::vector<std::string> args{"bash", "--norc", "--noprofile",   "-c",        script,
                                  "bash", kScript,  kBashCompletion, dir.string()};
    args.insert(args.end(), words.begin(), words.end());
    const RunResult r = file_test::Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::stringstream in(r.out);
    // With nothing offered, printf still runs its format once and prints an empty line; dropping
    // empty lines turns that into an empty list.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace completion

TEST(Tolvanhex, BashCompletesTheCommandsAndTheirFiles) {
    if (!file_test::HaveProgram("bash")) GTEST_SKIP() << "bash is missing";
    TempDir dir;
    for (const char* name : {"a.hex", "B.HEX", "notes.txt"})
        WriteAll(dir / name, "");
    fs::create_directory(dir / "sub");
    using V = std::vector<std::string>;
    EXPECT_EQ(
        completion::Offered(dir.path(), {""}, false),
        (V{"--help", "--version", "diff", "dump", "info", "merge", "patch", "rewrite", "verify"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"re"}, false), V{"rewrite"});
    // Options stand anywhere before "--"; after it a word is an operand whatever it starts with.
    EXPECT_EQ(completion::Offered(dir.path(), {"--ig"}, false), V{"--ignore-checksums"});
    EXPECT_EQ(completion::Offered(dir.path(), {"--editor", "i"}, false), V{"info"});
    EXPECT_EQ(completion::Offered(dir.path(), {"info", "--"}, false),
              (V{"--", "--editor", "--help", "--ignore-checksums", "--layout", "--version"}));
    for (const V& words : {V{"--editor", "info", ""}, V{"info", "--", ""},
                           V{"patch", "--ignore-checksums", "a.hex", ""}})
        EXPECT_EQ(completion::Offered(dir.path(), words, false),
                  (V{"B.HEX", "a.hex", "notes.txt", "sub"}))
            << words[0] << " " << words[1];
    EXPECT_EQ(completion::Offered(dir.path(), {"info", "a.hex", ""}, false), V{});
    // Without bash-completion's helpers every file is offered; a PATCH is not completed.
    EXPECT_EQ(completion::Offered(dir.path(), {"info", ""}, false),
              (V{"B.HEX", "a.hex", "notes.txt", "sub"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"patch", "a.hex", "b.hex", ""}, false), V{});
    if (!fs::exists(completion::kBashCompletion))
        GTEST_SKIP() << "bash-completion is missing: its file filter was not tried";
    // With them, inputs are HEX files (and folders to look in), outputs any file.
    EXPECT_EQ(completion::Offered(dir.path(), {"verify", ""}, true), (V{"B.HEX", "a.hex", "sub"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"rewrite", "a.hex", ""}, true),
              (V{"B.HEX", "a.hex", "notes.txt", "sub"}));
    // merge: OUT is any file, every input after it a HEX file; diff: HEX files and --layout.
    EXPECT_EQ(completion::Offered(dir.path(), {"merge", ""}, true),
              (V{"B.HEX", "a.hex", "notes.txt", "sub"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"merge", "out.hex", "a.hex", ""}, true),
              (V{"B.HEX", "a.hex", "sub"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"diff", "a.hex", ""}, true),
              (V{"B.HEX", "a.hex", "sub"}));
    EXPECT_EQ(completion::Offered(dir.path(), {"diff", "--l"}, true), V{"--layout"});
}
