// The reader as a function of the text alone: what it keeps, and where and why it refuses.
// The document's side of it (messages, the record table, the view's count) is in
// hex_reader_test.cpp.
#include "doc/hex_digits.h"
#include "doc/hex_parse.h"
#include "file_test_support.h"
#include "tests/support/hex_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Feeds texts to ParseHexText and checks the HexParse it fills: the rejection, the record headers,
// the image and, when asked for, each record's source. The Refusals table runs every faulty text
// through both decoders, and later tests cover accepted texts, checksums, reuse of one result and
// agreement between the decoders. A text needs its end record to test anything else, because
// without one the reader reports just that. The last test checks the digit functions on their own.
const std::string kEof = ":00000001FF\r\n";

struct RefusalCase {
    const char* name;
    std::string text;
    HexFault fault;
    // Lines and columns count from 1; both are 0 when the end record is absent, as there is no
    // place to point to. For a fault in a record they give the place of its colon.
    std::uint32_t line;
    std::uint32_t column;
    // Counts from 0, and is -1 when the fault does not belong to a record.
    std::ptrdiff_t record;
    unsigned char character; // the scan's faults
    unsigned char type;      // kAddressRecord, kBadType
    unsigned char count;     // kMissingData, kTooLarge
    // What was found: all the bytes of a short record (:02010000 has 4), the data bytes present
    // when some are missing (AABB gives 2 of 4), or the image size already reached when the next
    // record would not fit.
    std::size_t bytes;       // kShortRecord, kMissingData, kTooLarge
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhichFaultAndWhere) {
    const RefusalCase& c = GetParam();
    // Both decoders must report the same fault at the same place, so one expected row serves for
    // both.
    for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
        const HexParse p = ParseHexText(c.text.c_str(), {false, decoder});
        const HexRejection& r = p.rejection;
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(p.Length(), -1);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.record, c.record);
        // A scan fault discards even good records that stand before it, as in
        // SpaceOnTheSecondLine, whose first record is sound. A fault in a record keeps what came
        // earlier.
        if (r.InScan()) {
            EXPECT_EQ(r.character, c.character);
            // Nothing of the records counts after a fault of the scan.
            EXPECT_EQ(p.records, 0u);
            EXPECT_TRUE(p.headers.empty());
            EXPECT_TRUE(p.image.empty());
        } else {
            // A record's fault points at its opening colon and not at the byte that failed; the
            // table's character is not compared in this branch.
            EXPECT_EQ(r.character, ':');
            EXPECT_EQ(c.text[r.offset], ':');
        }
        // Compared for every case, so the table holds 0 where a fault does not set them.
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.bytes, c.bytes);
    }
}

using F = HexFault;

// 65536 bytes in 4096 records of 16, then the given records and the end record.
std::string FullImageThen(const std::string& records) {
    const std::string full = hex_text::Records(hex_text::Uniform(4096, 16), hex_text::Sequential);
    return full.substr(0, full.size() - kEof.size()) + records + kEof;
}

