/*
 * Loads Intel HEX text into an Editor, saves it and compares the file's bytes with the expected
 * text. The first half covers the text itself: upper-case digits, recomputed checksums, CR LF line
 * ends and a single end record, with the predicted length and the print buffer held to the same
 * bytes. The second half saves 64 records over files, links and folders and checks what is there
 * afterwards: contents, permission bits, folder entries and errno. Saves that need an ordinary
 * user or a file size limit run in a child process, whose small integer result tells success from
 * the expected refusal.
 */
#include "doc/hex_write.h"
#include "editor_fixture.h"
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <sstream>

namespace {

using file_test::Entries;
using file_test::ModeOf;
using file_test::ReadAll;
using file_test::TempDir;
using file_test::WriteAll;
namespace fs = std::filesystem;

// The end record with its line break takes 13 bytes: a colon, ten digits, CR and LF. Its bytes sum
// to 0x01, so the checksum is 0x100 - 0x01 = 0xFF.
const std::string kEof = ":00000001FF\r\n";

// Saves what the editor holds to a fresh file and returns the file's bytes.
std::string Saved(Editor& e) {
    TempDir dir;
    const fs::path out = dir / "out.hex";
    // EXPECT and not ASSERT, because the fatal macros return without a value and so do not compile
    // in a function that returns a string.
    EXPECT_EQ(e.doc.WriteHexFile(out.c_str()), 1);
    return ReadAll(out);
}

// Splits at CR LF and drops the breaks. Text that ends in a break gives no empty last line, while
// a tail without one is kept as a line of its own. A bare line feed does not split.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // With no further break, end is npos and the length passed is huge; substr cuts it to what
        // is left of the text.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

struct WriterCase {
    const char* name;
    std::optional<std::string> loaded; // none: nothing loaded yet
    std::string written;
};

class WriterCases : public ::testing::TestWithParam<WriterCase> {};

// Checks three results against each other: the saved file, the length HexTextLength predicts from
// the view's record count, and the text BuildHexText leaves in the document's buffer.
TEST_P(WriterCases, WritesEachRecordFromItsHeaderWithAFreshChecksum) {
    const WriterCase& c = GetParam();
    Editor e;
    if (c.loaded) {
        ASSERT_EQ(e.Load(*c.loaded), 1);
    }
    const std::string saved = Saved(e);
    EXPECT_EQ(saved, c.written);
    EXPECT_EQ(saved.size(), HexTextLength(e.doc, e.view.m_nRecCount));

    // Printing gets the same text, followed by one NUL.
    BuildHexText(&e.view);
    // With nothing loaded there is no text to look at: BuildHexText then leaves the buffer at size
    // 0, as a later test checks.
    if (c.loaded) {
        // The extra byte is the closing NUL. The size is asserted before the buffer is read, so
        // that the two reads below stay inside it.
        ASSERT_GE(e.doc.TextBufferSize(), saved.size() + 1);
        EXPECT_EQ(std::string(e.doc.TextBuffer(0), saved.size()), saved);
        EXPECT_EQ(e.doc.TextBuffer(0)[saved.size()], '\0');
    }
}

// A checksum is the low byte of 0x100 minus the sum of the record's other bytes. For OneRecord, 02
// + 01 + 00 + 00 + 12 + AB = 0xC0, giving 40. Where the sum is 0x100 the low byte is 0 and the
// checksum is 00, not a third digit. In the lower-case case, 02 + FE + 10 + 00 + CD + EF = 0x2CC,
// and 0x100 - 0xCC = 0x34.
INSTANTIATE_TEST_SUITE_P(
    Writer, WriterCases,
    ::testing::Values(
        WriterCase{"NothingLoadedGivesOnlyTheEndRecord", std::nullopt, kEof},
        WriterCase{"OneRecord", ":0201000012AB40\r\n" + kEof, ":0201000012AB40\r\n" + kEof},
        WriterCase{"ChecksumOfASumOf0x100", ":01000000FF77\r\n" + kEof, ":01000000FF00\r\n" + kEof},
        WriterCase{"EmptyRecordKeepsItsAddress", ":0100000055AA\r\n:0000100000\r\n" + kEof,
                   ":0100000055AA\r\n:00001000F0\r\n" + kEof},
        WriterCase{"LowerCaseAndWrongChecksumsAreCorrected",
                   ":0201000012ab00\r\n:02fe1000cdef00\r\n" + kEof,
                   ":0201000012AB40\r\n:02FE1000CDEF34\r\n" + kEof},
        WriterCase{"LineFeedsBecomeCrLf", ":0201000012AB40\n:00000001FF\n",
                   ":0201000012AB40\r\n" + kEof},
        WriterCase{"NoLineBreaksAtAll", ":0201000012AB40:0100000055AA:00000001FF",
                   ":0201000012AB40\r\n:0100000055AA\r\n" + kEof},
        WriterCase{"MissingChecksumIsAdded", ":0201000012AB\r\n" + kEof,
                   ":0201000012AB40\r\n" + kEof},
        WriterCase{"BytesBeyondTheCountAreDropped", ":0201000012AB40AABBCC\r\n" + kEof,
                   ":0201000012AB40\r\n" + kEof},
        WriterCase{"AddressesOutOfOrderStayAsRead",
                   ":01FFFF00AA57\r\n:0100000055AA\r\n:01123400BB00\r\n" + kEof,
                   ":01FFFF00AA57\r\n:0100000055AA\r\n:01123400BBFE\r\n" + kEof},
        WriterCase{"TextAfterTheEndRecordIsDropped", ":0100000055AA\r\n" + kEof + ":0100000066\r\n",
                   ":0100000055AA\r\n" + kEof},
        WriterCase{"MixedCounts", Editor::Records({16, 8, 0, 255, 1}),
                   Editor::Records({16, 8, 0, 255, 1})}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// 523 is a colon, 2 digits for each of 260 bytes (count, two address bytes, type, 255 data bytes,
// checksum) and CR LF: 1 + 520 + 2. This is the longest line a one-byte count allows.
TEST(Writer, A255ByteRecordIsOneLineOf523Bytes) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({255})), 1);
    const std::string saved = Saved(e);
    const std::size_t first = saved.find("\r\n") + 2;
    EXPECT_EQ(first, 523u);
    EXPECT_EQ(saved, Editor::Records({255}));
}

