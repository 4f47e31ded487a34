#include "editor_fixture.h"
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

namespace {

const std::string kNotFound = "文件转换失败(未找到\":00000001\"记录)!";
const std::string kBadChar = "文件转换失败(错误的字符)!";
const std::string kCode1 = "文件转换失败(错误的记录 code:1)!";
const std::string kCode2 = "文件转换失败(错误的记录 code:2)!";
const std::string kCode3 = "文件转换失败(错误的记录 code:3)!";
const std::string k64k = "文件转换失败(目前程序不支持大于64k文件)!";
const std::string kNoMemory = "文件转换失败(文件太大，内存不足)!";

// A result of 0 or more counts the data bytes stored; -1 is a failure, which may come without a
// message.
struct ReaderCase {
    const char* name;
    std::string text;
    int result;
    std::string message; // empty: no message
};

class ReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderCases, GivesTheResultAndTheMessage) {
    const ReaderCase& c = GetParam();
    Editor e;
    EXPECT_EQ(e.Convert(c.text), c.result);
    if (c.message.empty()) {
        EXPECT_TRUE(e.services.messageBoxes.texts.empty());
    } else {
        ASSERT_EQ(e.services.messageBoxes.texts.size(), 1u);
        EXPECT_EQ(e.services.messageBoxes.texts[0], c.message);
        EXPECT_EQ(e.services.messageBoxes.captions[0], "tolvan");
    }
}

