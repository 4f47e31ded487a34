// tolvanhex on files the toolchains of this machine write, made during the run: an ARM
// Cortex-M image (04 and 05 records), an ATmega2560 image above 64 KiB (02 records), an AVR
// program started at 0x7000 (a 03 record), an 8051 program from sdcc (LF, records out of
// order), srec_cat's output and objcopy's (CR LF). Each is patched by address and by offset;
// only the touched lines may change, the patched bytes land where the format says (checked
// with a plain decoder and with objcopy's binary), and a patch with no patch copies the file.
#include "file_test_support.h"
#include "hex_reference.h"
#include "tolvanhex_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using file_test::HaveProgram;
using file_test::ReadAll;
using file_test::Run;
using file_test::RunResult;
using file_test::TempDir;
using file_test::WriteAll;
using tolvanhex_test::Tool;
namespace fs = std::filesystem;

// Makes the file in dir; empty, or why it could not (the test fails on that).
using Maker = std::function<std::string(const fs::path& dir, fs::path& hex)>;

// Runs one command and turns its outcome into a message: empty for status 0, otherwise the command
// with its arguments and what it wrote to stderr. The makers chain on the empty string, and the
// test prints anything else as its failure.
std::string Step(const std::vector<std::string>& args) {
    const RunResult r = Run(args);
    if (r.status == 0) return {};
    std::string line;
    for (const std::string& a : args)
        line += a + " ";
    return line + "failed: " + r.err;
}

// One row of the table. `make` runs after the skip check; `traits` then looks at the unpatched
// file, so a toolchain that stops writing the record types a row stands for fails the row instead
// of quietly testing less.
struct Toolchain {
    const char* name;
    std::vector<std::string> tools; // skipped when one of them is missing
    Maker make;
    std::function<void(const hex_reference::Decoded&, const std::string& text)> traits;
};

// The table is longer than 64 KiB (70000 against 65536), so an image linked at 0x08000000 runs
// past 0x0800FFFF and needs a second 04 record.
const char* kArm = R"(const unsigned char table[70000] = {1, 2, 3};
void Reset(void) { volatile unsigned x = table[69999]; for (;;) x++; }
)";

// Together the arrays take 90000 bytes, which pushes the image past 0xFFFF. They are three because
// avr-gcc takes no single object above 32767 bytes, and they are read through far addresses
// because a 16-bit pointer does not reach the upper part.
const char* kAvr2560 = R"(#include <avr/pgmspace.h>
const unsigned char a[30000] PROGMEM = {1, 2, 3};
const unsigned char b[30000] PROGMEM = {4, 5, 6};
const unsigned char c[30000] PROGMEM = {7, 8, 9};
int main(void) {
    volatile unsigned char x = pgm_read_byte_far(pgm_get_far_address(a) + 1) +
                               pgm_read_byte_far(pgm_get_far_address(b) + 2) +
                               pgm_read_byte_far(pgm_get_far_address(c) + 29999);
    for (;;) x++;
}
)";

const char* kAvrBoot = R"(int main(void) { volatile unsigned char x = 0; for (;;) x++; }
)";

const char* kSdcc =
    R"(__code unsigned char tab[] = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20};
unsigned char f(unsigned char i) { return tab[i]; }
void main(void) { volatile unsigned char x = 0; for (;;) x = f(x & 15); }
)";

// `order` holds the address of each data byte as the file gives them, so one step down is enough:
// 0x10, 0x11, 0x00 is out of order, while a gap such as 0x10, 0x40 is not.
bool OutOfOrder(const hex_reference::Decoded& d) {
    for (std::size_t i = 1; i < d.order.size(); ++i)
        if (d.order[i] < d.order[i - 1]) return true;
    return false;
}