TEST(Writer, OnlyTheRecordsOfTheCurrentImageAreWritten) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(10, 16)), 1);
    ASSERT_EQ(e.Load(Editor::Records({1, 2, 3})), 1);
    // The table keeps its ten entries after the smaller load, which is the state under test: a
    // writer that walked the table instead of the view's record count would add seven records of
    // the previous image.
    ASSERT_EQ(e.doc.RecordTableSize(), 10);
    EXPECT_EQ(Saved(e), Editor::Records({1, 2, 3}));
}

TEST(Writer, AnEditChangesOnlyItsRecordsDataDigitsAndChecksum) {
    Editor e;
    const std::string original = Editor::UniformRecords(8, 16);
    ASSERT_EQ(e.Load(original), 1);
    // Record 3 starts at 3 * 16 because the records before it hold 16 bytes each. XOR with a value
    // that has bits in both halves changes both hex digits, whatever the byte was.
    e.view.m_pData[3 * 16 + 5] ^= 0x5A; // byte 5 of record 3, in place as the view edits
    const std::vector<std::string> before = Lines(original);
    const std::vector<std::string> after = Lines(Saved(e));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t line = 0; line < before.size(); ++line) {
        if (line != 3) {
            EXPECT_EQ(after[line], before[line]) << line;
            continue;
        }
        // Equal lengths come first, since the loop below indexes both lines by the same position.
        ASSERT_EQ(after[line].size(), before[line].size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < before[line].size(); ++i)
            if (after[line][i] != before[line][i]) changed.push_back(i);
        // Byte 5's digits at 9 + 2 * 5, the checksum's at 9 + 2 * 16.
        for (std::size_t i : changed)
            EXPECT_TRUE(i == 19 || i == 20 || i == 41 || i == 42) << i;
        EXPECT_FALSE(changed.empty());
    }
}

// Thirteen is the colon, eight header digits, two checksum digits and CR LF. The end record costs
// the same, hence n + 1. For counts 255, 255 and 3 that is 13 * 4 + 2 * 513 = 1078.
TEST(Writer, TheTextLengthIsThirteenPerRecordPlusTwoPerByte) {
    for (const auto& counts : std::vector<std::vector<int>>{{1}, {0, 1}, {255, 255, 3}, {16, 16}}) {
        Editor e;
        std::string text;
        std::size_t sum = 0;
        for (int c : counts) {
            const std::string one = Editor::Records({c});
            // Records closes its text with an end record. It is cut off here, so that the joined
            // text has just the one added at the load; an earlier one would end the image there.
            text += one.substr(0, one.size() - kEof.size());
            sum += static_cast<std::size_t>(c);
        }
        ASSERT_EQ(e.Load(text + kEof), 1);
        const std::size_t n = counts.size();
        EXPECT_EQ(HexTextLength(e.doc, static_cast<int>(n)), 13 * (n + 1) + 2 * sum);
        EXPECT_EQ(Saved(e).size(), 13 * (n + 1) + 2 * sum);
    }
}

