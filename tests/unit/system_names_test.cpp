// File names in the locale's character set: under a UTF-8 (or the C) locale names pass through
// byte for byte, even bytes that are no UTF-8 at all; under zh_CN.GB18030 a name from the
// command line is decoded into the program's UTF-8 and encoded back for the system's calls,
// so a file whose name is spelled in GB18030 opens and saves under that name.
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/safe_save.h"
#include "platform/core/system_names.h"
#include "tests/unit/file_test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

using file_test::ReadAll;
using file_test::TempDir;
using file_test::WriteAll;

// "数据" (data) in both spellings.
const std::string kUtf8Name = "\xE6\x95\xB0\xE6\x8D\xAE.hex";
const std::string kGb18030Name = "\xCA\xFD\xBE\xDD.hex";

// Switches this process's character set to GB18030 for as long as it lives, from the
// locale the build made for the tests.
class Gb18030Locale {
  public:
    Gb18030Locale() {
        ::setenv("LOCPATH", TOLVAN_TEST_LOCPATH, 1);
        m_ok = std::setlocale(LC_ALL, "zh_CN.GB18030") != nullptr;
    }
    ~Gb18030Locale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    bool ok() const { return m_ok; }

  private:
    bool m_ok = false;
};

TEST(SystemNames, UnderUtf8OrTheCLocaleNamesPassThroughByteForByte) {
    const std::string notUtf8 = "\xFF\xFE-\xCA\xFD.hex";
    for (const char* locale : {"C", "C.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const std::string& name :
             {kUtf8Name, notUtf8, std::string("plain.hex"), std::string()}) {
            EXPECT_EQ(FileNameFromSystem(name), name) << locale;
            EXPECT_EQ(FileNameToSystem(name), name) << locale;
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST(SystemNames, UnderGb18030NamesAreDecodedAndEncodedBack) {
    Gb18030Locale gb;
    if (!gb.ok()) GTEST_SKIP() << "no zh_CN.GB18030 locale (apt-get install locales)";
    EXPECT_EQ(FileNameFromSystem(kGb18030Name), kUtf8Name);
    EXPECT_EQ(FileNameToSystem(kUtf8Name), kGb18030Name);
    EXPECT_EQ(FileNameFromSystem("/tmp/a b/plain.hex"), "/tmp/a b/plain.hex");
    // Bytes that are no GB18030 (a lone lead byte), or no UTF-8, are kept as they are, so the
    // file they name still opens.
    EXPECT_EQ(FileNameFromSystem("\x81"), "\x81");
    EXPECT_EQ(FileNameToSystem("\xFF\xFE"), "\xFF\xFE");
    // Longer than one conversion buffer.
    std::string longUtf8, longGb;
    for (int i = 0; i < 200; ++i) {
        longUtf8 += "\xE6\x95\xB0";
        longGb += "\xCA\xFD";
    }
    EXPECT_EQ(FileNameFromSystem(longGb), longUtf8);
    EXPECT_EQ(FileNameToSystem(longUtf8), longGb);
}

TEST(SystemNames, UnderGb18030AFileSpelledInItOpensAndSavesUnderItsOwnName) {
    Gb18030Locale gb;
    if (!gb.ok()) GTEST_SKIP() << "no zh_CN.GB18030 locale (apt-get install locales)";
    TempDir dir;
    const auto onDisk = dir / kGb18030Name;
    WriteAll(onDisk, "old");
    const std::string path = FileNameFromSystem(onDisk.string());
    ASSERT_EQ(path, dir.path().string() + "/" + kUtf8Name);

    CFile file(path.c_str(), CFile::modeRead);
    char got[3] = {};
    EXPECT_EQ(file.Read(got, 3), 3u);
    EXPECT_EQ(std::string(got, 3), "old");
    file.Close();

    CSafeSaveFile save;
    ASSERT_TRUE(save.Open(path.c_str()));
    ASSERT_TRUE(save.Write("new", 3));
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(ReadAll(onDisk), "new");
    // No second file under the UTF-8 spelling.
    EXPECT_FALSE(std::filesystem::exists(dir / kUtf8Name));
}

TEST(SystemNames, UnderGb18030APipeSpelledInItIsRefusedBeforeItIsOpened) {
    // Looked at under the program's UTF-8 spelling the pipe was not found, and opening it for
    // writing then failed for want of a reader instead of being refused as no regular file.
    Gb18030Locale gb;
    if (!gb.ok()) GTEST_SKIP() << "no zh_CN.GB18030 locale (apt-get install locales)";
    TempDir dir;
    const auto onDisk = dir / kGb18030Name;
    ASSERT_EQ(::mkfifo(onDisk.c_str(), 0644), 0);
    const std::string path = FileNameFromSystem(onDisk.string());
    for (const UINT mode : {UINT{CFile::modeRead}, UINT{CFile::modeWrite},
                            UINT{CFile::modeReadWrite | CFile::shareDenyWrite}}) {
        try {
            CFile file(path.c_str(), mode);
            ADD_FAILURE() << "opened, mode " << mode;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.OsError(), kNotRegularFile) << "mode " << mode << ": " << e.Reason();
            EXPECT_EQ(e.FileName(), path);
        }
    }
}

} // namespace