const Toolchain kToolchains[] = {
    {"ArmCortexM",
     {"arm-none-eabi-gcc", "arm-none-eabi-objcopy"},
     [](const fs::path& dir, fs::path& hex) {
         WriteAll(dir / "fw.c", kArm);
         hex = dir / "fw.hex";
         // Without the standard library there is no startup code, so the entry point has to be
         // named; it is what objcopy writes as the 05 record. The conversion runs after an empty
         // `why`, so a failed compile is reported as itself and not as a missing ELF file.
         std::string why = Step({"arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-Os",
                                 "-nostdlib", "-Wl,-Ttext=0x08000000", "-Wl,-e,Reset", "-o",
                                 (dir / "fw.elf").string(), (dir / "fw.c").string()});
         return why.empty() ? Step({"arm-none-eabi-objcopy", "-O", "ihex",
                                    (dir / "fw.elf").string(), hex.string()})
                            : why;
     },
     [](const hex_reference::Decoded& d, const std::string&) {
         // Looks before at(), which would throw on a file with no 04 record. Two are due because
         // the image covers the upper halves 0x0800 and 0x0801.
         EXPECT_GE(d.types.count(4) ? d.types.at(4) : 0, 2) << "04 records";
         EXPECT_EQ(d.types.count(5), 1u) << "a 05 record";
         EXPECT_EQ(d.order.front(), 0x08000000u);
     }},
    {"AtMega2560",
     {"avr-gcc", "avr-objcopy"},
     [](const fs::path& dir, fs::path& hex) {
         WriteAll(dir / "fw.c", kAvr2560);
         hex = dir / "fw.hex";
         std::string why = Step({"avr-gcc", "-mmcu=atmega2560", "-Os", "-o",
                                 (dir / "fw.elf").string(), (dir / "fw.c").string()});
         return why.empty() ? Step({"avr-objcopy", "-O", "ihex", "-R", ".eeprom",
                                    (dir / "fw.elf").string(), hex.string()})
                            : why;
     },
     [](const hex_reference::Decoded& d, const std::string&) {
         EXPECT_GE(d.types.count(2), 1u) << "02 records";
         // The map is sorted by address, so its last key is the highest byte held; above 0xFFFF it
         // can be reached through a segment base and not by a record's 16-bit offset alone.
         EXPECT_GT(d.bytes.rbegin()->first, 0xFFFFu);
     }},
    {"AvrStartedAt0x7000",
     {"avr-gcc", "avr-objcopy"},
     [](const fs::path& dir, fs::path& hex) {
         WriteAll(dir / "boot.c", kAvrBoot);
         hex = dir / "boot.hex";
         // Leaving out the start files drops the vector table and the C startup, so the small
         // program can sit by itself at 0x7000, inside the chip's 32 KiB of flash (below 0x8000).
         std::string why = Step({"avr-gcc", "-mmcu=atmega328p", "-Os", "-nostartfiles",
                                 "-Wl,--section-start=.text=0x7000", "-o",
                                 (dir / "boot.elf").string(), (dir / "boot.c").string()});
         return why.empty()
                    ? Step({"avr-objcopy", "-O", "ihex", (dir / "boot.elf").string(), hex.string()})
                    : why;
     },
     [](const hex_reference::Decoded& d, const std::string&) {
         EXPECT_EQ(d.types.count(3), 1u) << "a 03 record";
     }},
    {"Sdcc8051",
     {"sdcc"},
     [](const fs::path& dir, fs::path& hex) {
         WriteAll(dir / "prog.c", kSdcc);
         hex = dir / "prog.ihx";
         // sdcc writes its output into the current folder, hence the cd. The folder goes in as $1
         // and not as script text, so spaces or quotes in its name need no escaping.
         const RunResult r =
             Run({"sh", "-c", "cd \"$1\" && sdcc -mmcs51 prog.c", "sh", dir.string()});
         return r.status == 0 ? std::string() : "sdcc failed: " + r.err;
     },
     [](const hex_reference::Decoded& d, const std::string& text) {
         EXPECT_EQ(text.find('\r'), std::string::npos) << "LF only";
         EXPECT_TRUE(OutOfOrder(d)) << "records out of address order";
     }},
    {"SrecCat",
     {"srec_cat"},
     [](const fs::path& dir, fs::path& hex) {
         // The fixed seed gives the same bytes on each run. Starting at 0x0800FF00, the data
         // crosses a 64 KiB boundary after 256 bytes, at 0x08010000, and again at 0x08020000.
         WriteAll(dir / "in.bin", tolvanhex_test::RandomBytes(70000, 7));
         hex = dir / "in.hex";
         return Step({"srec_cat", (dir / "in.bin").string(), "-binary", "-offset", "0x0800FF00",
                      "-o", hex.string(), "-intel"});
     },
     [](const hex_reference::Decoded& d, const std::string&) {
         EXPECT_GE(d.types.count(4), 1u) << "04 records";
     }},
    {"ObjcopyCrLf",
     {"objcopy"},
     [](const fs::path& dir, fs::path& hex) {
         WriteAll(dir / "in.bin", tolvanhex_test::RandomBytes(5000, 11));
         hex = dir / "in.hex";
         return Step(
             {"objcopy", "-I", "binary", "-O", "ihex", (dir / "in.bin").string(), hex.string()});
     },
     [](const hex_reference::Decoded&, const std::string& text) {
         EXPECT_NE(text.find(":00000001FF\r\n"), std::string::npos) << "CR LF";
     }},
};

class ToolchainFile : public ::testing::TestWithParam<Toolchain> {};