TEST(Writer, TheLargestImagesAreSavedAndPrintedWhole) {
    // 64 KiB in 16-byte records (184333 bytes of text), and 65535 bytes in 255-byte records.
    for (const std::string& text :
         {Editor::UniformRecords(4096, 16), Editor::UniformRecords(257, 255)}) {
        Editor e;
        ASSERT_EQ(e.Load(text), 1);
        EXPECT_EQ(Saved(e), text);
        BuildHexText(&e.view);
        // No length is given, so the string stops at the first NUL. Equality therefore also shows
        // that the terminator directly follows the text.
        EXPECT_EQ(std::string(e.doc.TextBuffer(0)), text);
    }
    // 4096 records of 13 + 32 characters are 184320, and the end record adds 13.
    EXPECT_EQ(Editor::UniformRecords(4096, 16).size(), 184333u);
}

TEST(Writer, PrintingTextIsNotBuiltWithoutAnImage) {
    Editor e;
    BuildHexText(&e.view);
    EXPECT_EQ(e.doc.TextBufferSize(), 0u);

    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    ASSERT_EQ(e.Load(kEof), 0); // no data bytes: the view has no image
    e.view.ClearData();
    // A marker in the buffer shows whether BuildHexText touched it: without an image it has to
    // return before writing.
    std::memcpy(e.doc.TextBuffer(4), "keep", 4);
    BuildHexText(&e.view);
    EXPECT_EQ(std::string(e.doc.TextBuffer(0), 4), "keep");

    CtolvanView orphan; // a view without a document prints nothing
    unsigned char byte = 0;
    // The orphan gets data and a record count, so the missing document is the one thing left that
    // can stop the build. The null view after it must be accepted too.
    orphan.SetData(1, &byte);
    orphan.m_nRecCount = 1;
    BuildHexText(&orphan);
    BuildHexText(nullptr);
}

// The records belong to the view: a document without one writes no record.
TEST(Writer, ADocumentWithoutAViewWritesOnlyTheEndRecord) {
    testing_backend::ScopedTestServices services;
    CtolvanDoc doc;
    ASSERT_EQ(LoadHexText(doc, Editor::Records({4, 4})), 1);
    // Both records are in the document's table, so the bare end record below comes from the
    // missing view and not from a failed load.
    ASSERT_EQ(doc.RecordTableSize(), 2);
    TempDir dir;
    const fs::path out = dir / "out.hex";
    ASSERT_EQ(doc.WriteHexFile(out.c_str()), 1);
    EXPECT_EQ(ReadAll(out), kEof);
}

// Without a document, as the command-line tool saves: the editor's text, replacing the file
// whole; naming the attributes given up is optional.
TEST(Writer, RecordsSavedWithoutADocumentGetTheEditorsText) {
    const std::string text = Editor::Records({16, 0, 255, 3});
    // The first record has two bytes beyond its count and ends in a bare line feed; the expected
    // text has neither, so the saved lines are built from the parsed headers and image.
    const HexParse p = ParseHexText((":0201000012AB40AABB\n" + text).c_str());
    ASSERT_TRUE(p.Accepted());
    const std::string expected = ":0201000012AB40\r\n" + text;
    TempDir dir;
    const fs::path out = dir / "out.hex";
    // The old content is far longer than the new text, so a file overwritten without being cut
    // would still end in x.
    WriteAll(out, std::string(100000, 'x'));
    ASSERT_EQ(SaveHexRecords(out.c_str(), p.headers.data(), p.headers.size(), p.image.data()), 1);
    EXPECT_EQ(ReadAll(out), expected);
    // The list starts with an entry so that finding it empty afterwards shows that the call clears
    // it, not merely that it added nothing.
    std::vector<std::string> givenUp{"left from before"};
    ASSERT_EQ(SaveHexRecords((dir / "new.hex").c_str(), p.headers.data(), p.headers.size(),
                             p.image.data(), &givenUp),
              1);
    EXPECT_EQ(ReadAll(dir / "new.hex"), expected);
    EXPECT_TRUE(givenUp.empty());
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"new.hex", "out.hex"}));
}

