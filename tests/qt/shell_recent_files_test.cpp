// The recent-file list in the File menu: in place of the greyed placeholder once it holds an
// entry, numbered, at most five, the newest first, kept in the settings store from one run of
// the application object to the next, and choosing an entry opens that file. How an entry is
// named: the file alone in the current folder, the path shortened in the middle otherwise.
#include "shell_test_support.h"

#include "platform/qt/bars/menu_bar.h"

#include <QDir>

namespace {

class ShellRecentFiles : public ShellTest {
  protected:
    // The File menu's entries between the print group's separator and the one before Exit.
    std::vector<QAction*> RecentEntries() {
        std::vector<QAction*> entries;
        for (QAction* a : OpenAndRead(TopMenu(0))) {
            const UINT id = a->data().toUInt();
            if (!a->isSeparator() && id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
                entries.push_back(a);
        }
        return entries;
    }
    void Restart() {
        app->ExitInstance();
        app->GetDocTemplate()->CloseAllDocuments();
        app.reset();
        app.emplace();
        Start();
    }
    static std::string Sample() { return TOLVAN_SAMPLES "/image64k.hex"; }
    static QString EntryText(int n, const std::string& path) {
        QString name = Q(RecentFileDisplayName(path, QDir::currentPath().toStdString()));
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        return QStringLiteral("&%1 ").arg(n) + name;
    }
};

TEST_F(ShellRecentFiles, AnEmptyListLeavesTheGreyedPlaceholder) {
    Start();
    const std::vector<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("最近的文件"));
    EXPECT_FALSE(entries[0]->isEnabled());
}

TEST_F(ShellRecentFiles, TheOpenedFileIsListedAndSurvivesARestart) {
    StartWithSample();
    std::vector<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->text(), EntryText(1, Sample()));
    EXPECT_EQ(entries[0]->data().toUInt(), 57616u);
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_EQ(entries[0]->statusTip(), QStringLiteral("打开此文档"));

    Restart();
    ASSERT_EQ(View()->m_nDataLen, 0u) << "nothing loaded yet in the new run";
    entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->text(), EntryText(1, Sample()));
    // Choosing it opens the file.
    entries[0]->trigger();
    EXPECT_EQ(View()->m_nDataLen, 65536u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ShellRecentFiles, AFileNamedRelativelyOnTheCommandLineIsListedByItsWholePath) {
    // tolvan serial.hex, run in the file's folder; the entry is chosen later from elsewhere.
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(TOLVAN_SAMPLES)));
    Start({"image64k.hex"});
    QDir::setCurrent(was);
    ASSERT_EQ(View()->m_nDataLen, 65536u);
    ASSERT_EQ(app->GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ((*app->GetRecentFileList())[0], Sample());

    Restart();
    ASSERT_EQ(View()->m_nDataLen, 0u);
    const std::vector<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    entries[0]->trigger();
    EXPECT_EQ(View()->m_nDataLen, 65536u);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ShellRecentFiles, AtMostFiveAreListedNewestFirst) {
    Start();
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; ++i)
        paths.push_back("/tmp/tolvan-recent-" + std::to_string(i) + ".hex");
    for (const std::string& p : paths)
        app->AddToRecentFileList(p);
    const std::vector<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)]->text(),
                  EntryText(i + 1, paths[static_cast<std::size_t>(5 - i)]));
        EXPECT_EQ(entries[static_cast<std::size_t>(i)]->data().toUInt(),
                  57616u + static_cast<UINT>(i));
    }
}

TEST(RecentFileDisplayName, NamesAFileAsTheFileMenuShowsIt) {
    struct Case {
        const char* path;
        const char* currentDir;
        const char* shown;
    };
    const Case cases[] = {
        // In the current folder: the name alone.
        {"/home/ann/fw/app.hex", "/home/ann/fw", "app.hex"},
        {"/home/ann/fw/app.hex", "/home/ann/fw/", "app.hex"},
        // The folders compare as written, "." and ".." worked out on the names alone.
        {"/home/ann/x/../fw/app.hex", "/home/ann/fw", "app.hex"},
        {"/home/ann/fw/app.hex", "/home/ann/./fw//", "app.hex"},
        {"/home/ann/fw/app.hex", "/home/ann/fw/..", "/home/ann/fw/app.hex"},
        {"/app.hex", "/", "app.hex"},
        // Short enough: the whole path.
        {"/home/ann/fw/app.hex", "/tmp", "/home/ann/fw/app.hex"},
        // Too long: the first folder, then as many of the last as fit in 30 characters.
        {"/home/ann/projects/board-rev-c/firmware/app.hex", "/tmp", "/home/.../firmware/app.hex"},
        {"/home/ann/projects/board/x/y/image64k.hex", "/", "/home/.../x/y/image64k.hex"},
        // A name that alone is too long is shown alone.
        {"/srv/a-very-long-firmware-image-name-v2.hex", "/tmp",
         "a-very-long-firmware-image-name-v2.hex"},
        // Characters, not bytes, count.
        {"/home/安/固件/版本二/映像.hex", "/tmp", "/home/安/固件/版本二/映像.hex"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileDisplayName(c.path, c.currentDir), c.shown) << c.path;
}

} // namespace