const std::string kEof = ":00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reader, ReaderCases,
    ::testing::Values(
        ReaderCase{"OneRecord", ":0201000012AB40\r\n" + kEof, 2, ""},
        ReaderCase{"LowerCaseDigits", ":0201000012ab40\r\n" + kEof, 2, ""},
        ReaderCase{"WrongChecksumIgnored", ":0201000012AB00\r\n" + kEof, 2, ""},
        ReaderCase{"NoChecksumAccepted", ":0201000012AB\r\n" + kEof, 2, ""},
        ReaderCase{"OnlyEndRecord", kEof, 0, ""},
        ReaderCase{"OnlyEmptyRecords", ":0000000000\r\n:00001000F0\r\n" + kEof, 0, ""},
        ReaderCase{"LineBreaksBetweenAnyPairs", ":02\n0100\r\r0012\nAB40\n" + kEof, 2, ""},
        ReaderCase{"NoLineBreaksAtAll", ":0201000012AB40" + kEof, 2, ""},
        ReaderCase{"EndMarkerEndsTheText", ":0201000012AB40\r\n:00000001", 2, ""},
        ReaderCase{"RecordsAfterEndMarkerIgnored", ":0201000012AB40\r\n" + kEof + "garbage", 2, ""},
        ReaderCase{"EmptyText", "", -1, kNotFound},
        ReaderCase{"EndRecordWithOtherAddress", ":00FFFF0101\r\n", -1, kNotFound},
        ReaderCase{"OtherEndRecordBeforeEndMarker", ":00FFFF0101\r\n" + kEof, -1, kCode3},
        ReaderCase{"NulBeforeEndMarker", std::string(":0201000012AB40\r\n\0", 18) + kEof, -1,
                   kNotFound},
        ReaderCase{"Space", ":02010000 12AB40\r\n" + kEof, -1, kBadChar},
        ReaderCase{"Tab", "\t:0201000012AB40\r\n" + kEof, -1, kBadChar},
        ReaderCase{"NonHexDigit", ":0201000012AG40\r\n" + kEof, -1, kBadChar},
        ReaderCase{"SingleDigitBeforeLineBreak", ":0\r\n" + kEof, -1, kBadChar},
        ReaderCase{"PairRunsIntoEndMarker", ":0201000012AB4" + kEof, -1, kBadChar},
        ReaderCase{"PairBeforeFirstColonIsSilent", "12:0201000012AB40\r\n" + kEof, -1, ""},
        ReaderCase{"TooShortRecord", ":02010000\r\n" + kEof, -1, kCode1},
        ReaderCase{"EmptyRecord", ":\r\n" + kEof, -1, kCode1},
        ReaderCase{"CountBeyondBytes", ":04000000AABB\r\n" + kEof, -1, kCode2},
        ReaderCase{"ExtendedLinearAddress", ":020000040000FA\r\n" + kEof, -1, k64k},
        ReaderCase{"ExtendedSegmentAddress", ":020000021000EC\r\n" + kEof, -1, k64k},
        ReaderCase{"StartSegmentAddress", ":0400000300000000F9\r\n" + kEof, -1, kCode3},
        ReaderCase{"StartLinearAddress", ":0400000500000000F7\r\n" + kEof, -1, kCode3},
        // Within one record: length, then type, then count.
        ReaderCase{"LengthBeforeType", ":01000004\r\n" + kEof, -1, kCode1},
        ReaderCase{"TypeBeforeCount", ":FF000004AA\r\n" + kEof, -1, k64k},
        ReaderCase{"FirstFailingRecordDecides",
                   ":0201000012AB40\r\n:020000\r\n:FF000003AA\r\n" + kEof, -1, kCode1},
        ReaderCase{"ExactlyMaximumImage", Editor::UniformRecords(4096, 16), 65536, ""},
        ReaderCase{"BeyondMaximumImage", Editor::UniformRecords(4097, 16), -1, k64k}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(Reader, StoresHeadersAndConcatenatesDataInFileOrder) {
    Editor e;
    // The checksum 40 is not stored, so CD comes right after AB, and the addresses 0100 and 0000
    // neither move nor sort the bytes.
    ASSERT_EQ(e.Convert(":0201000012AB40\r\n:01000000CD32\r\n" + kEof), 3);
    EXPECT_EQ(e.view.m_nRecCount, 2);
    ASSERT_EQ(e.doc.RecordTableSize(), 2);
    const RecordHeader& h0 = e.doc.Header(0);
    EXPECT_EQ((std::array<int, 4>{h0.count, h0.addrHigh, h0.addrLow, h0.type}),
              (std::array<int, 4>{2, 1, 0, 0}));
    EXPECT_EQ(e.doc.Header(1).addrHigh, 0);
    EXPECT_EQ(e.doc.m_pScratch[0], 0x12);
    EXPECT_EQ(e.doc.m_pScratch[1], 0xAB);
    EXPECT_EQ(e.doc.m_pScratch[2], 0xCD);
    EXPECT_EQ(e.doc.m_pScratch[3], 0xFF); // the rest of the scratch buffer is 0xFF
}

// Every conversion fills the first 65535 bytes of the scratch buffer with 0xFF before its data,
// after an image that filled the whole buffer too; the last byte keeps what it held.
TEST(Reader, EachConversionFillsTheScratchBufferAfresh) {
    Editor e;
    ASSERT_EQ(e.Convert(hex_text::SplitImage(65536, 16)), 65536);
    const unsigned char last = e.doc.m_pScratch[65535];
    ASSERT_NE(last, 0xFF);
    ASSERT_EQ(e.Convert(Editor::Records({4})), 4);
    EXPECT_EQ(e.doc.m_pScratch[3], 3);
    for (std::uint32_t i = 4; i < 65535; ++i)
        ASSERT_EQ(e.doc.m_pScratch[i], 0xFF) << i;
    EXPECT_EQ(e.doc.m_pScratch[65535], last);
}

TEST(Reader, FailedRecordLeavesEarlierRecordsAndTheCount) {
    Editor e;
    EXPECT_EQ(e.Convert(":0201000012AB40\r\n:0400000300000000F9\r\n" + kEof), -1);
    // The record that fails, of type 03, is counted too, so after a failure this is not the number
    // of usable records.
    EXPECT_EQ(e.view.m_nRecCount, 2);
    EXPECT_EQ(e.doc.Header(0).count, 2);
    EXPECT_EQ(e.doc.m_pScratch[0], 0x12);
}

TEST(Reader, ScanFailureChangesNothing) {
    Editor e;
    ASSERT_EQ(e.Convert(Editor::Records({4, 4})), 8);
    // The space fails the scan before any record is stored; otherwise the single record here would
    // make the count 1.
    EXPECT_EQ(e.Convert(":02 01\r\n" + kEof), -1);
    EXPECT_EQ(e.view.m_nRecCount, 2);
    EXPECT_EQ(e.doc.m_pScratch[7], 7);
}

TEST(RecordTable, NeverShrinksAcrossLoads) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::UniformRecords(10, 16)), 1);
    ASSERT_EQ(e.Load(Editor::Records({1, 2, 3})), 1);
    // The table keeps the size of its largest load, so index 3 still yields a header while index
    // 10 throws. Code walking the records must stop at m_nRecCount.
    EXPECT_EQ(e.doc.RecordTableSize(), 10);
    EXPECT_EQ(e.view.m_nRecCount, 3);
    EXPECT_EQ(e.doc.Header(2).count, 3);
    EXPECT_EQ(e.doc.Header(3).count, 16); // an entry of the earlier file
    EXPECT_THROW(e.doc.Header(10), CInvalidArgException);
}

