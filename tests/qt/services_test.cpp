// The Qt services: file-dialog requests, the clipboard, the settings store, popup menus and
// message boxes.
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_services.h"
#include "tests/unit/file_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Checks the Qt side of the program's services against real Qt objects and real files. The tests
// share no fixture: each builds the service or backend it needs, and tables of cases cover the
// file dialogs. Work that could block, or that changes a limit of the process, is handed to
// InChild and answers with a number, 0 for success and another for each step that failed. The
// settings tests write below the user's configuration folder, so each uses company names of its
// own to keep their files apart.
TEST(QtFileDialogs, FilterStringsBecomeNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Descriptions and patterns alternate between bars, and semicolons become spaces. A pattern
    // already in brackets at the end of its description is not added again, while the listing's
    // (*.lst) is not its real pattern, so (*.txt) follows. The pattern *.* becomes *, because in
    // Qt it would leave out names without a dot.
    const Case cases[] = {
        {"hex文件|*.hex||", {"hex文件 (*.hex)"}},
        {"hex文件(*.hex)|*.hex|All Files (*.*)|*.*||", {"hex文件(*.hex)", "All Files (*)"}},
        {"Text|*.txt;*.log||", {"Text (*.txt *.log)"}},
        {"Listing (*.lst)|*.txt||", {"Listing (*.lst) (*.txt)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(QtFileDialogs, TheDialogIsSetUpAsTheRequestAsks) {
    struct Case {
        bool open;
        UINT flags;
        QFileDialog::AcceptMode mode;
        QFileDialog::FileMode fileMode;
        bool confirmsOverwrite;
    };
    const Case cases[] = {
        // The document's Open and Save flags.
        {true,
         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
             OFN_OVERWRITEPROMPT,
         QFileDialog::AcceptOpen, QFileDialog::ExistingFile, false},
        {true, 0, QFileDialog::AcceptOpen, QFileDialog::AnyFile, false},
        // A file that must exist does not stop saving under a new name.
        {false, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT, QFileDialog::AcceptSave,
         QFileDialog::AnyFile, true},
        {false, 0, QFileDialog::AcceptSave, QFileDialog::AnyFile, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so no mode or option is left over from the case before.
        QFileDialog dialog;
        FileDialogRequest request;
        request.open = c.open;
        request.flags = c.flags;
        request.defaultExt = "hex";
        request.filter = "hex文件|*.hex||";
        QtConfigureFileDialog(dialog, request);
        EXPECT_EQ(dialog.acceptMode(), c.mode);
        EXPECT_EQ(dialog.fileMode(), c.fileMode) << c.flags;
        // Qt's option is the negative one, hence the inversion. The first case asks for the
        // overwrite prompt while opening, and it must have no effect there.
        EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.confirmsOverwrite);
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("hex"));
        EXPECT_EQ(dialog.nameFilters(), QStringList{"hex文件 (*.hex)"});
    }
}

TEST(QtClipboard, TextGoesOutAndComesBackWithinOneOpening) {
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.Open());
    // A second opening is refused until Close, even on the same object.
    EXPECT_FALSE(clipboard.Open()) << "already open";
    EXPECT_TRUE(clipboard.Empty());
    EXPECT_TRUE(clipboard.SetText("001FA5"));
    clipboard.Close();
    // Reading needs an open clipboard; closing did not discard the text, as the next opening
    // shows.
    EXPECT_FALSE(clipboard.GetText().has_value()) << "closed";
    ASSERT_TRUE(clipboard.Open());
    EXPECT_EQ(clipboard.GetText(), std::optional<std::string>("001FA5"));
    clipboard.Empty();
    // An emptied clipboard gives no value at all, which differs from an empty string.
    EXPECT_FALSE(clipboard.GetText().has_value());
    clipboard.Close();
}

TEST(QtSettings, EntriesLiveInTheUsersFileOfTheCompanyAndApplication) {
    const std::string company = "应用程序向导生成的本地应用程序";
    {
        // This store is destroyed at the end of the block, so the second one has to find the
        // entries in the file.
        QtSettingsStore store(company, "tolvan");
        EXPECT_TRUE(store.IsWritable());
        // Only the end of the path is compared, because the folder above it depends on the user's
        // configuration.
        EXPECT_TRUE(store.FileName().endsWith(QString::fromStdString(company) + "/tolvan.ini"))
            << store.FileName().toStdString();
        // An unquoted comma separates list items in Qt's ini format, so this path shows that the
        // value comes back as one string.
        store.SetString("Recent File List/File1", "/tmp/a b, c.hex");
        store.SetString("Recent File List/File2", "/tmp/二.hex");
        store.Sync();
    }
    QtSettingsStore again(company, "tolvan");
    EXPECT_EQ(again.GetString("Recent File List/File1"),
              std::optional<std::string>("/tmp/a b, c.hex"));
    EXPECT_EQ(again.GetString("Recent File List/File2"), std::optional<std::string>("/tmp/二.hex"));
    again.Remove("Recent File List/File1");
    EXPECT_FALSE(again.GetString("Recent File List/File1").has_value());
    EXPECT_FALSE(again.GetString("Nowhere/Nothing").has_value());
}

TEST(QtSettings, AFileThatIsNotARegularFileIsNeitherReadNorWritten) {
    // A pipe would keep the window from ever showing; a link to a device (here a link to a
    // pipe stands in for /dev/zero) would be read for ever, then replaced by a regular file.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // With an empty value the paths below would be relative, and the files would land in the
    // working directory.
    ASSERT_FALSE(config.isEmpty());
    file_test::TempDir elsewhere;
    const fs::path device = elsewhere / "device";
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does.
    ASSERT_EQ(::mkfifo(device.c_str(), 0644), 0);
    for (const std::string company : {"tolvan-pipe", "tolvan-link"}) {
        const fs::path folder = fs::path(config.toStdString()) / company;
        fs::create_directories(folder);
        const fs::path ini = folder / "tolvan.ini";
        if (company == "tolvan-pipe")
            ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0);
        else
            fs::create_symlink(device, ini);
        // A store that opened the pipe would hang, so the work gets a time limit. Result 1 means
        // that an entry was read, 2 that the store claimed to be writable.
        const int result = file_test::InChild(
            [&] {
                QtSettingsStore store(company, "tolvan");
                if (store.GetString("Recent File List/File1")) return 1;
                if (store.IsWritable()) return 2;
                store.SetString("Recent File List/File1", "/tmp/a.hex");
                store.Sync();
                return 0;
            },
            file_test::Within(5));
        EXPECT_EQ(result, 0) << company;
        // symlink_status looks at the link itself, so a link replaced by a regular file would be
        // noticed.
        EXPECT_EQ(fs::symlink_status(ini).type(),
                  company == "tolvan-pipe" ? fs::file_type::fifo : fs::file_type::symlink);
        EXPECT_EQ(fs::symlink_status(device).type(), fs::file_type::fifo);
        // The folder must hold the one entry only: no temporary or lock file may stay behind.
        EXPECT_EQ(file_test::Entries(folder), std::vector<std::string>{"tolvan.ini"});
    }
}

