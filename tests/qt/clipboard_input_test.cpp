// What another program leaves on the system clipboard is outside input: data that is not text,
// or megabytes of it, must paste only what the rules allow.
#include "doc/tolvan_doc.h"
#include "platform/qt/qt_services.h"
#include "platform/testing/testing_backend.h"
#include "view/tolvan_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

struct PasteFromSystemClipboard : ::testing::Test {
    void SetUp() override {
        AfxServices().clipboard = &clipboard;
        view.AttachHost(&host);
        view.SetDocument(&doc);
        std::string text;
        for (int r = 0; r < 4; ++r)
            text += ":1000000000000000000000000000000000000000F0\r\n";
        text += ":00000001FF\r\n";
        // Four records of 16 zero bytes give the 64. Each checksum is F0 because 10 + F0 is 100 in
        // hexadecimal, whose low byte is zero.
        ASSERT_EQ(ConvertHexText(&doc, text.c_str(), doc.m_pScratch), 64);
        std::memcpy(doc.m_pData, doc.m_pScratch, 64);
        view.SetData(64, doc.m_pData);
        // With the caret at 60 of 64 bytes, a paste has room for four bytes, 60 to 63.
        view.m_nSelStart = view.m_nCaret = 60;
    }
    void TearDown() override {
        view.SetDocument(nullptr);
        AfxServices().clipboard = saved;
    }

    // Read while the fixture is being constructed, before SetUp puts the Qt clipboard in its
    // place; TearDown puts it back.
    IClipboard* saved = AfxServices().clipboard;
    QtClipboard clipboard;
    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    CtolvanView view;
};

TEST_F(PasteFromSystemClipboard, AnImageWithoutTextPastesNothing) {
    auto* mime = new QMimeData;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    mime->setImageData(image);
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    view.OnEditPaste();
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(doc.m_pData[i], 0) << i;
}

TEST_F(PasteFromSystemClipboard, MegabytesOfTextLandOnlyWhereTheImageHasRoom) {
    std::string text(8u << 20, 'z'); // not hexadecimal: leaves bytes alone
    // The text is read in pairs from byte 60 on: "zz" leaves 60 alone, then AB, CD and EF go to
    // 61, 62 and 63. The rest of the 8388608 characters has no byte left to land in.
    std::memcpy(text.data() + 2, "ABCDEF", 6);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    view.OnEditPaste();
    EXPECT_EQ(doc.m_pData[60], 0x00);
    EXPECT_EQ(doc.m_pData[61], 0xAB);
    EXPECT_EQ(doc.m_pData[62], 0xCD);
    EXPECT_EQ(doc.m_pData[63], 0xEF);
    EXPECT_EQ(doc.m_pData[59], 0x00);
}

} // namespace