// Entries the table holds but no load stored read as headers of zeros: those after a failing
// record, and those of a table emptied and grown again.
TEST(RecordTable, EntriesNeverStoredReadAsZeroHeaders) {
    const auto fields = [](const RecordHeader& h) {
        return std::array<int, 4>{h.count, h.addrHigh, h.addrLow, h.type};
    };
    const std::array<int, 4> zeros{0, 0, 0, 0};
    Editor e;
    EXPECT_EQ(e.Convert(":0201000012AB40\r\n:0400000300000000F9\r\n:01123400AA\r\n" + kEof), -1);
    ASSERT_EQ(e.doc.RecordTableSize(), 3);
    EXPECT_EQ(fields(e.doc.Header(0)), (std::array<int, 4>{2, 1, 0, 0}));
    EXPECT_EQ(fields(e.doc.Header(1)), zeros);
    EXPECT_EQ(fields(e.doc.Header(2)), zeros);

    RecordTable t;
    const RecordHeader h[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    t.GrowTo(2);
    t.Store(h, 2);
    t.RemoveAll();
    EXPECT_EQ(t.GetSize(), 0);
    EXPECT_THROW(t.GetAt(0), CInvalidArgException);
    t.GrowTo(3);
    for (std::ptrdiff_t i = 0; i < 3; ++i)
        EXPECT_EQ(fields(t.GetAt(i)), zeros) << i;
    t.Store(h + 1, 1);
    EXPECT_EQ(fields(t.GetAt(0)), (std::array<int, 4>{4, 5, 6, 0}));
    EXPECT_EQ(fields(t.GetAt(1)), zeros);
}

TEST(HexPair, DecodesEitherCaseAndRefusesOthers) {
    unsigned char b = 0x5A;
    EXPECT_EQ(HexPairToByte("7f", &b), 1);
    EXPECT_EQ(b, 0x7F);
    EXPECT_EQ(HexPairToByte("Fa", &b), 1);
    EXPECT_EQ(b, 0xFA);
    // The literal "\0" holds two NULs, its own and the terminator, so two characters can be read
    // from it.
    for (const char* bad : {"G0", "0G", " 1", "1:", "\0"}) {
        b = 0x5A;
        EXPECT_EQ(HexPairToByte(bad, &b), 0) << bad;
        EXPECT_EQ(b, 0x5A);
    }
}

TEST(Document, StartsWithAnEmptyTableAndAnFFScratchBuffer) {
    Editor e;
    EXPECT_EQ(e.doc.RecordTableSize(), 0);
    EXPECT_EQ(e.view.m_nRecCount, 0);
    EXPECT_EQ(e.doc.m_nBufSize, 1048576u);
    for (std::uint32_t i = 0; i < kScratchSize; ++i)
        ASSERT_EQ(e.doc.m_pScratch[i], 0xFF) << i;
}

TEST(LoadHexFile, AttachesTheImageToTheView) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({16, 8, 16})), 1);
    EXPECT_EQ(e.doc.m_nDataLen, 40);
    EXPECT_EQ(e.view.m_pData, e.doc.m_pData);
    EXPECT_EQ(e.view.m_nDataLen, 40u);
    EXPECT_EQ(e.view.m_nTotalRows, 3u);
    EXPECT_EQ(e.doc.m_pData[39], 39);
}