TEST(Writer, WhatIsSavedReadsBackAsTheSameRecordsAndImage) {
    // A fixed seed gives the same rounds on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::string text;
        const int records = 1 + static_cast<int>(random() % 40);
        for (int r = 0; r < records; ++r) {
            const unsigned count = random() % 40;
            const unsigned address = random() & 0xFFFF;
            char buf[16];
            std::snprintf(buf, sizeof buf, ":%02x%04x00", count, address);
            text += buf;
            for (unsigned j = 0; j < count; ++j) {
                std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(random() & 0xFF));
                text += buf;
            }
            text += "00\n"; // checksums are not read
        }
        text += ":00000001FF";
        Editor first;
        // A text whose counts all came out 0 has no data bytes and Load does not return 1 for it,
        // so the round is skipped.
        if (first.Load(text) != 1) continue; // only empty records
        Editor second;
        ASSERT_EQ(second.Load(Saved(first)), 1);
        ASSERT_EQ(second.view.m_nRecCount, first.view.m_nRecCount);
        ASSERT_EQ(second.view.m_nDataLen, first.view.m_nDataLen);
        for (int i = 0; i < first.view.m_nRecCount; ++i) {
            const RecordHeader& a = first.doc.Header(i);
            const RecordHeader& b = second.doc.Header(i);
            // Compares just the first four bytes of each header; the data itself is compared after
            // the loop.
            EXPECT_EQ(std::memcmp(&a, &b, 4), 0) << i;
        }
        EXPECT_EQ(std::memcmp(first.view.m_pData, second.view.m_pData, first.view.m_nDataLen), 0);
    }
}

// ---- saving over real files ------------------------------------------------------------------

const std::string kOld = ":0201000012AB40\r\n" + kEof;          // what the target held before
// 64 records of 13 + 2 * 16 = 45 bytes, plus 13 for the end record.
const std::string kNewRecords = Editor::UniformRecords(64, 16); // 2893 bytes

// The editor holding kNewRecords, ready to save.
struct Saving : ::testing::Test {
    // A fatal failure in SetUp keeps the test body from running, so the tests below can rely on a
    // loaded image.
    void SetUp() override { ASSERT_EQ(e.Load(kNewRecords), 1); }
    Editor e;
    TempDir dir;
};

// Child results: 0 saved, 1 refused for lack of permission, 2 refused for another reason.
int SaveAsChild(Editor& e, const fs::path& target) {
    // Cleared first, so that an EACCES left from an earlier call cannot pass for the reason of
    // this refusal.
    errno = 0;
    if (e.doc.WriteHexFile(target.c_str())) return 0;
    return errno == EACCES ? 1 : 2;
}

struct PermissionCase {
    const char* name;
    unsigned dirMode;
    std::optional<unsigned> targetMode; // none: no file there yet
    bool saves;
};

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, ASaveThatIsNotAllowedLeavesTheOldFileWhole) {
    // Run as an ordinary user in a child: root would ignore the bits under test.
    const PermissionCase& c = GetParam();
    Editor e;
    ASSERT_EQ(e.Load(kNewRecords), 1);
    TempDir top;
    const fs::path dir = top / "d";
    fs::create_directory(dir);
    file_test::GiveToOrdinaryUser(dir);
    const fs::path target = dir / "image.hex";
    if (c.targetMode) {
        WriteAll(target, kOld);
        file_test::GiveToOrdinaryUser(target);
        fs::permissions(target, fs::perms(*c.targetMode));
    }
    // The folder's mode is set last: at 0555 an ordinary user could no longer create the target in
    // it.
    fs::permissions(dir, fs::perms(c.dirMode));

    const int result =
        file_test::InChild([&] { return SaveAsChild(e, target); }, file_test::AsOrdinaryUser());
    // Gives the owner write permission on the folder back, without which an ordinary user cannot
    // delete its entries.
    fs::permissions(dir, fs::perms(0755));
    EXPECT_EQ(result, c.saves ? 0 : 1);
    if (c.saves) {
        EXPECT_EQ(ReadAll(target), kNewRecords);
        // Replacing a file must carry its permission bits over to the new one; a file that did not
        // exist is expected with 0644.
        EXPECT_EQ(ModeOf(target), c.targetMode.value_or(0644));
    } else if (c.targetMode) {
        EXPECT_EQ(ReadAll(target), kOld);
        EXPECT_EQ(ModeOf(target), *c.targetMode);
    }
    // No temporary file is left behind.
    EXPECT_EQ(Entries(dir), (c.targetMode || c.saves ? std::vector<std::string>{"image.hex"}
                                                     : std::vector<std::string>{}));
}