TEST_P(ToolchainFile, IsPatchedInTheTouchedLinesOnlyAndWhereTheFormatSays) {
    const Toolchain& t = GetParam();
    for (const std::string& tool : t.tools)
        if (!HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    TempDir dir;
    fs::path in;
    const std::string why = t.make(dir.path(), in);
    ASSERT_EQ(why, "");
    const std::string text = ReadAll(in);
    const hex_reference::Decoded before = hex_reference::Decode(text);
    ASSERT_TRUE(before.ok);
    ASSERT_FALSE(before.heldTwice);
    // The traits use EXPECT, so a toolchain that writes something else is reported and the
    // patching below is still tried.
    t.traits(before, text);

    // By address: four bytes from the middle of the image, held without a gap (crossing a
    // record's end where the records are short); by offset: the eighth data byte in file order.
    std::uint32_t a = 0;
    // Walks up from two below the address of the middle data byte to the first `a` where a to a+3
    // are all held and the two ends lie on different lines. With a record ending at 0x10F and the
    // next starting at 0x110, 0x10C fails (0x10F is on the same line) and 0x10D is taken.
    bool found = false;
    for (auto it = before.bytes.lower_bound(before.order[before.order.size() / 2] - 2);
         it != before.bytes.end() && !found; ++it) {
        a = it->first;
        // The counts come first so that line.at() is reached with addresses the map holds; it
        // would throw on a gap.
        found = before.bytes.count(a + 1) && before.bytes.count(a + 2) &&
                before.bytes.count(a + 3) && before.line.at(a) != before.line.at(a + 3);
    }
    // `a` was overwritten by each candidate, so after a search without a hit it has to be set
    // again. The middle byte then serves, with the patch inside one line.
    if (!found) a = before.order[before.order.size() / 2];
    ASSERT_TRUE(before.bytes.count(a + 3));
    char byAddress[32];
    std::snprintf(byAddress, sizeof byAddress, "@0x%X=DEADBEEF", a);
    // Offsets count data bytes from 0 in file order, so offset 7 is order[7]. In a file whose
    // records are out of order this need not be the lowest address plus 7.
    const std::uint32_t offsetAddress = before.order.at(7);

    const fs::path out = dir / "out.hex";
    const RunResult r = Tool({"patch", in.string(), out.string(), byAddress, "7=5A"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string patched = ReadAll(out);

    // The expectation starts from all the bytes of the input, so the comparison of whole maps also
    // catches a byte that was lost, added or moved elsewhere.
    std::map<std::uint32_t, std::uint8_t> expected = before.bytes;
    const std::uint8_t bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
    // Line numbers count from 1, as the `i + 1` below does. A set, because several patched bytes
    // may share a line.
    std::set<int> touched{before.line.at(offsetAddress)};
    for (std::uint32_t i = 0; i < 4; ++i) {
        expected[a + i] = bytes[i];
        touched.insert(before.line.at(a + i));
    }
    expected[offsetAddress] = 0x5A;
    const hex_reference::Decoded after = hex_reference::Decode(patched);
    ASSERT_TRUE(after.ok);
    EXPECT_TRUE(after.bytes == expected);

    // Line by line: the same lines, of the same lengths, and only the touched ones differ.
    const std::vector<std::string> was = tolvanhex_test::LinesWithEndings(text),
                                   is = tolvanhex_test::LinesWithEndings(patched);
    // Has to stop the test on a difference: the loop indexes both lists with the same i.
    ASSERT_EQ(was.size(), is.size());
    std::set<int> changed;
    for (std::size_t i = 0; i < was.size(); ++i) {
        // The lengths include the line endings, so a CR dropped or added shows here.
        EXPECT_EQ(was[i].size(), is[i].size()) << "line " << i + 1;
        if (was[i] != is[i]) changed.insert(static_cast<int>(i + 1));
    }
    // Equality works both ways: a line rewritten without need fails, and so does a touched line
    // left as it was. This relies on the patch differing from the bytes already there.
    EXPECT_EQ(changed, touched);

    // objcopy's binary of the patched file is the input's with the patched bytes changed.
    if (HaveProgram("objcopy")) {
        ASSERT_EQ(
            Step({"objcopy", "-I", "ihex", "-O", "binary", in.string(), (dir / "in.img").string()}),
            "");
        ASSERT_EQ(Step({"objcopy", "-I", "ihex", "-O", "binary", out.string(),
                        (dir / "out.img").string()}),
                  "");
        std::string image = ReadAll(dir / "in.img");
        // A binary image has no addresses and starts at the lowest one held, so an address becomes
        // an index by subtracting it: 0x08000010 in an image from 0x08000000 is byte 0x10.
        const std::uint32_t low = before.bytes.begin()->first;
        for (std::uint32_t i = 0; i < 4; ++i)
            image[a - low + i] = static_cast<char>(bytes[i]);
        image[offsetAddress - low] = 0x5A;
        EXPECT_TRUE(ReadAll(dir / "out.img") == image);
    }

    // No patch: the file itself.
    const RunResult copy = Tool({"patch", in.string(), (dir / "copy.hex").string()});
    ASSERT_EQ(copy.status, 0) << copy.err;
    EXPECT_TRUE(ReadAll(dir / "copy.hex") == text);
    // verify finds it whole.
    const RunResult v = Tool({"verify", in.string()});
    EXPECT_EQ(v.status, 0) << v.out;
}

INSTANTIATE_TEST_SUITE_P(Tolvanhex, ToolchainFile, ::testing::ValuesIn(kToolchains),
                         [](const ::testing::TestParamInfo<Toolchain>& info) {
                             // The name becomes part of the test's name, where GoogleTest takes
                             // letters, digits and underscores; the names in the table must keep
                             // to that and differ from one another.
                             return std::string(info.param.name);
                         });

} // namespace
