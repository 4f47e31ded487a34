// The headless companion as a user runs it: its output, its messages and its exit statuses,
// and files made by another tool (objcopy) passing through it unchanged.
#include "editor_fixture.h"
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

namespace {

using file_test::ReadAll;
using file_test::Run;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
namespace fs = std::filesystem;

const std::string kTool = TOLVANHEX;
const std::string kEof = ":00000001FF\r\n";

RunResult Tool(const std::vector<std::string>& args, file_test::ChildOptions options = {}) {
    std::vector<std::string> all{kTool};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all, options);
}

struct InfoCase {
    const char* name;
    std::string text;
    int status;
    std::string out;
    std::string err; // the reader's message on its own line, empty: none
};

class Info : public ::testing::TestWithParam<InfoCase> {};

TEST_P(Info, ReportsTheLoadWithItsStatusAndTheReadersMessage) {
    const InfoCase& c = GetParam();
    TempDir dir;
    WriteAll(dir / "in.hex", c.text);
    const RunResult r = Tool({"info", (dir / "in.hex").string()});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err.empty() ? "" : c.err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, Info,
    ::testing::Values(
        InfoCase{"Loaded", Editor::Records({16, 0, 3}), 0, "records=3 length=19\n", ""},
        InfoCase{"LargestImage", Editor::UniformRecords(4096, 16), 0, "records=4096 length=65536\n",
                 ""},
        InfoCase{"NoEndMarker", ":0201000012AB40\r\n", 1, "",
                 "文件转换失败(未找到\":00000001\"记录)!"},
        InfoCase{"WrongCharacter", ":02010000 12AB40\r\n" + kEof, 1, "",
                 "文件转换失败(错误的字符)!"},
        InfoCase{"PairBeforeTheFirstColon", "12:0201000012AB40\r\n" + kEof, 1, "", ""},
        InfoCase{"RecordOfFewerThanFiveBytes", ":02010000\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:1)!"},
        InfoCase{"ExtendedSegmentAddress", ":020000021000EC\r\n" + kEof, 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!"},
        InfoCase{"ExtendedLinearAddress", ":020000040000FA\r\n" + kEof, 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!"},
        InfoCase{"StartSegmentAddress", ":0400000300000000F9\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:3)!"},
        InfoCase{"CountBeyondTheBytes", ":04000000AABB\r\n" + kEof, 1, "",
                 "文件转换失败(错误的记录 code:2)!"},
        InfoCase{"MoreThan64KiB", Editor::UniformRecords(4097, 16), 1, "",
                 "文件转换失败(目前程序不支持大于64k文件)!"},
        InfoCase{"OnlyTheEndRecord", kEof, 2, "", ""},
        InfoCase{"OnlyEmptyRecords", ":0000000000\r\n:00001000F0\r\n" + kEof, 2, "", ""},
        InfoCase{"EmptyFile", "", 1, "", "文件转换失败(未找到\":00000001\"记录)!"}),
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
        const RunResult r = Tool({"info", c.path.string()});
        EXPECT_EQ(r.status, 3) << c.path;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tolvanhex: cannot open " + c.path.string() + ": " + c.reason + "\n");
    }
}

TEST(Tolvanhex, DumpPrintsEachRecordAsTheGridShowsItsRow) {
    TempDir dir;
    WriteAll(dir / "in.hex", ":0201000012ab40\r\n:00001000F0\r\n:01FFFF00AA57\r\n" + kEof);
    const RunResult r = Tool({"dump", (dir / "in.hex").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "02010000:12 AB\n00001000:\n01FFFF00:AA\n");
    EXPECT_EQ(r.err, "");
}

TEST(Tolvanhex, WrongUsageGivesTheUsageAndStatus64) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"info"}, {"info", "a", "b"}, {"rewrite", "a"}, {"convert", "a", "b"}}) {
        const RunResult r = Tool(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find("usage: tolvanhex"), std::string::npos);
    }
    const RunResult help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tolvanhex rewrite IN OUT"), std::string::npos);
}

TEST(Tolvanhex, RewriteCorrectsAFileInPlaceOfItself) {
    TempDir dir;
    const fs::path path = dir / "a.hex";
    WriteAll(path, ":0201000012ab00\n:00000001ff\n");
    const RunResult r = Tool({"rewrite", path.string(), path.string()});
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
        const RunResult r = Tool({"rewrite", c.in.string(), (dir / "out.hex").string()});
        EXPECT_EQ(r.status, c.status) << c.in;
        EXPECT_FALSE(fs::exists(dir / "out.hex")) << c.in;
    }
}

TEST(Tolvanhex, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    TempDir dir;
    const fs::path in = dir / "in.hex";
    WriteAll(in, Editor::UniformRecords(64, 16));
    const fs::path out = dir / "missing" / "out.hex";
    const RunResult r = Tool({"rewrite", in.string(), out.string()});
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
    const RunResult r =
        Tool({"rewrite", in.string(), out.string()}, file_test::WithFileSizeLimit(1024));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "tolvanhex: cannot write " + out.string() + ": File too large\n");
    EXPECT_EQ(ReadAll(out), old);
    EXPECT_EQ(file_test::Entries(dir.path()), (std::vector<std::string>{"in.hex", "out.hex"}));
}

// ---- files made by objcopy -----------------------------------------------------------------

std::string Bytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Lower(std::string text) {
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
    const std::string bytes = Bytes(size, static_cast<unsigned>(size));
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
            Tool({"rewrite", (dir / "in.hex").string(), (dir / "out.hex").string()});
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

INSTANTIATE_TEST_SUITE_P(Tolvanhex, Objcopy,
                         ::testing::Values(std::size_t{65536}, std::size_t{4096}, std::size_t{255},
                                           std::size_t{1}),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

} // namespace