TEST(QtSettings, AFileFarLargerThanTheProgramWritesIsNeitherReadNorWritten) {
    // Read whole before the window shows, then written over: a settings file of gigabytes kept
    // the window away. This one holds a valid entry followed by 17 MiB of nothing (sparse).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    const std::string company = "tolvan-huge";
    const fs::path folder = fs::path(config.toStdString()) / company;
    fs::create_directories(folder);
    const fs::path ini = folder / "tolvan.ini";
    {
        std::ofstream out(ini, std::ios::binary);
        // The entry is valid, with %20 for the spaces of the group name, so if it is not found the
        // reason is the size and not the syntax.
        out << "[Recent%20File%20List]\nFile1=/tmp/a.hex\n";
    }
    const std::uintmax_t size = (std::uintmax_t{17} << 20) + 7;
    // Growing the file adds zero bytes up to 17825799; a rewrite with one short entry would change
    // that size, which is compared at the end.
    fs::resize_file(ini, size);
    const int result = file_test::InChild(
        [&] {
            QtSettingsStore store(company, "tolvan");
            if (store.GetString("Recent File List/File1")) return 1;
            if (store.IsWritable()) return 2;
            store.SetString("Recent File List/File1", "/tmp/b.hex");
            store.Sync();
            return 0;
        },
        file_test::Within(20));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fs::file_size(ini), size);
    EXPECT_EQ(file_test::Entries(folder), std::vector<std::string>{"tolvan.ini"});
}