TEST(LoadHexFile, GrowsTheBufferForALargeFileAndKeepsIt) {
    Editor e;
    // The filler follows the end record, so it only makes the file longer than the initial 1 MiB
    // buffer, which grows to the text plus two bytes.
    std::string text = Editor::Records({4}) + std::string(1048576, 'x');
    ASSERT_EQ(e.Load(text), 1);
    EXPECT_EQ(e.doc.m_nBufSize, text.size() + 2);
    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    EXPECT_EQ(e.doc.m_nBufSize, text.size() + 2);
}

// The text of a file ends where the file ends, whatever an earlier, longer file left in the
// buffer after it: here the end record of the file before.
TEST(LoadHexFile, AShorterFileIsReadOnlyToItsOwnEnd) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    EXPECT_EQ(e.Load(":0400"), 0);
    ASSERT_EQ(e.services.messageBoxes.texts.size(), 1u);
    EXPECT_EQ(e.services.messageBoxes.texts[0], kNotFound);
}

TEST(LoadHexFile, MissingFileRaisesTheFileExceptionAndChangesNothing) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    EXPECT_THROW(e.doc.LoadHexFile("/nonexistent/x.hex"), CFileException);
    EXPECT_EQ(e.view.m_nDataLen, 4u);
    EXPECT_EQ(e.doc.m_pData[3], 3);
}

} // namespace

