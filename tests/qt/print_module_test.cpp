// The printing service the editor installs loads Qt PrintSupport's module only when printing
// is first used. A module that is missing or is no module says so, and nothing is printed.
#include "tests/unit/editor_fixture.h"
#include "platform/core/command_ids.h"
#include "platform/qt/print/print_loader.h"
#include "res/resources.h"
#include "tests/support/print_hooks.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// Runs an editor view against a printing service whose module is opened at run time, and checks
// both the load and its failure. Each test builds a ServiceEditor, loads records into its
// document, then prints or previews through the view or the service. The hook log shows how far a
// job got, and the recorded message boxes show what the user was told. The module folder is static
// state, so the destructor puts the build's own folder back after a test has pointed it elsewhere.
struct ServiceEditor {
    ServiceEditor() {
        InstallResources();
        CView::SetPrinting(&printing);
        view.AttachHost(&host);
        view.SetDocument(&doc);
    }
    ~ServiceEditor() {
        view.SetDocument(nullptr);
        // CView keeps this pointer outside the object, so it is cleared before `printing` is
        // destroyed and would be left dangling.
        CView::SetPrinting(nullptr);
        QtPrintingService::SetModuleFolder(TOLVAN_PRINT_MODULE_DIR);
    }

    // Members are destroyed in reverse order: the view goes first and the services last.
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    QtPrintingService printing;
    CtolvanDoc doc;
    HookLogView view;
};

bool ModuleLoaded() {
    // RTLD_NOLOAD makes dlopen return a handle only for a module already mapped, so asking does
    // not load it.
    return dlopen(QtPrintingService::ModulePath().c_str(), RTLD_NOLOAD | RTLD_LAZY) != nullptr;
}

TEST(QtPrintModule, IsLoadedOnlyWhenPrintingIsFirstUsedAndThenServesThePreview) {
    ServiceEditor e;
    ASSERT_EQ(LoadHexText(e.doc, Editor::UniformRecords(3, 16)), 1);
    EXPECT_EQ(QtPrintingService::Current(), &e.printing);
    // This program links the module's code itself (for the tests of printing), so PrintSupport
    // is mapped here from the start; what counts is that the module is not.
    EXPECT_FALSE(ModuleLoaded()) << "loaded before anything printed";

    std::unique_ptr<QWidget> pane = e.printing.MakePreview(e.view, [] {});
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(ModuleLoaded());
    pane->show();
    QApplication::processEvents();
    auto* preview = pane->findChild<QPrintPreviewWidget*>(QStringLiteral("printPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    // Three records fit on one page. The job stays open while the pane lives; "end" comes only
    // when the pane is destroyed.
    EXPECT_EQ(e.view.log, (std::vector<std::string>{"prepare", "begin", "print 1"}));
    pane.reset();
    EXPECT_EQ(e.view.log.back(), "end");
    EXPECT_TRUE(e.services.messageBoxes.texts.empty());
}

TEST(QtPrintModule, OneThatCannotBeLoadedIsReportedAndNothingPrints) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const struct {
        const char* name;
        const char* content; // null: no file at all
    } cases[] = {{"missing", nullptr}, {"not a module", "not an ELF file\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(QStringLiteral("print.so")));
        if (c.content) {
            // The file closes at the end of this block, so its text is on disk before the loader
            // looks at it.
            QFile file(dir.filePath(QStringLiteral("print.so")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        ServiceEditor e;
        QtPrintingService::SetModuleFolder(folder);
        ASSERT_EQ(LoadHexText(e.doc, Editor::UniformRecords(3, 16)), 1);
        const std::string path = folder + "/print.so";
        EXPECT_EQ(QtPrintingService::ModulePath(), path);

        e.view.OnCmdMsg(ID_FILE_PRINT_DIRECT);
        e.view.OnCmdMsg(ID_FILE_PRINT);
        e.view.OnCmdMsg(ID_FILE_PRINT_PREVIEW);
        e.printing.ShowPrintSetup();
        EXPECT_EQ(e.printing.MakePreview(e.view, [] {}), nullptr);

        // Three commands, the setup and the direct preview call each try again and report for
        // themselves, which makes five boxes.
        ASSERT_EQ(e.services.messageBoxes.texts.size(), 5u);
        for (const std::string& text : e.services.messageBoxes.texts) {
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix.
            EXPECT_EQ(text.rfind("无法加载打印模块“" + path + "”。\n", 0), 0u) << text;
            EXPECT_GT(text.size(), path.size() + 30) << "the loader's reason follows";
        }
        EXPECT_TRUE(e.view.log.empty()) << "no hook runs without a printer";
    }
}

} // namespace
