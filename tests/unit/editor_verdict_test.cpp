// What info's last line rests on: the editor's verdict, found line by line as the stream reader
// hands the lines out, is what the editor's own reader says of the whole text, field by field
// (where, which character, which record, what type, how many bytes).
#include "doc/hex_parse.h"
#include "tools/editor_verdict.h"
#include "tools/hex_stream.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

tolvanhex::EditorVerdict::Result VerdictOf(const std::string& text) {
    tolvanhex::EditorVerdict verdict;
    const int fd = ::memfd_create("verdict", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    {
        tolvanhex::RecordReader reader(fd);
        tolvanhex::Line line;
        tolvanhex::Step step;
        while ((step = reader.Next(line)) == tolvanhex::Step::kLine)
            verdict.Note(line);
        EXPECT_EQ(step, tolvanhex::Step::kDone) << reader.GetFault().reason;
    }
    ::close(fd);
    return verdict.Verdict(text.size());
}

struct VerdictCase {
    const char* name;
    std::string text;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(EditorVerdict, IsWhatTheEditorsReaderSaysOfTheWholeText) {
    const VerdictCase& c = GetParam();
    const tolvanhex::EditorVerdict::Result v = VerdictOf(c.text);
    const HexParse whole = ParseHexText(c.text.c_str());
    ASSERT_TRUE(v.known);
    ASSERT_FALSE(v.tooLarge);
    const HexRejection& a = v.rejection;
    const HexRejection& b = whole.rejection;
    ASSERT_EQ(a.fault, b.fault);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.column, b.column);
    switch (a.fault) {
    case HexFault::kNone:
        EXPECT_EQ(v.empty, whole.image.empty());
        break;
    case HexFault::kBadCharacter:
        EXPECT_EQ(a.character, b.character);
        break;
    case HexFault::kAddressRecord:
    case HexFault::kBadType:
        EXPECT_EQ(a.record, b.record);
        EXPECT_EQ(a.type, b.type);
        break;
    case HexFault::kTooLarge:
        EXPECT_EQ(a.record, b.record);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.bytes, b.bytes);
        break;
    default:
        break;
    }
}

std::string ManyRecords(unsigned n) {
    std::string s;
    for (unsigned i = 0; i < n; ++i)
        s += tolvanhex_test::Record(16, (i * 16) & 0xFFFF, i);
    return s;
}

const std::string kData = ":0201000012AB40\r\n";
const std::string kEof = ":00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Tolvanhex, EditorVerdict,
    ::testing::Values(
        VerdictCase{"Opens", kData + kEof}, VerdictCase{"OpensEmpty", ":0000000000\r\n" + kEof},
        // A space or a tab on a blank line, before or after the records.
        VerdictCase{"TabOnTheFirstLine", "\t\r\n" + kData + kEof},
        VerdictCase{"SpacesAfterARecord", kData + "   \r\n" + kEof},
        VerdictCase{"TabAfterSpaces", kData + "  \t\n" + kEof},
        // The first refused record, after a blank line and a record kept.
        VerdictCase{"LinearAddressOnTheThirdLine", kData + "\r\n:020000040800F2\r\n" + kEof},
        VerdictCase{"StartSegmentAddress", kData + ":0400000312345678E5\r\n" + kEof},
        VerdictCase{"PastTheImage", ManyRecords(4097) + kEof},
        // The text after an end record that is not the marker, scanned by the editor.
        VerdictCase{"LetterAfterAnEndRecord", kData + ":00FFFF0101\r\n\r\nnotes\r\n" + kEof},
        VerdictCase{"SpaceAfterAnEndRecord", kData + ":00FFFF0101\r\n :00000001FF\r\n"},
        VerdictCase{"NoMarkerAfterAnEndRecord", kData + ":00FFFF0101\r\nno marker\r\n"},
        VerdictCase{"MarkerAfterAnEndRecord", kData + ":00FFFF0101\r\n" + kEof}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
