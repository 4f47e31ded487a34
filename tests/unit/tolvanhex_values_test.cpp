// What a patch writes after its '=': every value type at its bounds and just past them, and
// the files file: reads or refuses.
#include "file_test_support.h"
#include "tools/values.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using tolvanhex::ParseValue;
using tolvanhex::Value;
using tolvanhex::ValueError;

// Building from a range converts each value to a byte without the narrowing check braces would
// make, so a number above 255 in a table would be cut silently: 0x1FF would become 0xFF.
std::vector<unsigned char> B(std::initializer_list<unsigned> bytes) {
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

struct Good {
    const char* text;
    std::vector<unsigned char> bytes;
};

class ValueThatFits : public ::testing::TestWithParam<Good> {};

// An empty `why` is how ParseValue reports success. A value written out in full leaves `computed`
// unset and has its bytes ready at once, unlike the checksums further down.
TEST_P(ValueThatFits, GivesItsBytesInItsOrder) {
    Value v;
    const ValueError e = ParseValue(GetParam().text, v);
    ASSERT_EQ(e.why, "") << GetParam().text;
    EXPECT_FALSE(v.computed);
    EXPECT_EQ(v.bytes, GetParam().bytes) << GetParam().text;
}

// Each numeric type is tried at or near its ends and in both byte orders: 1042 is 0x412, so u32le
// gives 12 04 00 00. Leading zeros neither make a number octal nor too long (000255 is 255), and a
// number may start with 0x or 0X, while plain hexadecimal bytes may not, as the refusals below
// show.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ValueThatFits,
    ::testing::Values(
        Good{"00", B({0})}, Good{"deadBEEF", B({0xDE, 0xAD, 0xBE, 0xEF})}, Good{"u8:0", B({0})},
        Good{"u8:255", B({0xFF})}, Good{"u8:0xff", B({0xFF})}, Good{"u8:000255", B({0xFF})},
        Good{"u16le:65535", B({0xFF, 0xFF})}, Good{"u16le:0x1234", B({0x34, 0x12})},
        Good{"u16be:0x1234", B({0x12, 0x34})}, Good{"u16be:0", B({0, 0})},
        Good{"u32le:1042", B({0x12, 0x04, 0, 0})},
        Good{"u32le:4294967295", B({0xFF, 0xFF, 0xFF, 0xFF})},
        Good{"u32be:0x0800FC00", B({0x08, 0x00, 0xFC, 0x00})},
        Good{"u64le:18446744073709551615", B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        Good{"u64le:0x0102030405060708", B({8, 7, 6, 5, 4, 3, 2, 1})},
        Good{"u64be:0x0102030405060708", B({1, 2, 3, 4, 5, 6, 7, 8})},
        Good{"u64be:0XFFFFFFFFFFFFFFFF", B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        Good{"ascii:SN-1", B({'S', 'N', '-', '1'})},
        // Everything after the first colon is the text, colons, '=' and spaces included.
        Good{"ascii:a:b= c", B({'a', ':', 'b', '=', ' ', 'c'})}));

struct Bad {
    const char* text;
    const char* says; // a part of the message
};

class ValueRefused : public ::testing::TestWithParam<Bad> {};

// `err` 0 marks a mistake in the argument itself; the file: tests further down expect a system
// error number there when a path cannot be used.
TEST_P(ValueRefused, AsAUsageErrorSayingWhy) {
    Value v;
    const ValueError e = ParseValue(GetParam().text, v);
    EXPECT_EQ(e.err, 0) << GetParam().text;
    EXPECT_NE(e.why.find(GetParam().says), std::string::npos)
        << GetParam().text << " gave: " << e.why;
}

// Positions count from 1 and, for ascii:, from the character after the colon, in bytes. The 64-bit
// overflows need a check before the arithmetic wraps: 18446744073709551616 would come out as 0 and
// 99999999999999999999 as 7766279631452241919, both of which look as if they fit. fill=012 is
// refused for its three digits, though its value would fit a byte. The literal after \x7F is split
// because the escape would otherwise take the 4 as another of its digits.
INSTANTIATE_TEST_SUITE_P(
    PastTheBounds, ValueRefused,
    ::testing::Values(
        Bad{"", "no bytes"}, Bad{"ABC", "odd count"}, Bad{"0x12", "no 0x prefix"},
        Bad{"0x", "no 0x prefix"}, Bad{"0X12", "no 0x prefix"},
        // The first character is looked at as well as the rest; a character is shown as
        // itself from '!' to '~', by its code alone outside them.
        Bad{"G0", "'G' (0x47) at position 1 of \"G0\" is not a hexadecimal digit"},
        Bad{"12!4", "'!' (0x21) at position 3 of \"12!4\" is not a hexadecimal digit"},
        Bad{"12~4", "'~' (0x7E) at position 3 of \"12~4\" is not a hexadecimal digit"},
        Bad{"12\x7F"
            "4",
            "character 0x7F at position 3 of"},
        Bad{"12\n4", "character 0x0A at position 3 of"},
        Bad{"u8:256", "does not fit: the most is 255 (0xFF)"}, Bad{"u8:0x100", "does not fit"},
        Bad{"u8:", "no u8 value"}, Bad{"u8:0x", "no digits after 0x"},
        Bad{"u8:-1", "is not a number"}, Bad{"u8:+1", "is not a number"},
        Bad{"u8:1 ", "is not a number"}, Bad{"u16le:65536", "the most is 65535 (0xFFFF)"},
        Bad{"u16be:0x10000", "does not fit"}, Bad{"u32le:4294967296", "does not fit"},
        Bad{"u32be:0x100000000", "does not fit"}, Bad{"u64le:18446744073709551616", "does not fit"},
        Bad{"u64be:0x10000000000000000", "does not fit"},
        Bad{"u64le:99999999999999999999", "does not fit"},
        Bad{"u24le:1", "unknown value type \"u24le\""}, Bad{"U8:1", "unknown value type"},
        Bad{"ascii:", "no text"}, Bad{"ascii:caf\xC3\xA9", "byte 0xC3 at position 4 is not ASCII"},
        Bad{"ascii:\xE9", "byte 0xE9 at position 1 is not ASCII"},
        Bad{"ascii:A\x80", "byte 0x80 at position 2 is not ASCII"}, Bad{"file:", "no path"},
        Bad{"crc32:", "range START-END"}, Bad{"crc32:0x100", "range START-END"},
        Bad{"crc32:0x10-0x0F", "ends before it starts"}, Bad{"crc32:0-0x100000000", "does not fit"},
        Bad{"crc32:-5", "no range's start"}, Bad{"crc32:0-", "no range's end"},
        Bad{"crc32:0-9,fill=", "fill= takes one byte"},
        Bad{"crc32:0-9,fill=100", "fill= takes one byte"},
        Bad{"crc32:0-9,fill=G", "fill= takes one byte"}, Bad{"crc32:0-9,pad=FF", "only ,fill=XX"},
        Bad{"crc32:0-9,fill=AG", "fill= takes one byte"},
        Bad{"crc32:0-9,fill=012", "fill= takes one byte"},
        Bad{"crc32:0-9,fill=0x", "fill= takes one byte"},
        Bad{"crc32:0-9,fill=0x123", "fill= takes one byte"},
        // Only "be" or "le" may follow a checksum's name.
        Bad{"crc32ab:0-9", "unknown value type \"crc32ab\""},
        Bad{"sum8be:0-9", "unknown value type"}, Bad{"crc33:0-9", "unknown value type"}));

// What a checksum value must be parsed into. `first` and `last` are the ends as written; since
// `last` belongs to the range, 0-0xFFFFFFFF covers the whole 32-bit space and still fits, and 0-0
// is one byte.
struct Computed {
    const char* text;
    const char* checksum;
    bool bigEndian;
    std::uint32_t first;
    std::uint32_t last;
    int fill; // -1: none
};

class ComputedValue : public ::testing::TestWithParam<Computed> {};

TEST_P(ComputedValue, NamesItsChecksumRangeOrderAndFill) {
    const Computed& c = GetParam();
    Value v;
    ASSERT_EQ(ParseValue(c.text, v).why, "") << c.text;
    // Stops the test here, since the lines below look inside `computed`.
    ASSERT_TRUE(v.computed) << c.text;
    EXPECT_EQ(v.computed->checksum->name, c.checksum);
    EXPECT_EQ(v.computed->bigEndian, c.bigEndian);
    EXPECT_EQ(v.computed->first, c.first);
    EXPECT_EQ(v.computed->last, c.last);
    // -1 lies outside a byte's range, so a missing fill cannot be taken for fill=0. The conversion
    // to int also makes a failure print a number and not a character.
    EXPECT_EQ(v.computed->fill ? int{*v.computed->fill} : -1, c.fill);
    // Parsing describes the checksum without working it out, so there are no bytes yet.
    EXPECT_TRUE(v.bytes.empty());
}

// The name is stored without its byte-order ending: crc32 and crc32le both give "crc32" in
// little-endian order, and crc32be gives the same name with bigEndian set. A fill may have one
// digit or two, with or without 0x, so A is 0x0A and 0X5 is 0x05.
INSTANTIATE_TEST_SUITE_P(
    Forms, ComputedValue,
    ::testing::Values(
        Computed{"crc32:0x08000000-0x0800FFFB", "crc32", false, 0x08000000, 0x0800FFFB, -1},
        Computed{"crc32le:0-0", "crc32", false, 0, 0, -1},
        Computed{"crc32be:16-31,fill=ff", "crc32", true, 16, 31, 0xFF},
        Computed{"crc16xmodembe:0-0xFFFFFFFF,fill=0x0", "crc16xmodem", true, 0, 0xFFFFFFFF, 0},
        Computed{"sum8neg:0x100-0x1FF,fill=A", "sum8neg", false, 0x100, 0x1FF, 0x0A},
        Computed{"crc32c:1-2", "crc32c", false, 1, 2, -1},
        Computed{"sum8:0-1,fill=A5", "sum8", false, 0, 1, 0xA5},
        Computed{"sum8:0-1,fill=A0", "sum8", false, 0, 1, 0xA0},
        Computed{"sum8:0-1,fill=0X5", "sum8", false, 0, 1, 0x05},
        Computed{"sum16be:0-1,fill=0x5a", "sum16", true, 0, 1, 0x5A}));

// file: reads a regular file or a pipe whole; anything else, a missing file and an empty one
// are refused before a byte is patched.
TEST(FileValue, ReadsARegularFileAndAPipeAndRefusesTheRest) {
    file_test::TempDir dir;
    // The explicit length keeps the leading zero byte, at which a plain C string would end. With
    // 70004 bytes the key is longer than the 64 KiB a Linux pipe holds by default, so reading the
    // FIFO once is not enough to get it whole.
    const std::string key = std::string("\x00\x01\xFE\xFF", 4) + std::string(70000, 'k');
    file_test::WriteAll(dir / "key.bin", key);
    Value v;
    ASSERT_EQ(ParseValue("file:" + (dir / "key.bin").string(), v).why, "");
    EXPECT_EQ(std::string(v.bytes.begin(), v.bytes.end()), key);

    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to write waits for a reader, so doing both on this thread would hang.
    std::thread writer([&] { file_test::WriteAll(fifo, key); });
    const ValueError piped = ParseValue("file:" + fifo, v);
    // Joined before the ASSERT, which may return from the test: destroying a thread that is still
    // joinable ends the program. `v` still held the file's bytes, so the comparison below also
    // shows that they are replaced and not added to.
    writer.join();
    ASSERT_EQ(piped.why, "");
    EXPECT_EQ(std::string(v.bytes.begin(), v.bytes.end()), key);

    file_test::WriteAll(dir / "empty", "");
    const ValueError empty = ParseValue("file:" + (dir / "empty").string(), v);
    EXPECT_NE(empty.why.find("holds no bytes"), std::string::npos) << empty.why;

    const ValueError missing = ParseValue("file:" + (dir / "nothing").string(), v);
    EXPECT_EQ(missing.err, ENOENT);
    EXPECT_NE(missing.why.find("No such file"), std::string::npos) << missing.why;

    const ValueError folder = ParseValue("file:" + dir.path().string(), v);
    EXPECT_NE(folder.err, 0);
    EXPECT_NE(folder.why.find("a directory"), std::string::npos) << folder.why;

    const std::string socketPath = (dir / "socket").string();
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly shorter, so that a zero from the cleared structure remains after the copied path
    // and ends it.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), addr.sun_path);
    // bind() is what creates the socket's entry in the folder; nothing has to listen on it for the
    // path to be a socket.
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    const ValueError sock = ParseValue("file:" + socketPath, v);
    ::close(s);
    EXPECT_NE(sock.err, 0);
    EXPECT_NE(sock.why.find("a socket"), std::string::npos) << sock.why;
}

TEST(FileValue, AFileLongerThanTheLimitIsRefusedNotCut) {
    file_test::TempDir dir;
    const auto big = dir / "big.bin";
    file_test::WriteAll(big, "");
    // One byte past the limit first, then the limit itself: together they fix the bound as the
    // longest length still accepted.
    std::filesystem::resize_file(big, tolvanhex::kMaxFileValue + 1); // sparse: costs no disk
    Value v;
    const ValueError e = ParseValue("file:" + big.string(), v);
    EXPECT_EQ(e.err, EFBIG);
    EXPECT_NE(e.why.find("longer than 256 MiB"), std::string::npos) << e.why;
    std::filesystem::resize_file(big, tolvanhex::kMaxFileValue);
    ASSERT_EQ(ParseValue("file:" + big.string(), v).why, "");
    EXPECT_EQ(v.bytes.size(), tolvanhex::kMaxFileValue);
}

// A pipe's length is found only by reading it: one byte past the limit is refused as a file's
// is, and the limit itself is read whole.
TEST(FileValue, APipeLongerThanTheLimitIsRefusedNotCut) {
    file_test::TempDir dir;
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Both rounds use the same FIFO. The writer is joined and both ends are closed between them,
    // so what a refused round left unread is gone before the next one starts.
    for (const std::size_t length : {tolvanhex::kMaxFileValue + 1, tolvanhex::kMaxFileValue}) {
        std::thread writer([&] {
            // A reader that stops early closes the pipe: the write fails with EPIPE, the
            // signal stays blocked in this thread.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            // A write to a closed pipe signals the thread that wrote, so blocking it here is
            // enough. Left at its default action, the signal would end the whole test program.
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            // Waits until ParseValue opens the reading end. Should the open fail, the loop's
            // condition keeps it from writing at all.
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const std::string chunk(1 << 16, 'p');
            for (std::size_t left = length; fd >= 0 && left > 0;) {
                // A write may take fewer bytes than offered, so `left` falls by what was taken.
                // The min() trims the last chunk so that the total is exactly `length`, on which a
                // test of one byte more or less depends.
                const ssize_t n = ::write(fd, chunk.data(), std::min(left, chunk.size()));
                if (n <= 0) break;
                left -= static_cast<std::size_t>(n);
            }
            // Closing the last writing end is what gives the reader its end of file; without it
            // the round at the limit would wait for more.
            if (fd >= 0) ::close(fd);
        });
        Value v;
        const ValueError e = ParseValue("file:" + fifo, v);
        writer.join();
        if (length > tolvanhex::kMaxFileValue) {
            EXPECT_EQ(e.err, EFBIG) << e.why;
            EXPECT_NE(e.why.find("longer than 256 MiB"), std::string::npos) << e.why;
        } else {
            EXPECT_EQ(e.why, "");
            EXPECT_EQ(v.bytes.size(), length);
        }
    }
}

} // namespace

// A path longer than the system takes whole (the inputs are opened from the folder that holds
// them, reached one name at a time) is read by file: as well, and what lies at its end is still
// looked at before it is read.
TEST(FileValue, APathLongerThanTheSystemTakesWholeIsRead) {
    file_test::TempDir dir;
    std::filesystem::path folder = dir.path();
    {
        int at = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY);
        ASSERT_GE(at, 0);
        // Each pass adds 251 characters, a name of 250 (under the usual limit of 255 for one name)
        // and its slash. With a PATH_MAX of 4096 and a temporary folder of 20 characters, 17
        // passes reach 4287.
        while (folder.string().size() <= PATH_MAX) {
            const std::string part(250, 'd');
            // Made relative to the open folder, because the system refuses the full path once it
            // is too long. `at` and `folder` move down together: one is the descriptor, the other
            // the text that ParseValue is given.
            ASSERT_EQ(::mkdirat(at, part.c_str(), 0755), 0);
            const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY);
            ::close(at);
            ASSERT_GE(next, 0);
            at = next;
            folder /= part;
        }
        const int out = ::openat(at, "key.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::write(out, "\xA5\x5A", 2), 2);
        ::close(out);
        // A folder at the end of the long path, to show that the kind of what lies there is still
        // checked.
        ASSERT_EQ(::mkdirat(at, "sub", 0755), 0);
        ::close(at);
    }
    Value v;
    const ValueError e = ParseValue("file:" + (folder / "key.bin").string(), v);
    ASSERT_EQ(e.why, "");
    EXPECT_EQ(v.bytes, B({0xA5, 0x5A}));

    const ValueError folderValue = ParseValue("file:" + (folder / "sub").string(), v);
    EXPECT_NE(folderValue.why.find("a directory"), std::string::npos) << folderValue.why;
    const ValueError missing = ParseValue("file:" + (folder / "nothing").string(), v);
    // The error has to be that of the missing name and not ENAMETOOLONG, which opening the whole
    // path in one call would give.
    EXPECT_EQ(missing.err, ENOENT) << missing.why;
}
