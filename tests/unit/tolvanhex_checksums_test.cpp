// The checksums of computed patches: each gives its standard's check value (the checksum of
// "123456789"), the same value however its bytes are fed, and the value other programs give on
// the same bytes (python's zlib and crcmod, srec_cat).
#include "file_test_support.h"
#include "tolvanhex_test_support.h"
#include "tools/checksums.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using tolvanhex::Checksum;
using tolvanhex::ChecksumKind;

const std::string kNine = "123456789";

const unsigned char* U(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::uint32_t Of(ChecksumKind kind, const std::string& bytes) {
    Checksum c(kind);
    c.Update(U(bytes), bytes.size());
    return c.Value();
}

struct CheckValue {
    const char* name;
    std::uint32_t check; // of "123456789"
    unsigned width;
};

class ChecksumOf : public ::testing::TestWithParam<CheckValue> {};

TEST_P(ChecksumOf, NineDigitsIsTheStandardsCheckValueInEitherByteOrder) {
    const tolvanhex::ChecksumInfo* info = tolvanhex::FindChecksum(GetParam().name);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->width, GetParam().width);
    Checksum c(info->kind);
    c.Update(U(kNine), kNine.size());
    EXPECT_EQ(c.Value(), GetParam().check);
    const auto le = c.Bytes(false);
    const auto be = c.Bytes(true);
    for (unsigned i = 0; i < info->width; ++i) {
        EXPECT_EQ(le[i], (GetParam().check >> (8 * i)) & 0xFF) << "byte " << i;
        EXPECT_EQ(be[info->width - 1 - i], le[i]) << "byte " << i;
    }
}

