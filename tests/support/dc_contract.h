// What every drawing context promises the code that paints and prints through it, whatever it
// draws on. The unit tests paint through the recording context and the program through Qt's;
// both run this one suite (tests/unit/dc_contract_test.cpp, tests/qt/dc_contract_test.cpp), so
// a test that passes on the recording context says something about the real one.
//
// A test file instantiates the suite with maker types, each a default-constructible owner of
// one context and what it draws on:
//   struct Maker {
//       static constexpr const char* kName = ...; // names the tests
//       CDC& Dc();
//   };
#pragma once

#include "platform/core/dc.h"
#include "view/tolvan_view.h"

#include <gtest/gtest.h>

#include <string>

// Names each instantiation's tests after its maker rather than a number.
struct DcContractNames {
    template <typename Maker> static std::string GetName(int) { return Maker::kName; }
};

template <typename Maker> class DcContract : public ::testing::Test {
  protected:
    CDC& Dc() { return m_maker.Dc(); }
    static CFont GridFont(int height) {
        CFont font;
        CreateGridFont(font, height);
        return font;
    }

  private:
    Maker m_maker;
};

TYPED_TEST_SUITE_P(DcContract);

TYPED_TEST_P(DcContract, ColoursStartBlackOnWhiteAndEachSetReturnsTheOneBefore) {
    CDC& dc = this->Dc();
    EXPECT_EQ(dc.SetTextColor(RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 255)), RGB(255, 0, 0));
    EXPECT_EQ(dc.SetBkColor(RGB(0, 255, 0)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkColor(RGB(1, 2, 3)), RGB(0, 255, 0));
}

// As on the platform the program came from: a solid fill is opaque text of nothing, so the
// fill's colour stays behind as the background colour. The text colour is left alone.
TYPED_TEST_P(DcContract, AFillLeavesItsColourAsTheBackground) {
    CDC& dc = this->Dc();
    dc.SetTextColor(RGB(10, 20, 30));
    dc.SetBkColor(RGB(0, 255, 0));
    dc.FillSolidRect(CRect{0, 0, 8, 8}, RGB(200, 100, 50));
    EXPECT_EQ(dc.SetBkColor(RGB(255, 255, 255)), RGB(200, 100, 50));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 0)), RGB(10, 20, 30));
}

TYPED_TEST_P(DcContract, TextLeavesTheColoursAndTheFontAsTheyWere) {
    CDC& dc = this->Dc();
    const CFont font = this->GridFont(16);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(10, 20, 30));
    dc.SetBkColor(RGB(40, 50, 60));
    EXPECT_TRUE(dc.TextOut(2, 3, "1A"));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 0)), RGB(10, 20, 30));
    EXPECT_EQ(dc.SetBkColor(RGB(255, 255, 255)), RGB(40, 50, 60));
    EXPECT_EQ(dc.SelectObject(nullptr), &font);
}

TYPED_TEST_P(DcContract, SelectingAFontReturnsTheOneBefore) {
    CDC& dc = this->Dc();
    const CFont small = this->GridFont(12);
    const CFont large = this->GridFont(20);
    EXPECT_EQ(dc.SelectObject(&small), nullptr) << "a fresh context has its default font";
    EXPECT_EQ(dc.SelectObject(&large), &small);
    EXPECT_EQ(dc.SelectObject(&small), &large);
}

// The grid is laid out in cells measured on one character; a row must come out at that many
// cells whatever the context.
TYPED_TEST_P(DcContract, FixedPitchTextIsOneCellPerCharacterAndOneCellHigh) {
    CDC& dc = this->Dc();
    const CFont font = this->GridFont(16);
    dc.SelectObject(&font);
    const CSize one = dc.GetTextExtent("A");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    EXPECT_EQ(dc.GetTextExtent("10000000:"), (CSize{9 * one.cx, one.cy}));
    EXPECT_EQ(dc.GetTextExtent("FF"), (CSize{2 * one.cx, one.cy}));
}

TYPED_TEST_P(DcContract, AnOffScreenSurfaceIsAFreshContextThatCopiesBack) {
    CDC& dc = this->Dc();
    dc.SetBkColor(RGB(1, 2, 3));
    std::unique_ptr<CDC> surface = dc.CreateCompatibleSurface(32, 16);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->SetBkColor(RGB(9, 9, 9)), RGB(255, 255, 255))
        << "the surface does not take the target's colours";
    surface->FillSolidRect(CRect{0, 0, 32, 16}, RGB(255, 255, 255));
    EXPECT_TRUE(dc.BitBlt(0, 0, 32, 16, *surface, 0, 0, SRCCOPY));
}

// Printing scales the page by the printer's lines per inch against the screen's.
TYPED_TEST_P(DcContract, ItReportsItsResolutionAndHeight) {
    CDC& dc = this->Dc();
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
    EXPECT_GT(dc.GetDeviceCaps(VERTRES), 0);
}

REGISTER_TYPED_TEST_SUITE_P(DcContract, ColoursStartBlackOnWhiteAndEachSetReturnsTheOneBefore,
                            AFillLeavesItsColourAsTheBackground,
                            TextLeavesTheColoursAndTheFontAsTheyWere,
                            SelectingAFontReturnsTheOneBefore,
                            FixedPitchTextIsOneCellPerCharacterAndOneCellHigh,
                            AnOffScreenSurfaceIsAFreshContextThatCopiesBack,
                            ItReportsItsResolutionAndHeight);