// Replacing a file by renaming needs write permission on the folder, not on the target. A 0444
// target in a 0755 folder would therefore be replaced without complaint, so its refusal has to
// come from a check of the target itself.
INSTANTIATE_TEST_SUITE_P(
    Writer, Permissions,
    ::testing::Values(PermissionCase{"NewFileInAWritableFolder", 0755, std::nullopt, true},
                      PermissionCase{"ExistingFileKeepsItsBits", 0755, 0640, true},
                      PermissionCase{"ExistingPrivateFileStaysPrivate", 0755, 0600, true},
                      PermissionCase{"ReadOnlyTarget", 0755, 0444, false},
                      PermissionCase{"NoNewFileInAReadOnlyFolder", 0555, std::nullopt, false},
                      // Never written in place: no temporary file, no save.
                      PermissionCase{"WritableTargetInAReadOnlyFolder", 0555, 0644, false},
                      PermissionCase{"ReadOnlyTargetInAReadOnlyFolder", 0555, 0444, false}),
    [](const ::testing::TestParamInfo<PermissionCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(Saving, ASymbolicLinkIsFollowedAndStaysALink) {
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    WriteAll(dir / "b" / "real.hex", kOld);
    fs::permissions(dir / "b" / "real.hex", fs::perms(0640));
    // The link text is relative, so it resolves from the link's folder a and not from the working
    // directory.
    fs::create_symlink("../b/real.hex", dir / "a" / "link.hex");

    ASSERT_EQ(e.doc.WriteHexFile((dir / "a" / "link.hex").c_str()), 1);
    EXPECT_TRUE(fs::is_symlink(dir / "a" / "link.hex"));
    EXPECT_EQ(fs::read_symlink(dir / "a" / "link.hex"), "../b/real.hex");
    EXPECT_EQ(ReadAll(dir / "b" / "real.hex"), kNewRecords);
    EXPECT_EQ(ModeOf(dir / "b" / "real.hex"), 0640u);
    EXPECT_EQ(Entries(dir / "a"), std::vector<std::string>{"link.hex"});
    EXPECT_EQ(Entries(dir / "b"), std::vector<std::string>{"real.hex"});
}

TEST_F(Saving, ALinkToAMissingFileCreatesThatFile) {
    // The first link is absolute and the second relative to its own folder. Both must be followed
    // before the missing name new.hex is reached.
    fs::create_symlink(dir / "chain2.hex", dir / "chain1.hex");
    fs::create_symlink("new.hex", dir / "chain2.hex");
    ASSERT_EQ(e.doc.WriteHexFile((dir / "chain1.hex").c_str()), 1);
    EXPECT_EQ(ReadAll(dir / "new.hex"), kNewRecords);
    EXPECT_TRUE(fs::is_symlink(dir / "chain1.hex"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain2.hex"));
}

TEST_F(Saving, TargetsThatCannotBeFilesAreRefused) {
    fs::create_directory(dir / "folder.hex");
    // Two links that name each other never reach a file, which is what ELOOP reports.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    const std::vector<std::string> before = Entries(dir.path());
    const struct {
        fs::path path;
        int error;
    } cases[] = {
        {dir / "folder.hex", EISDIR},
        {dir / "missing" / "x.hex", ENOENT},
        {dir / "loop1", ELOOP},
        {"", ENOENT},
    };
    // Each refusal must also leave its own errno, and the folder's entries must be the same as
    // before, with no temporary file among them.
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_EQ(e.doc.WriteHexFile(c.path.c_str()), 0) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_TRUE(fs::is_empty(dir / "folder.hex"));
}

TEST_F(Saving, AWriteFailingPartWayLeavesTheOldFileWhole) {
    const fs::path target = dir / "image.hex";
    WriteAll(target, kOld);
    // The new text is 2893 bytes; the child may write files of at most 1024, and is ended by
    // SIGXFSZ unless the save keeps it from that.
    const int result = file_test::InChild(
        [&] {
            errno = 0;
            if (e.doc.WriteHexFile(target.c_str())) return 0;
            return errno == EFBIG ? 1 : 2;
        },
        file_test::WithFileSizeLimit(1024));
    // 1 means that the save itself returned failure with EFBIG, the error of a write past the
    // limit when the signal does not end the process.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadAll(target), kOld);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"image.hex"});
}

TEST_F(Saving, ASaveReplacesALongerFileCompletely) {
    const fs::path target = dir / "image.hex";
    WriteAll(target, std::string(100000, 'x'));
    ASSERT_EQ(e.doc.WriteHexFile(target.c_str()), 1);
    EXPECT_EQ(ReadAll(target), kNewRecords);
}

} // namespace