// The sums of '1' to '9': 0x1DD.
INSTANTIATE_TEST_SUITE_P(
    Standards, ChecksumOf,
    ::testing::Values(CheckValue{"crc32", 0xCBF43926, 4}, CheckValue{"crc32c", 0xE3069283, 4},
                      CheckValue{"crc16ccitt", 0x29B1, 2}, CheckValue{"crc16xmodem", 0x31C3, 2},
                      CheckValue{"crc16modbus", 0x4B37, 2}, CheckValue{"sum8", 0xDD, 1},
                      CheckValue{"sum8neg", 0x23, 1}, CheckValue{"sum16", 0x01DD, 2},
                      CheckValue{"sum16neg", 0xFE23, 2}, CheckValue{"sum32", 0x1DD, 4},
                      CheckValue{"sum32neg", 0xFFFFFE23, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checksums, EveryOneIsNamedAndEachNameFindsItsOwn) {
    for (const tolvanhex::ChecksumInfo& c : tolvanhex::Checksums()) {
        const tolvanhex::ChecksumInfo* found = tolvanhex::FindChecksum(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
        EXPECT_EQ(Checksum(c.kind).Width(), c.width) << c.name;
    }
    EXPECT_EQ(tolvanhex::FindChecksum("crc32be"), nullptr); // the suffix is the value's to read
    EXPECT_EQ(tolvanhex::FindChecksum("crc"), nullptr);
}

// Fed in two pieces at every split, in single bytes, or with a run of one byte as Fill: the
// eight-byte steps and the byte-by-byte tail must give what one call gives.
TEST(Checksums, AnyWayOfFeedingTheBytesGivesOneValue) {
    const std::string data = tolvanhex_test::RandomBytes(67, 1) + std::string(5000, '\xA5') +
                             tolvanhex_test::RandomBytes(13, 2);
    for (const tolvanhex::ChecksumInfo& info : tolvanhex::Checksums()) {
        const std::uint32_t whole = Of(info.kind, data);
        for (std::size_t split = 0; split <= 67; ++split) {
            Checksum c(info.kind);
            c.Update(U(data), split);
            c.Update(U(data) + split, data.size() - split);
            ASSERT_EQ(c.Value(), whole) << info.name << " split at " << split;
        }
        Checksum bytewise(info.kind);
        for (std::size_t i = 0; i < data.size(); ++i)
            bytewise.Update(U(data) + i, 1);
        EXPECT_EQ(bytewise.Value(), whole) << info.name;
        Checksum filled(info.kind);
        filled.Update(U(data), 67);
        filled.Fill(0xA5, 5000);
        filled.Update(U(data) + 5067, 13);
        EXPECT_EQ(filled.Value(), whole) << info.name;
        // A run that ends one byte into a further block, or is that one byte.
        for (const std::size_t run : {std::size_t{1}, std::size_t{4097}}) {
            Checksum c(info.kind);
            c.Fill(0x5A, run);
            EXPECT_EQ(c.Value(), Of(info.kind, std::string(run, '\x5A')))
                << info.name << " filled with " << run;
        }
    }
}

// Sums wrap at their width: 0x1000001 bytes of FF.
TEST(Checksums, SumsWrapAtTheirWidthAndFillCountsEveryByte) {
    const std::uint64_t n = 0x1000001;
    const std::uint64_t total = n * 0xFF; // 0xFF000000FF
    struct Case {
        ChecksumKind kind;
        std::uint32_t value;
    };
    for (const Case c : {Case{ChecksumKind::kSum8, total & 0xFF},
                         Case{ChecksumKind::kSum8Neg, (0x100 - (total & 0xFF)) & 0xFF},
                         Case{ChecksumKind::kSum16, total & 0xFFFF},
                         Case{ChecksumKind::kSum16Neg, (0x10000 - (total & 0xFFFF)) & 0xFFFF},
                         Case{ChecksumKind::kSum32, static_cast<std::uint32_t>(total)},
                         Case{ChecksumKind::kSum32Neg, static_cast<std::uint32_t>(0 - total)}}) {
        Checksum filled(c.kind);
        filled.Fill(0xFF, n);
        EXPECT_EQ(filled.Value(), c.value) << static_cast<int>(c.kind);
    }
    Checksum empty(ChecksumKind::kSum8Neg);
    EXPECT_EQ(empty.Value(), 0u);
}

// The same bytes given to python's zlib.crc32 and crcmod's predefined CRCs: lengths around the
// eight-byte steps and a long one, with a run of zeros and of FF in it.
TEST(Checksums, AgreeWithPythonsZlibAndCrcmod) {
    const std::string python = "/usr/bin/python3";
    if (::access(python.c_str(), X_OK) != 0) GTEST_SKIP() << python << " is missing";
    const file_test::RunResult probe = file_test::Run({python, "-c", "import crcmod.predefined"});
    if (probe.status != 0) GTEST_SKIP() << "python3-crcmod is missing: " << probe.err;

    file_test::TempDir dir;
    std::vector<std::string> samples;
    for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 255, 4099})
        samples.push_back(tolvanhex_test::RandomBytes(n, static_cast<unsigned>(n) + 7));
    samples.push_back(tolvanhex_test::RandomBytes(100000, 3) + std::string(70000, '\0') +
                      std::string(3000, '\xFF'));
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        paths.push_back((dir / ("s" + std::to_string(i))).string());
        file_test::WriteAll(paths.back(), samples[i]);
    }
    const char* script = R"(import sys, zlib, crcmod.predefined as p
funs = [lambda d: zlib.crc32(d)] + [p.mkPredefinedCrcFun(n) for n in
        ('crc-32c', 'crc-ccitt-false', 'xmodem', 'modbus')]
for path in sys.argv[1:]:
    d = open(path, 'rb').read()
    print(' '.join('%x' % f(d) for f in funs))
)";
    std::vector<std::string> args{python, "-c", script};
    args.insert(args.end(), paths.begin(), paths.end());
    const file_test::RunResult r = file_test::Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    const ChecksumKind kinds[] = {ChecksumKind::kCrc32, ChecksumKind::kCrc32c,
                                  ChecksumKind::kCrc16CcittFalse, ChecksumKind::kCrc16Xmodem,
                                  ChecksumKind::kCrc16Modbus};
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (ChecksumKind kind : kinds) {
            std::uint32_t theirs = 0;
            ASSERT_TRUE(out >> std::hex >> theirs) << r.out;
            EXPECT_EQ(Of(kind, samples[i]), theirs)
                << "sample of " << samples[i].size() << " bytes, kind " << static_cast<int>(kind);
        }
}

} // namespace