INSTANTIATE_TEST_SUITE_P(
    HexParse, Refusals,
    ::testing::Values(
        RefusalCase{"NoEndRecord", ":0201000012AB40\r\n", F::kNoEndRecord, 0, 0, -1, 0, 0, 0, 0},
        RefusalCase{"BadCharacterWithoutEndRecordIsNoEndRecord", ":02 01\r\n", F::kNoEndRecord, 0,
                    0, -1, 0, 0, 0, 0},
        RefusalCase{"SpaceOnTheSecondLine", ":0100000011EE\r\n:02010000 12AB40\r\n" + kEof,
                    F::kBadCharacter, 2, 10, -1, ' ', 0, 0, 0},
        RefusalCase{"BadFirstHalf", ":02010000G1\r\n" + kEof, F::kBadCharacter, 1, 10, -1, 'G', 0,
                    0, 0},
        RefusalCase{"BadSecondHalf", ":0201000012AG40\r\n" + kEof, F::kBadCharacter, 1, 13, -1, 'G',
                    0, 0, 0},
        RefusalCase{"DigitBeforeLineBreak", ":0\r\n" + kEof, F::kBadCharacter, 1, 3, -1, '\r', 0, 0,
                    0},
        // The line end that cuts the pair is the wrong character, still on the line it ends.
        RefusalCase{"DigitBeforeLineFeed", ":0\n" + kEof, F::kBadCharacter, 1, 3, -1, '\n', 0, 0,
                    0},
        RefusalCase{"DigitBeforeLoneCarriageReturn", ":0\r" + kEof, F::kBadCharacter, 1, 3, -1,
                    '\r', 0, 0, 0},
        RefusalCase{"DigitBeforeTheFirstColonAndALineFeed", "\r\n0\n" + kEof, F::kBadCharacter, 2,
                    2, -1, '\n', 0, 0, 0},
        RefusalCase{"PairRunsIntoEndMarker", ":0201000012AB4" + kEof, F::kBadCharacter, 1, 15, -1,
                    ':', 0, 0, 0},
        RefusalCase{"TabBeforeTheFirstColon", "\t" + kEof, F::kBadCharacter, 1, 1, -1, '\t', 0, 0,
                    0},
        // Before the first ':' only two digits make a pair: a digit then another character is
        // a wrong character, the second one.
        RefusalCase{"DigitAndLetterBeforeTheFirstColon", "0G" + kEof, F::kBadCharacter, 1, 2, -1,
                    'G', 0, 0, 0},
        RefusalCase{"LetterAndDigitBeforeTheFirstColon", "G0" + kEof, F::kBadCharacter, 1, 1, -1,
                    'G', 0, 0, 0},
        // Lines end at LF, CR LF or a lone CR.
        RefusalCase{"LinesCountedAcrossEveryEnding", "\n\r\r\n\r:0\t" + kEof, F::kBadCharacter, 5,
                    3, -1, '\t', 0, 0, 0},
        RefusalCase{"PairBeforeTheFirstColon", "\r\n12" + kEof, F::kPairBeforeColon, 2, 1, -1, '1',
                    0, 0, 0},
        RefusalCase{"ShortRecord", ":0201000012AB40\r\n:02010000\r\n" + kEof, F::kShortRecord, 2, 1,
                    1, 0, 0, 0, 4},
        RefusalCase{"EmptyRecord", ":\r\n" + kEof, F::kShortRecord, 1, 1, 0, 0, 0, 0, 0},
        RefusalCase{"ExtendedLinearAddress", ":020000040000FA\r\n" + kEof, F::kAddressRecord, 1, 1,
                    0, 0, 4, 0, 0},
        RefusalCase{"ExtendedSegmentAddress", ":020000021000EC\r\n" + kEof, F::kAddressRecord, 1, 1,
                    0, 0, 2, 0, 0},
        RefusalCase{"StartSegmentAddress", ":0400000300000000F9\r\n" + kEof, F::kBadType, 1, 1, 0,
                    0, 3, 0, 0},
        RefusalCase{"MissingData", ":04000000AABB\r\n" + kEof, F::kMissingData, 1, 1, 0, 0, 0, 4,
                    2},
        RefusalCase{"BadCharacterBeatsFailingRecords",
                    ":0201000012AB40\r\n\r\n  :020000\r\n:FF000003AA\r\n" + kEof, F::kBadCharacter,
                    3, 1, -1, ' ', 0, 0, 0},
        RefusalCase{"FirstOfTwoFailingRecords", ":0201000012AB40\n:020000\n:FF000003AA\n" + kEof,
                    F::kShortRecord, 2, 1, 1, 0, 0, 0, 3},
        RefusalCase{"BeyondMaximumImage",
                    hex_text::Records(hex_text::Uniform(4097, 16), hex_text::Sequential),
                    F::kTooLarge, 4097, 1, 4096, 0, 0, 16, 65536},
        // Holding its data but no checksum, the record is whole: the image is what is too large.
        RefusalCase{"BeyondMaximumImageWithoutAChecksum", FullImageThen(":0100000011\r\n"),
                    F::kTooLarge, 4097, 1, 4096, 0, 0, 1, 65536}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(HexParse, EachFaultHasTheReadersMessageExceptThePairBeforeTheFirstColon) {
    const std::vector<std::pair<HexFault, const char*>> messages = {
        {F::kNoEndRecord, "文件转换失败(未找到\":00000001\"记录)!"},
        {F::kBadCharacter, "文件转换失败(错误的字符)!"},
        {F::kShortRecord, "文件转换失败(错误的记录 code:1)!"},
        {F::kMissingData, "文件转换失败(错误的记录 code:2)!"},
        {F::kBadType, "文件转换失败(错误的记录 code:3)!"},
        {F::kAddressRecord, "文件转换失败(目前程序不支持大于64k文件)!"},
        {F::kTooLarge, "文件转换失败(目前程序不支持大于64k文件)!"},
    };
    for (const auto& [fault, text] : messages)
        EXPECT_STREQ(HexFaultMessage(fault), text) << text;
    // Null means there is no text to show. It is returned for a refusal as well as for no fault,
    // so it cannot be used to tell whether a text was accepted.
    EXPECT_EQ(HexFaultMessage(F::kPairBeforeColon), nullptr);
    EXPECT_EQ(HexFaultMessage(F::kNone), nullptr);
}

TEST(HexParse, KeepsTheRecordsBeforeTheFirstFailingOneAndCountsThemAll) {
    const HexParse p = ParseHexText(
        (":0201000012AB40\r\n:01000000CD32\r\n:00000300\r\n:0000000000\r\n" + kEof).c_str());
    EXPECT_EQ(p.rejection.fault, F::kShortRecord);
    EXPECT_EQ(p.rejection.record, 2);
    // All four are counted, including the short one and the one after it, while headers and image
    // stop at the two good records before the fault.
    EXPECT_EQ(p.records, 4u);
    ASSERT_EQ(p.headers.size(), 2u);
    EXPECT_EQ(p.headers[0].addrHigh, 0x01);
    EXPECT_EQ(p.headers[1].count, 1);
    EXPECT_EQ(p.image, (std::vector<unsigned char>{0x12, 0xAB, 0xCD}));
}

TEST(HexParse, AcceptedTextGivesImageHeadersAndLength) {
    // The default options, and the plain decoder without sources.
    for (const HexParseOptions options :
         {HexParseOptions{}, HexParseOptions{false, HexDecoder::kPlain}}) {
        const HexParse p =
            ParseHexText((":02010000126b40\n:0012340000\n:01000000CD\n" + kEof).c_str(), options);
        ASSERT_TRUE(p.Accepted());
        EXPECT_EQ(p.Length(), 3);
        EXPECT_EQ(p.records, 3u);
        ASSERT_EQ(p.headers.size(), 3u);
        EXPECT_EQ(p.headers[1].addrHigh, 0x12);
        EXPECT_EQ(p.headers[1].addrLow, 0x34);
        EXPECT_EQ(p.image, (std::vector<unsigned char>{0x12, 0x6B, 0xCD}));
        EXPECT_TRUE(p.sources.empty()); // not asked for
    }
}

TEST(HexParse, SourcesGiveEachRecordsLineAndStoredChecksum) {
    // CR LF, a blank line, two records on one line, a lone CR, a record with no byte after its
    // data, and one with two.
    const std::string text =
        ":0201000012AB40\r\n\r\n:0100000011EE:0100000022DD\r:0100000033\n:010000004499AA\n" + kEof;
    const HexParse p = ParseHexText(text.c_str(), {true, HexDecoder::kFast});
    ASSERT_TRUE(p.Accepted());
    ASSERT_EQ(p.sources.size(), 5u);
    const std::vector<std::uint32_t> lines = {1, 3, 3, 4, 5};
    // The fourth record ends with its data and so has no checksum at all, which differs from
    // holding 00. The fifth has two bytes after its data, and the first of them, 99, is taken.
    const std::vector<std::optional<std::uint8_t>> sums = {0x40, 0xEE, 0xDD, std::nullopt, 0x99};
    // The checksum each record's header and data call for, beside the one it holds.
    const std::vector<std::uint8_t> right = {0x40, 0xEE, 0xDD, 0xCC, 0xBB};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.sources[i].line, lines[i]) << i;
        EXPECT_EQ(p.sources[i].checksum, sums[i]) << i;
        EXPECT_EQ(p.sources[i].computed, right[i]) << i;
    }
    // A record of 255 data bytes keeps its checksum too, past a run of block decodes.
    const std::string big = hex_text::Records({255}, hex_text::Sequential);
    const HexParse q = ParseHexText(big.c_str(), {true, HexDecoder::kFast});
    ASSERT_EQ(q.sources.size(), 1u);
    // Starts with the count byte; address and type are 0 and add nothing. Adding 0 to 254 gives
    // 32640, or 7F80 in hex, so the checksum is 100-80 = 80.
    unsigned sum = 255;
    for (unsigned j = 0; j < 255; ++j)
        sum += j;
    // The cast turns 0x100 into 0 when the low byte of the sum is 0.
    EXPECT_EQ(q.sources[0].checksum, static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    EXPECT_EQ(q.sources[0].computed, *q.sources[0].checksum);
}

// Records of every length from 1 to 255 bytes: a record's data is copied into the image one way
// for the common lengths and another for the rest, and every byte must land either way.
TEST(HexParse, TheImageHoldsEveryByteOfRecordsOfEveryLength) {
    std::vector<int> counts;
    for (int c = 1; c <= 255; ++c)
        counts.push_back(c);
    const auto byteOf = [](unsigned address, unsigned j) { return address * 3 + j * 7 + 1; };
    const std::string text = hex_text::Records(counts, byteOf);
    std::vector<unsigned char> expected;
    unsigned address = 0;
    for (const int c : counts) {
        for (int j = 0; j < c; ++j)
            expected.push_back(static_cast<unsigned char>(byteOf(address, j)));
        address += static_cast<unsigned>(c);
    }
    for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
        const HexParse p = ParseHexText(text.c_str(), {false, decoder});
        ASSERT_TRUE(p.Accepted());
        EXPECT_EQ(p.image, expected);
    }
}

