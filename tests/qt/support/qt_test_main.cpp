// One QApplication for all Qt tests. Settings written by the tests go to a folder of their own;
// printing loads the print module from the build folder. A run under a desktop's own settings
// (a GTK theme's, qt6ct's) names a folder in TOLVAN_TEST_CONFIG_SEED whose files are copied
// into that folder first, so the platform theme reads them as a user's.
#include "platform/qt/print/print_loader.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (const QString seed = qEnvironmentVariable("TOLVAN_TEST_CONFIG_SEED"); !seed.isEmpty())
        CopyTree(seed, config.path());
    QApplication app(argc, argv);
    QtPrintingService::SetModuleFolder(TOLVAN_PRINT_MODULE_DIR);
    return RUN_ALL_TESTS();
}
