// One QApplication for all Qt tests. Settings written by the tests go to a folder of their own;
// printing loads the print module from the build folder.
#include "platform/qt/print/print_loader.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QtPrintingService::SetModuleFolder(TOLVAN_PRINT_MODULE_DIR);
    return RUN_ALL_TESTS();
}