// A record of 255 data bytes is 260 bytes with its header and checksum, every one of them kept.
// A line break may cut it before any of its pairs, so that a run of pairs ends at each place
// of it in turn; the record before it, of another checksum, shows a checksum left unwritten.
TEST(HexParse, AFullRecordKeepsItsChecksumWhereverALineBreakCutsIt) {
    const auto byteOf = [](unsigned address, unsigned j) {
        return address + j * 7u + (address ? 1 : 0);
    };
    const std::string two = hex_text::Records({255, 255}, byteOf);
    const std::size_t line = 1 + 2 * 260; // without its CR LF
    const std::string first = two.substr(0, line + 2);
    const std::string second = two.substr(line + 2, line);
    const auto checksum = [](const std::string& l) {
        return static_cast<std::uint8_t>(std::stoi(l.substr(l.size() - 2), nullptr, 16));
    };
    const std::uint8_t sum = checksum(second);
    ASSERT_NE(checksum(first.substr(0, line)), sum);
    std::vector<unsigned char> image;
    for (unsigned j = 0; j < 510; ++j)
        image.push_back(static_cast<unsigned char>(j < 255 ? byteOf(0, j) : byteOf(255, j - 255)));
    for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
        for (std::size_t pairs = 1; pairs < 260; ++pairs) {
            std::string cut = second;
            cut.insert(1 + 2 * pairs, "\r\n");
            const HexParse p = ParseHexText((first + cut + "\r\n" + kEof).c_str(), {true, decoder});
            ASSERT_TRUE(p.Accepted()) << pairs;
            ASSERT_EQ(p.sources.size(), 2u);
            EXPECT_EQ(p.sources[1].checksum, sum) << "cut after " << pairs << " pairs";
            EXPECT_EQ(p.sources[1].computed, sum) << pairs;
            EXPECT_EQ(p.image, image) << pairs;
        }
    }
}