namespace {

// Files far larger than any image: the reader stops at the end marker and keeps its memory
// bounded, whatever follows the marker.
TEST(LoadHexFile, ReadsAHugeFileOnlyUpToItsEndMarker) {
    Editor e;
    std::string text = Editor::Records({16, 16});
    text += std::string(40u << 20, 'j'); // a junk tail after the end record
    ASSERT_EQ(e.Load(text), 1);
    EXPECT_EQ(e.view.m_nDataLen, 32u);
    EXPECT_LE(e.doc.m_nBufSize, 16u << 20);
}

TEST(LoadHexFile, FindsAnEndMarkerAcrossTheSeamOfTwoReads) {
    Editor e;
    std::string text = Editor::Records({4});
    const std::string eof = ":00000001FF\r\n";
    text.resize(text.size() - eof.size());
    // Line breaks between records are skipped, so they can serve as padding. The marker is split
    // into ":000" before 1 MiB and "00001" after it; a search confined to either side would miss
    // it.
    text +=
        std::string((1u << 20) - 4 - text.size(), '\n'); // the marker starts 4 bytes before 1 MiB
    text += eof + std::string(20u << 20, 'j');
    ASSERT_EQ(e.Load(text), 1);
    EXPECT_EQ(e.view.m_nDataLen, 4u);
}

// At the edges of what is read whole (16 MiB with the two bytes beyond the text) and of what a
// longer file is read for (16 MiB less one byte, from its first byte on).
struct LongFileCase {
    const char* name;
    std::string (*text)();
    int result;
    std::string message; // empty: no message
};

constexpr std::size_t kMiB16 = 16u << 20;

std::string EndMarkerEndingAtTheLastByteRead() {
    std::string text = Editor::Records({4});
    text.resize(text.size() - kEof.size());
    text += std::string(kMiB16 - 1 - 9 - text.size(), '\n');
    return text + kEof + std::string(4096, 'j');
}

class LongFiles : public ::testing::TestWithParam<LongFileCase> {};

TEST_P(LongFiles, AreReadAsFarAsTheyMustBe) {
    const LongFileCase& c = GetParam();
    Editor e;
    EXPECT_EQ(e.Load(c.text()), c.result);
    if (c.message.empty()) {
        EXPECT_TRUE(e.services.messageBoxes.texts.empty());
    } else {
        ASSERT_EQ(e.services.messageBoxes.texts.size(), 1u);
        EXPECT_EQ(e.services.messageBoxes.texts[0], c.message);
    }
    EXPECT_EQ(e.view.m_nDataLen, c.result ? 4u : 0u);
    EXPECT_LE(e.doc.m_nBufSize, kMiB16);
}

INSTANTIATE_TEST_SUITE_P(
    LoadHexFile, LongFiles,
    ::testing::Values(
        LongFileCase{"LongestReadWholeHasNoEndRecord", [] { return std::string(kMiB16 - 2, 'j'); },
                     0, kNotFound},
        LongFileCase{"OneByteLongerIsTooLarge", [] { return std::string(kMiB16 - 1, 'j'); }, 0,
                     k64k},
        LongFileCase{"EndMarkerEndingAtTheLastByteRead", EndMarkerEndingAtTheLastByteRead, 1, ""},
        LongFileCase{"EndMarkerAtTheFirstByte", [] { return kEof + std::string(kMiB16, 'j'); }, 0,
                     ""},
        LongFileCase{"NulAtTheFirstByte",
                     [] { return std::string(1, '\0') + std::string(kMiB16, 'j'); }, 0, kNotFound}),
    [](const ::testing::TestParamInfo<LongFileCase>& info) {
        return std::string(info.param.name);
    });

TEST(LoadHexFile, RefusesTensOfMegabytesOfRecordsBeforeTheEndMarker) {
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({4})), 1);
    std::string text;
    const std::string empty = ":0000000000\r\n";
    text.reserve((20u << 20) + 16);
    // Each record has 13 characters and no data, so 1613194 of them pass 20 MiB with an image of 0
    // bytes: the length of the text is refused.
    while (text.size() < (20u << 20))
        text += empty;
    text += ":00000001FF\r\n";
    EXPECT_EQ(e.Load(text), 0);
    ASSERT_EQ(e.services.messageBoxes.texts.size(), 1u);
    EXPECT_EQ(e.services.messageBoxes.texts[0], "文件转换失败(目前程序不支持大于64k文件)!");
    // Unlike a missing file, a refused one detaches the image loaded before.
    EXPECT_EQ(e.view.m_pData, nullptr);
    EXPECT_LE(e.doc.m_nBufSize, 16u << 20);
}

} // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC sets this macro under -fsanitize=address, Clang answers through __has_feature. That check
// has its own #if because a preprocessor without __has_feature could not parse it.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The process's address space in bytes, as the kernel counts it against RLIMIT_AS.
long long AddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Without a VmSize line the result is -1024, and the caller takes a negative value as unknown.
    long long kb = -1;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kb;
            break;
        }
    }
    return kb * 1024;
}