TEST(QtApplication, AFileSizeLimitFailsAWriteInsteadOfEndingTheEditor) {
    // A write beyond the limit raises SIGXFSZ, whose default would end the editor with the
    // user's unsaved edits; the backend the editor starts with ignores it.
    int argc = 1;
    char name[] = "qt_tests";
    char* argv[] = {name, nullptr};
    // The backend must exist before the work below starts, so that the signal is already ignored
    // when the limit is hit.
    QtApplicationBackend backend(argc, argv);
    file_test::TempDir dir;
    const fs::path out = dir / "printed.pdf";
    const int result = file_test::InChild([&]() -> int {
        // The hard limit is lowered too, and an ordinary process cannot raise it again, so this
        // belongs inside InChild and not in the test's own process.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return 2;
        const std::string text(4096, 'x');
        // The first write crosses the limit: 1024 of its 4096 bytes fit and are reported as a
        // short count, not as an error.
        if (::write(fd, text.data(), text.size()) != 1024) return 3;
        // The second write starts at the limit, where not one byte fits, so it must fail with
        // EFBIG while the process lives on.
        return ::write(fd, text.data(), text.size()) < 0 && errno == EFBIG ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
}

TEST(QtPopupMenus, AMenuResourceBecomesAQMenuWithAccessKeysShortcutTextsAndIds) {
    MenuResource resource;
    resource.id = 119;
    MenuItem popup;
    popup.text = "编辑";
    // After the text and the id come the separator flag, the grayed flag and the children, so the
    // second entry is a separator and the third is grayed.
    popup.children = {{"填充FF(&T)\tCtrl+X", 57635, false, false, {}},
                      {"", 0, true, false, {}},
                      {"复制(&C)\tCtrl+C", 57634, false, true, {}},
                      {"更多", 0, false, false, {{"粘贴(&P)\tCtrl+V", 57637, false, false, {}}}}};
    resource.items = {popup};

    const std::vector<MenuItem>& items = QtPopupItems(resource);
    ASSERT_EQ(items.size(), 4u) << "the one popup's entries are what the menu shows";
    QMenu menu;
    QtBuildMenu(menu, items, nullptr);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    // The text is kept whole: QMenu takes the letter after & as the access key and shows what
    // follows the tab in the shortcut column.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("填充FF(&T)\tCtrl+X"));
    // The command id travels in the action's data, which lets a chosen action be turned back into
    // a command.
    EXPECT_EQ(actions[0]->data().toUInt(), 57635u);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled()) << "grayed";
    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(actions[3]->menu()->actions().front()->data().toUInt(), 57637u);
}

TEST(QtMessageBoxes, AModalBoxWithTheTextTheCaptionAndAnOkButton) {
    int argc = 1;
    char name[] = "qt_tests";
    char* argv[] = {name, nullptr};
    QtApplicationBackend backend(argc, argv);
    QString title, text;
    QStringList buttons;
    // Show does not return until the box is closed, so the inspection is queued beforehand and
    // runs from the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // The click closes the box and lets Show return; without it the test would wait for a
        // user.
        box->button(QMessageBox::Ok)->click();
    });
    const int result = AfxServices().messageBoxes->Show("文件保存失败", MB_OK, "tolvan");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title, QStringLiteral("tolvan"));
    EXPECT_EQ(text, QStringLiteral("文件保存失败"));
    // The button is found by its standard role, but its label must be the Chinese one and no other
    // button may be present.
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
}

} // namespace