// Bytes beyond a record's count are counted, never kept, however many there are and however
// they are laid out: in lines too short for a block decode they come one pair at a time.
TEST(HexParse, BytesBeyondTheCountAreIgnoredInLinesOfAnyLength) {
    for (const std::size_t digits : {2, 6, 14, 16, 30}) {
        std::string text = ":0400000011223344AA"; // data, then the checksum byte
        for (int line = 0; line < 300; ++line)
            text += "\n" + std::string(digits, line % 2 ? '5' : 'c');
        text += "\r\n" + kEof;
        for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
            const HexParse p = ParseHexText(text.c_str(), {true, decoder});
            ASSERT_TRUE(p.Accepted()) << digits;
            EXPECT_EQ(p.image, (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44})) << digits;
            ASSERT_EQ(p.sources.size(), 1u);
            EXPECT_EQ(p.sources[0].checksum, 0xAA) << digits;
        }
    }
}

// The text ends at its NUL, and nothing after it is read. Each text is laid out so that its NUL
// is the last byte before a page that cannot be read, in a child, which a read past the NUL
// ends; the endings put a run of pairs at every distance from the NUL.
TEST(HexParse, NothingAfterTheEndingNulIsRead) {
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_GT(page, 0);
    void* const map = ::mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char* const guard = static_cast<char*>(map) + page;
    ASSERT_EQ(::mprotect(guard, static_cast<std::size_t>(page), PROT_NONE), 0);
    std::vector<std::string> texts;
    for (std::size_t run = 0; run <= 20; ++run) {
        const std::string head = ":0100000011EE\n" + std::string(run, '7');
        texts.push_back(head); // no end record
        for (std::size_t after = 0; after <= 20; ++after)
            texts.push_back(head + ":00000001" + std::string(after, 'F'));
    }
    const int r = file_test::InChild([&] {
        for (const std::string& text : texts) {
            char* const at = guard - text.size() - 1;
            std::memcpy(at, text.c_str(), text.size() + 1);
            for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
                const HexParse p = ParseHexText(at, {true, decoder});
                const HexParse q = ParseHexText(text.c_str(), {true, decoder});
                if (p.rejection.fault != q.rejection.fault || p.image != q.image) return 1;
            }
        }
        return 0;
    });
    ::munmap(map, static_cast<std::size_t>(2 * page));
    EXPECT_EQ(r, 0) << "-1: a read past the NUL ended the child";
}