// One record, then colons up to 16 MiB in all: every colon a record of no bytes, the input
// that costs the reader most per byte read. Loaded for real in a child whose address space may
// grow by no more than 128 MB, it is refused with its message, not with a failed allocation.
TEST(LoadHexFile, SixteenMebibytesOfColonsAreRefusedWithinBoundedMemory) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves its shadow beyond any address-space limit";
    const std::string head = ":0400000001020304F2\r\n";
    const std::string tail = ":00000001FF\r\n";
    // Two bytes short of 16 MiB: with the two the buffer adds to the text, this just fits the 16
    // MiB bound.
    const std::string path = Editor::TempFile(
        head + std::string((16u << 20) - 2 - head.size() - tail.size(), ':') + tail);
    Editor e;
    const int r = file_test::InChild([&] {
        // Set inside the child, so the test process itself stays unlimited. The message boxes are
        // examined here too, because what the child records does not reach the parent. Result 2
        // means the limit could not be set.
        const long long limit = AddressSpace() + (128ll << 20);
        const rlimit as{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (AddressSpace() < 0 || ::setrlimit(RLIMIT_AS, &as) != 0) return 2;
        const int loaded = e.doc.LoadHexFile(path.c_str());
        const auto& texts = e.services.messageBoxes.texts;
        return loaded == 0 && texts == std::vector<std::string>{kCode1} ? 0 : 1;
    });
    std::filesystem::remove(path);
    EXPECT_EQ(r, 0) << "1: refused otherwise, 123: an allocation failed";
}

// In a child: limits its address space to what it holds now and 4 MB more, takes all it may
// still allocate in blocks of 64 KiB, then gives back blocks of them. What earlier tests freed
// is still mapped, and an allocation meant to fail could otherwise be served from it. False
// when the limit cannot be set.
bool LeaveOnlyBlocksOfMemory(std::vector<void*>& held, int blocks) {
    held.reserve(1u << 16);
    const long long limit = AddressSpace() + (4ll << 20);
    const rlimit as{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (AddressSpace() < 0 || ::setrlimit(RLIMIT_AS, &as) != 0) return false;
    while (held.size() < held.capacity()) {
        void* const block = std::malloc(64u << 10);
        if (!block) break;
        held.push_back(block);
    }
    for (int i = 0; i < blocks && !held.empty(); ++i) {
        std::free(held.back());
        held.pop_back();
    }
    return true;
}

// A file longer than the memory left is refused with the program's own message, and the image
// shown before is let go.
TEST(LoadHexFile, AFileLongerThanTheMemoryLeftIsRefusedWithItsMessage) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves its shadow beyond any address-space limit";
    const std::string path = Editor::TempFile(Editor::Records({4}) + std::string(12u << 20, 'j'));
    Editor e;
    ASSERT_EQ(e.Load(Editor::Records({8})), 1);
    const int r = file_test::InChild([&] {
        std::vector<void*> held;
        if (!LeaveOnlyBlocksOfMemory(held, 32)) return 2; // 2 MiB for the small allocations
        const int loaded = e.doc.LoadHexFile(path.c_str());
        const auto& texts = e.services.messageBoxes.texts;
        return loaded == 0 && texts == std::vector<std::string>{kNoMemory} &&
                       e.view.m_pData == nullptr
                   ? 0
                   : 1;
    });
    std::filesystem::remove(path);
    EXPECT_EQ(r, 0) << "1: not refused with the out-of-memory message, 123: an exception";
}

// A document whose file buffer could not be had when it was made still saves its empty image,
// and gets a buffer from the first file it loads.
TEST(Document, WithoutItsFirstBufferSavesTheEmptyImageAndLoadsLater) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves its shadow beyond any address-space limit";
    file_test::TempDir dir;
    const std::filesystem::path out = dir / "out.hex";
    const std::string path = Editor::TempFile(Editor::Records({4}));
    const int r = file_test::InChild([&] {
        std::vector<void*> held;
        if (!LeaveOnlyBlocksOfMemory(held, 8)) return 2; // 512 KiB: less than the buffer
        Editor e;
        if (e.doc.m_pData) return 3;
        if (e.doc.WriteHexFile(out.c_str()) != 1 || file_test::ReadAll(out) != kEof) return 1;
        if (e.doc.LoadHexFile(path.c_str()) != 1 || e.view.m_nDataLen != 4) return 4;
        return 0;
    });
    std::filesystem::remove(path);
    if (r == 3) GTEST_SKIP() << "the document's first buffer was allocated all the same";
    EXPECT_EQ(r, 0) << "1: the empty image was not saved, 4: no load after, 123: an exception";
}

} // namespace
