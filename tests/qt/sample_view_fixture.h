// What the tests of the program's real view start from: the view in a Qt window of its own,
// 640 x 480 and exposed on the screen, with the 64 KiB sample loaded.
#pragma once

#include "doc/tolvan_doc.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_view_window.h"
#include "view/tolvan_view.h"

#include <QTest>

#include <gtest/gtest.h>

class SampleViewFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        view.SetDocument(&doc);
        window.resize(640, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(doc.LoadHexFile(TOLVAN_SAMPLES "/image64k.hex"), 1);
        canvas = window.Canvas();
        bar = window.ScrollBar(SB_VERT);
    }
    void TearDown() override { view.SetDocument(nullptr); }

    int argc = 1;
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QtApplicationBackend backend{argc, argv};
    CtolvanDoc doc;
    CtolvanView view;
    QtViewWindow window{&view};
    QWidget* canvas = nullptr;
    QtScrollBar* bar = nullptr;
};