// The characters next to the digit ranges, and those that fold onto them, each put at every
// place of a record whose pairs run in full sixteen-character blocks: a block decoder whose
// range ends by one would read the character as a digit and load the record.
TEST(HexParse, EveryCharacterBesideTheDigitRangesIsAWrongCharacterInABlock) {
    const std::string good = ":10000000" + std::string(32, '5') + "F0\r\n";
    const unsigned char neighbours[] = {'/',  ':',  '@',  'G',  '`',  'g',         'H',
                                        'h',  'P',  'p',  0x10, 0x21, 0x40 | 0x80, 0xB0,
                                        0xB9, 0xC1, 0xC6, 0xE1, 0xE6};
    for (const HexDecoder decoder : {HexDecoder::kFast, HexDecoder::kPlain}) {
        ASSERT_EQ(ParseHexText((good + kEof).c_str(), {false, decoder}).Length(), 16);
        for (const unsigned char c : neighbours) {
            // Every place of the header and data, the first two blocks whole.
            for (std::size_t at = 1; at < 41; ++at) {
                std::string text = good + kEof;
                text[at] = static_cast<char>(c);
                const HexParse p = ParseHexText(text.c_str(), {false, decoder});
                const std::string where = "character " + std::to_string(c) + " at " +
                                          std::to_string(at) +
                                          (decoder == HexDecoder::kFast ? ", fast" : ", plain");
                EXPECT_EQ(p.Length(), -1) << where;
                EXPECT_EQ(p.rejection.fault, F::kBadCharacter) << where;
                EXPECT_STREQ(HexFaultMessage(p.rejection.fault), "文件转换失败(错误的字符)!")
                    << where;
                // A ':' starts a record of its own: the pairs then come out odd and the
                // fault is found further on.
                if (c == ':') continue;
                EXPECT_EQ(p.rejection.column, at + 1) << where;
                EXPECT_EQ(p.rejection.character, c) << where;
            }
        }
    }
}

TEST(HexParse, ReadingAgainReplacesEverything) {
    HexParse p;
    // This form fills an existing result. The 48 bytes and three records left by it are what the
    // next two calls must clear away.
    ParseHexText(hex_text::Records({16, 16, 16}, hex_text::Sequential).c_str(), p, {true});
    // The space after :02 is a fault of the scan, so even the good record before it leaves no
    // trace.
    ParseHexText((":0100000011\r\n:02 \r\n" + kEof).c_str(), p, {true});
    EXPECT_EQ(p.rejection.fault, F::kBadCharacter);
    EXPECT_TRUE(p.headers.empty() && p.image.empty() && p.sources.empty());
    ParseHexText((":0100000011\r\n" + kEof).c_str(), p, {true});
    ASSERT_TRUE(p.Accepted());
    EXPECT_EQ(p.headers.size(), 1u);
    EXPECT_EQ(p.sources.size(), 1u);
    EXPECT_EQ(p.image, std::vector<unsigned char>{0x11});
}

// Texts that lead both decoders through every way a run of pairs can end: at a block edge,
// inside a block, on a line break within a record, at records longer than what is kept.
std::vector<std::string> DecoderTexts() {
    std::vector<std::string> texts;
    // The counts lie on and around 8, 16 and 32, and 4 * count + 3 bytes leave a partial record at
    // the end: for 16, 67 bytes make four full records and one of 3. A count of 0 becomes 1, so a
    // record never has size 0.
    for (const int count : {0, 1, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 128, 255})
        texts.push_back(hex_text::SplitImage(4 * count + 3, count ? count : 1));
    texts.push_back(hex_text::SplitImage(65536, 16));
    // Declares 16 bytes of data, but 600 digits give 300, far more than the data and a checksum.
    texts.push_back(":10000000" + std::string(600, 'a') + "\r\n" + kEof); // extra bytes
    // 508 digits are 254 bytes where FF asks for 255.
    texts.push_back(":FF000000" + std::string(508, '7') + "\n" + kEof);   // one short
    // The sixteen digits make eight whole pairs; the 0 after them then meets the line break as its
    // second half.
    texts.push_back(":04000000" + std::string(16, 'F') + "0\n11" + kEof); // pair over LF
    texts.push_back(":04000000" + std::string(15, 'F') + "G" + kEof);     // bad in a block
    texts.push_back(":0400000011223344" + std::string(30, '5') + "\t" + kEof);
    return texts;
}

// The results are compared with each other and not with written-out values, so a text can be added
// to DecoderTexts without working out its outcome.
TEST(HexParse, PlainAndFastDecodersGiveTheSameOutcome) {
    for (const std::string& text : DecoderTexts()) {
        const HexParse fast = ParseHexText(text.c_str(), {true, HexDecoder::kFast});
        const HexParse plain = ParseHexText(text.c_str(), {true, HexDecoder::kPlain});
        EXPECT_EQ(fast.image, plain.image) << text.substr(0, 40);
        EXPECT_EQ(fast.records, plain.records) << text.substr(0, 40);
        // Must stop the test on a mismatch, because the loop below indexes both results by the
        // first one's size.
        ASSERT_EQ(fast.headers.size(), plain.headers.size()) << text.substr(0, 40);
        for (std::size_t i = 0; i < fast.headers.size(); ++i) {
            EXPECT_EQ(fast.headers[i].count, plain.headers[i].count);
            EXPECT_EQ(fast.headers[i].addrLow, plain.headers[i].addrLow);
            EXPECT_EQ(fast.sources[i].checksum, plain.sources[i].checksum);
        }
        EXPECT_EQ(fast.rejection.fault, plain.rejection.fault);
        // The same fault is not enough; both decoders must also stop at the same character after
        // the same number of bytes.
        EXPECT_EQ(fast.rejection.offset, plain.rejection.offset);
        EXPECT_EQ(fast.rejection.bytes, plain.rejection.bytes);
    }
}

} // namespace

namespace {

TEST(HexDigits, EveryByteRoundTripsAndOnlyTwentyTwoCharactersAreDigits) {
    for (int b = 0; b < 256; ++b) {
        char pair[2];
        hex_digits::PutPair(pair, static_cast<unsigned char>(b));
        // Written pairs use upper case only, although reading takes both cases.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(pair[0])) || std::isdigit(pair[0]));
        unsigned char back = 0;
        ASSERT_EQ(HexPairToByte(pair, &back), 1);
        EXPECT_EQ(back, b);
    }
    int digits = 0;
    for (unsigned c = 0; c < 256; ++c)
        digits += hex_digits::Value(c) >= 0;
    // Ten decimal digits and six letters in each of two cases: 10 + 6 + 6.
    EXPECT_EQ(digits, 22);
    EXPECT_EQ(hex_digits::Value('f'), 15);
    EXPECT_EQ(hex_digits::Value('F'), 15);
    // A typed character beyond one byte is no digit, whatever its low byte reads as.
    EXPECT_EQ(hex_digits::Value(0x130), -1);
    // The low byte, 0x41, is the letter A, so cutting the value down to a byte before the lookup
    // would wrongly give 10.
    EXPECT_EQ(hex_digits::Value(0x10041), -1);
    // Covers the count, address and type but not the checksum that follows.
    EXPECT_EQ(hex_digits::kEndMarker, ":00000001");
}

} // namespace
