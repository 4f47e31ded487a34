// Editing in place: typed digits, fill with 0xFF, copy and paste through the clipboard, and
// the editing popup menu.
#include "editor_fixture.h"

#include "platform/core/app.h"
#include "platform/core/command_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// An image of 32 bytes holding 0, 1, 2, ... in two records of 16.
struct EditEditor : Editor {
    // Any load failure shows up here as a non-fatal failure, since a constructor cannot use the
    // ASSERT macros. The counts are reset after the load, so the invalidations a test checks come
    // from the edits alone.
    explicit EditEditor(int records = 2, int count = 16) {
        EXPECT_EQ(Load(Editor::UniformRecords(records, count)), 1);
        host.ResetCounts();
    }
    // Returns a copy, so a snapshot taken before an edit can be compared with the image after it.
    std::vector<unsigned char> Image() const {
        return {view.m_pData, view.m_pData + view.m_nDataLen};
    }
    // Sets the two fields directly, without ordering them or checking them against the image,
    // which lets tests build selections that no operation leaves. Both ends are inclusive: 3 and 7
    // select five bytes, and equal values select the caret's byte alone. The digit position is
    // left as it was.
    void Select(std::uint32_t start, std::uint32_t caret) {
        view.m_nSelStart = start;
        view.m_nCaret = caret;
    }
    // Sends one message per character. The caret and the digit position carry over from one to the
    // next inside the view, so "a7" writes both halves of one byte.
    void Type(const std::string& chars) {
        for (char ch : chars)
            view.OnChar(static_cast<unsigned char>(ch), 1, 0);
    }
};

// Builds the content of a freshly loaded image without asking the view, as the value to compare
// with. Values wrap after 255, so byte 256 would be 0 again.
std::vector<unsigned char> Counting(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// One run of typing at a byte set to a known value beforehand. Only that byte may change, so the
// characters of a case must all land on it.
struct TypeCase {
    // Also becomes part of the test's name, so it must be unique within the list and made of
    // letters and digits only.
    const char* name;
    std::uint32_t caret;
    BOOL high;
    unsigned char before;
    std::string chars;
    unsigned char after;
    std::uint32_t expectCaret;
    BOOL expectHigh;
};

class Typing : public ::testing::TestWithParam<TypeCase> {};

TEST_P(Typing, OverwritesTheNibbleAtTheCaret) {
    const TypeCase& c = GetParam();
    EditEditor e;
    // The starting value goes in before the expected image is copied, so the two images may differ
    // only by what the typing does.
    e.view.m_pData[c.caret] = c.before;
    e.Select(c.caret, c.caret);
    e.view.m_bHighNibble = c.high;
    std::vector<unsigned char> expect = e.Image();
    expect[c.caret] = c.after;

    e.Type(c.chars);

    EXPECT_EQ(e.Image(), expect);
    EXPECT_EQ(e.view.m_nCaret, c.expectCaret);
    EXPECT_EQ(e.view.m_bHighNibble, c.expectHigh);
    // Typing moves the caret but not the selection's start, so the selection grows behind the
    // caret as digits are entered.
    EXPECT_EQ(e.view.m_nSelStart, c.caret);
    const int n = static_cast<int>(c.chars.size());
    // Each digit asks for one repaint, and none of them erases the background first.
    EXPECT_EQ(e.host.invalidations, n);
    EXPECT_EQ(e.host.erasingInvalidations, 0);
    EXPECT_EQ(e.host.defaults, n); // each digit is handed on
}

// "a7" over 3C: the a replaces the high digit, giving AC, and the caret waits on the low digit;
// the 7 gives A7 and moves to byte 4, high digit. On the last byte there is nowhere to move, so
// the caret stays on the low digit and further digits overwrite it: "bcd" over 77 gives B7, then
// BC, then BD.
INSTANTIATE_TEST_SUITE_P(
    View, Typing,
    ::testing::Values(TypeCase{"HighDigitLowerCase", 3, 1, 0x3C, "a", 0xAC, 3, 0},
                      TypeCase{"HighThenLowMovesOn", 3, 1, 0x3C, "a7", 0xA7, 4, 1},
                      TypeCase{"UpperCase", 3, 1, 0x00, "F", 0xF0, 3, 0},
                      TypeCase{"LowDigitMovesToTheNextByte", 3, 0, 0x55, "9", 0x59, 4, 1},
                      TypeCase{"LowDigitBeforeTheLastByteMovesToIt", 30, 0, 0x55, "9", 0x59, 31, 1},
                      TypeCase{"Zero", 3, 1, 0xFF, "0", 0x0F, 3, 0},
                      TypeCase{"LastByteLowDigitStays", 31, 0, 0x77, "12", 0x72, 31, 0},
                      TypeCase{"LastByteFromHigh", 31, 1, 0x77, "bcd", 0xBD, 31, 0}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST(Edit, CharactersThatAreNotHexDigitsAreIgnoredEntirely) {
    // Many of these sit right beside a valid range: '/' and ':' around the digits, '@' and '`'
    // before the letters, 'G' and 'g' after F and f. The last two catch narrowing: 48 + 256 would
    // become '0' if cut to 8 bits, and 97 + 65536 would become 'a' if cut to 16.
    const unsigned codes[] = {'g', 'G', ' ', 0x01, 0x08, 0x0D, 0x1B,   '/',      ':',
                              '@', '`', 'z', 0x7F, 0xA0, 0xE4, 0x4E2D, 48 + 256, 97 + 65536};
    for (unsigned ch : codes) {
        EditEditor e;
        e.Select(5, 5);
        const std::vector<unsigned char> before = e.Image();
        e.view.OnChar(ch, 1, 0);
        EXPECT_EQ(e.Image(), before) << ch;
        EXPECT_EQ(e.view.m_nCaret, 5u) << ch;
        EXPECT_EQ(e.view.m_bHighNibble, 1) << ch;
        EXPECT_EQ(e.host.invalidations, 0) << ch;
        // Unlike a digit, an ignored character is not handed on to the default handling.
        EXPECT_EQ(e.host.defaults, 0) << ch;
    }
}

TEST(Edit, TypingFourDigitsFromByte4ShowsTheSelection4To6) {
    EditEditor e;
    e.Select(4, 4);
    e.Type("1234");
    std::vector<unsigned char> expect = Counting(32);
    expect[4] = 0x12;
    expect[5] = 0x34;
    EXPECT_EQ(e.Image(), expect);
    EXPECT_EQ(e.view.m_nSelStart, 4u);
    EXPECT_EQ(e.view.m_nCaret, 6u);
    EXPECT_EQ(e.view.m_bHighNibble, 1);

    // Drops whatever was recorded so far, so only the drawing below is examined.
    e.host.ops.clear();
    auto dc = e.host.PaintDC();
    e.view.OnDraw(&dc);
    std::vector<std::string> highlighted;
    // Selected bytes are recognised by the highlight colour behind their text. Four digits fill
    // bytes 4 and 5 and leave the caret on byte 6, which counts as selected although nothing was
    // typed there, so its old value 06 is highlighted too.
    for (const auto& op : e.host.ops)
        if (op.kind == testing_backend::DrawOp::Text && op.bg == GetSysColor(COLOR_HIGHLIGHT))
            highlighted.push_back(op.text);
    EXPECT_EQ(highlighted, (std::vector<std::string>{"12", "34", "06"}));
}

TEST(Edit, TypingWithoutAnImageIsIgnored) {
    Editor e;
    e.view.OnChar('a', 1, 0);
    EXPECT_EQ(e.view.m_bHighNibble, 1);
    EXPECT_EQ(e.host.invalidations, 0);
    EXPECT_EQ(e.host.defaults, 0);
}

TEST(Edit, FillSetsExactlyTheSelectedBytesTo0xFF) {
    EditEditor e;
    e.Select(3, 7);
    e.view.OnEditFillFF();
    std::vector<unsigned char> expect = Counting(32);
    // The loop includes 7, because the caret's byte belongs to the selection.
    for (int i = 3; i <= 7; ++i)
        expect[i] = 0xFF;
    EXPECT_EQ(e.Image(), expect);
    EXPECT_EQ(e.view.m_nSelStart, 3u);
    EXPECT_EQ(e.view.m_nCaret, 7u);
    // One repaint covers the whole fill, however many bytes it sets.
    EXPECT_EQ(e.host.invalidations, 1);
    EXPECT_EQ(e.host.defaults, 0);
}

TEST(Edit, FillReachesTheLastByte) {
    EditEditor e;
    // 31 is the index of the last byte, so a fill that stopped short of the caret would leave it
    // at 1F.
    e.Select(0, 31);
    e.view.OnEditFillFF();
    EXPECT_EQ(e.Image(), std::vector<unsigned char>(32, 0xFF));
}

// The caret's byte alone is selected right after any click or arrow key.
TEST(Edit, FillAndCopyOfTheCaretsByteAloneTakeThatByte) {
    EditEditor e;
    e.Select(5, 5);
    // The copy has to come first: after the fill the same byte would be copied as "FF".
    e.view.OnEditCopy();
    EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("05"));
    e.view.OnEditFillFF();
    std::vector<unsigned char> expect = Counting(32);
    expect[5] = 0xFF;
    EXPECT_EQ(e.Image(), expect);
}

// No operation leaves the selection so, but the edits hold to the image all the same: a
// start beyond the caret, or a selection past the image's last byte (32 bytes here), changes
// no byte, places no text and asks the clipboard for none.
TEST(Edit, ASelectionBeyondTheCaretOrPastTheImageIsNotEdited) {
    struct Case {
        const char* name;
        std::uint32_t start, caret;
    };
    const Case cases[] = {
        {"start beyond the caret", 9, 2},
        {"start at the image's end", 32, 32},
        {"wholly past the image", 40, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditEditor e;
        // 5A differs from the FF a fill would write and from the A1 a paste would write, so a
        // stray write by either one shows.
        e.view.m_pData[32] = 0x5A; // the byte after the image, which no edit may reach
        e.Select(c.start, c.caret);
        e.services.clipboard.text = "kept";
        e.view.OnEditFillFF();
        e.view.OnEditCopy();
        EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("kept"));
        // Paste is tried only where the start lies past the image. In the first case the start, 9,
        // is still inside it.
        if (c.start >= 32) {
            e.services.clipboard.text = "A1B2";
            // 99 is a marker: the 0 expected below can then only come from this paste, which asks
            // for no characters because no byte is left to fill.
            e.services.clipboard.lastLimit = 99;
            e.view.OnEditPaste();
            EXPECT_EQ(e.services.clipboard.lastLimit, 0u);
        }
        EXPECT_EQ(e.Image(), Counting(32));
        EXPECT_EQ(e.view.m_pData[32], 0x5A);
    }
}

TEST(Edit, TypingWithTheCaretPastTheImageWritesNothing) {
    EditEditor e;
    e.view.m_pData[32] = 0x5A;
    e.Select(32, 32);
    e.Type("c");
    EXPECT_EQ(e.Image(), Counting(32));
    EXPECT_EQ(e.view.m_pData[32], 0x5A);
    // A digit that had been accepted would have switched this to the low position.
    EXPECT_EQ(e.view.m_bHighNibble, 1);
}

TEST(Edit, FillWithoutAnImageDoesNothing) {
    Editor e;
    e.view.OnEditFillFF();
    EXPECT_EQ(e.host.invalidations, 0);
}

TEST(Edit, CopyPutsTheSelectionOnTheClipboardAsUpperCaseHex) {
    EditEditor e;
    // The three values check that leading zeros are kept, that the high digit comes first and that
    // letters are upper case. Two characters per byte with no separators give "001FA5".
    e.view.m_pData[0] = 0x00;
    e.view.m_pData[1] = 0x1F;
    e.view.m_pData[2] = 0xA5;
    e.Select(0, 2);
    // Earlier text must be replaced, not added to.
    e.services.clipboard.text = "old";
    e.view.OnEditCopy();
    EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("001FA5"));
    EXPECT_FALSE(e.services.clipboard.isOpen);
    EXPECT_EQ(e.view.m_nSelStart, 0u);
    EXPECT_EQ(e.view.m_nCaret, 2u);
    EXPECT_EQ(e.host.invalidations, 0);
    EXPECT_TRUE(e.services.messageBoxes.texts.empty());
}

TEST(Edit, CopyOfTheWhole64KiBImagePutsAllOfItOnTheClipboard) {
    // 4096 records of 16 bytes make 65536 bytes, so the last index is 65535 and the copy takes
    // 131072 characters.
    EditEditor e(4096, 16);
    ASSERT_EQ(e.view.m_nDataLen, 65536u);
    e.Select(0, 65535);
    e.view.OnEditCopy();
    ASSERT_TRUE(e.services.clipboard.text.has_value());
    const std::string& text = *e.services.clipboard.text;
    ASSERT_EQ(text.size(), 131072u);
    static const char digits[] = "0123456789ABCDEF";
    // Byte i occupies characters 2i and 2i + 1. The fatal checks stop at the first wrong character
    // instead of reporting thousands.
    for (std::size_t i = 0; i < 65536; ++i) {
        const unsigned char b = e.view.m_pData[i];
        ASSERT_EQ(text[2 * i], digits[b >> 4]) << i;
        ASSERT_EQ(text[2 * i + 1], digits[b & 15]) << i;
    }
}

TEST(Edit, CopyWhenTheClipboardCannotBeOpenedDoesNothing) {
    EditEditor e;
    e.Select(1, 2);
    e.services.clipboard.text = "kept";
    // A clipboard that will not open makes the copy give up silently: the old text stays and no
    // message box appears.
    e.services.clipboard.canOpen = false;
    e.view.OnEditCopy();
    EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("kept"));
    EXPECT_TRUE(e.services.messageBoxes.texts.empty());
}

TEST(Edit, CopyWhoseBlockCannotBePlacedSaysNothingAndClosesTheClipboard) {
    EditEditor e;
    e.Select(1, 2);
    e.services.clipboard.canSet = false;
    e.view.OnEditCopy();
    EXPECT_FALSE(e.services.clipboard.text.has_value());
    // The clipboard must be closed on the failing path too, because other programs cannot use it
    // while it is held open.
    EXPECT_FALSE(e.services.clipboard.isOpen);
    EXPECT_TRUE(e.services.messageBoxes.texts.empty());
    EXPECT_EQ(e.Image(), Counting(32));
    EXPECT_EQ(e.host.invalidations, 0);
}

TEST(Edit, CopyWithTheStartBeyondTheCaretPlacesNothing) {
    EditEditor e;
    // In 32-bit unsigned arithmetic a length of caret - start + 1 would be 2 - 9 + 1, which wraps
    // to 4294967290. The order of the two ends therefore matters before any length is used.
    e.Select(9, 2);
    e.services.clipboard.text = "kept";
    e.view.OnEditCopy();
    EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("kept"));
    EXPECT_FALSE(e.services.clipboard.isOpen);
}

TEST(Edit, CopyWithoutAnImageDoesNotOpenTheClipboard) {
    Editor e;
    e.view.OnEditCopy();
    EXPECT_EQ(e.services.clipboard.opens, 0);
}

// A clipboard without a value holds no text at all, which is a different case from an empty
// string. An empty list of changes means the paste must leave the image as it was.
struct PasteCase {
    const char* name;
    std::uint32_t selStart;
    std::optional<std::string> clipboard;
    // (offset, value) pairs that change; every other byte stays.
    std::vector<std::pair<std::uint32_t, unsigned char>> changes;
};

// Repeats a pair n times, giving 2n characters when the pair has two.
std::string Pairs(std::size_t n, const char* pair) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += pair;
    return text;
}

class Paste : public ::testing::TestWithParam<PasteCase> {};

// 32 bytes holding 0, 1, 2, ...; the selection runs from the start to start + 1.
TEST_P(Paste, OverwritesFromTheSelectionStartWithinTheImage) {
    const PasteCase& c = GetParam();
    EditEditor e;
    // The caret is held at 31 so that a start on the last byte still gives a selection inside the
    // image.
    e.Select(c.selStart, std::min(c.selStart + 1, 31u));
    // Set to the low position, which is not the usual one, so that a paste resetting it would be
    // noticed.
    e.view.m_bHighNibble = 0;
    e.services.clipboard.text = c.clipboard;
    // The document's buffer beyond the image must stay as it is.
    const std::vector<unsigned char> beyond(e.view.m_pData + 32, e.view.m_pData + 64);
    std::vector<unsigned char> expect = Counting(32);
    for (auto [offset, value] : c.changes)
        expect[offset] = value;

    e.view.OnEditPaste();

    // No more of the clipboard is asked for than two characters per byte to the image's end.
    EXPECT_EQ(e.services.clipboard.lastLimit, 2 * (32 - std::size_t{c.selStart}));
    EXPECT_EQ(e.Image(), expect);
    EXPECT_EQ(std::vector<unsigned char>(e.view.m_pData + 32, e.view.m_pData + 64), beyond);
    EXPECT_EQ(e.view.m_nSelStart, c.selStart);
    EXPECT_EQ(e.view.m_nCaret, std::min(c.selStart + 1, 31u));
    EXPECT_EQ(e.view.m_bHighNibble, 0);
    // The view repaints once in every case, even when no byte changes.
    EXPECT_EQ(e.host.invalidations, 1);
    EXPECT_EQ(e.host.defaults, 0);
    EXPECT_FALSE(e.services.clipboard.isOpen);
}

// Characters are taken strictly two at a time, and each pair uses up one byte whether or not it is
// valid. In "01zz03" the bad pair leaves byte 1 alone and 03 lands in byte 2. "01 02" splits into
// "01", " 0" and a lone "2", so only byte 0 changes. A half-valid pair such as "0G" changes
// nothing, not even one digit.
INSTANTIATE_TEST_SUITE_P(
    View, Paste,
    ::testing::Values(PasteCase{"TwoPairs", 10, "0102", {{10, 0x01}, {11, 0x02}}},
                      PasteCase{"OddLastCharacterIgnored", 0, "ABC", {{0, 0xAB}}},
                      PasteCase{"LowerCase", 4, "00ff", {{4, 0x00}, {5, 0xFF}}},
                      PasteCase{"PastTheSelectionEnd",
                                0,
                                "AABBCCDD",
                                {{0, 0xAA}, {1, 0xBB}, {2, 0xCC}, {3, 0xDD}}},
                      PasteCase{"TwentyPairsAtTheLastFive",
                                27,
                                Pairs(20, "EE"),
                                {{27, 0xEE}, {28, 0xEE}, {29, 0xEE}, {30, 0xEE}, {31, 0xEE}}},
                      PasteCase{"AtTheLastByte", 31, "1234", {{31, 0x12}}},
                      PasteCase{"InvalidPairKeepsItsByte", 0, "01zz03", {{0, 0x01}, {2, 0x03}}},
                      PasteCase{"HalfInvalidPair", 6, "0G1x", {}},
                      PasteCase{"SeparatorsAreNotSkipped", 0, "01 02", {{0, 0x01}}},
                      PasteCase{"NoText", 3, std::nullopt, {}}, PasteCase{"EmptyText", 3, "", {}},
                      PasteCase{"OneCharacter", 3, "7", {}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST(Edit, PasteOfAsManyPairsAsTheImageHasBytesReplacesEveryByte) {
    EditEditor e;
    // Nothing is selected here: the paste relies on the selection starting at byte 0 after a load.
    e.services.clipboard.text = Pairs(32, "5A");
    e.view.OnEditPaste();
    EXPECT_EQ(e.Image(), std::vector<unsigned char>(32, 0x5A));
}

TEST(Edit, PasteOfAnyLengthOfTextFillsAtMostTheWhole64KiBImage) {
    EditEditor e(4096, 16);
    const std::vector<unsigned char> beyond(e.view.m_pData + 65536, e.view.m_pData + 65536 + 256);
    // 200000 characters against room for 131072, so the surplus has to be dropped at the image's
    // end.
    e.services.clipboard.text = Pairs(100000, "C3");
    e.view.OnEditPaste();
    EXPECT_EQ(e.Image(), std::vector<unsigned char>(65536, 0xC3));
    EXPECT_EQ(std::vector<unsigned char>(e.view.m_pData + 65536, e.view.m_pData + 65536 + 256),
              beyond);
}

TEST(Edit, PasteWhenTheClipboardCannotBeOpenedPastesNothingButRepaints) {
    EditEditor e;
    e.services.clipboard.text = "FFFF";
    e.services.clipboard.canOpen = false;
    e.view.OnEditPaste();
    EXPECT_EQ(e.Image(), Counting(32));
    // The repaint does not depend on the clipboard having been read.
    EXPECT_EQ(e.host.invalidations, 1);
}

TEST(Edit, PasteWithoutAnImageDoesNothing) {
    Editor e;
    e.services.clipboard.text = "FFFF";
    e.view.OnEditPaste();
    EXPECT_EQ(e.host.invalidations, 0);
    EXPECT_EQ(e.services.clipboard.opens, 0);
}

TEST(Edit, CopyThenPasteElsewhereMovesTheBytes) {
    EditEditor e;
    e.Select(2, 5);
    e.view.OnEditCopy();
    // Only the start matters to the paste: four bytes are written although one is selected. The
    // expected image keeps bytes 2 to 5 as they were, so the source is copied and not removed.
    e.Select(20, 20);
    e.view.OnEditPaste();
    std::vector<unsigned char> expect = Counting(32);
    for (int i = 0; i < 4; ++i)
        expect[20 + i] = static_cast<unsigned char>(2 + i);
    EXPECT_EQ(e.Image(), expect);
}

TEST(HexPairs, DecodingCoversAtMostTheRoomGiven) {
    unsigned char dest[4] = {9, 9, 9, 9};
    // The text holds five pairs but there is room for three, so 3 is returned and the fourth byte
    // keeps its 9. Both letter cases are accepted.
    EXPECT_EQ(DecodeHexPairs("0a0B0c0D0e", dest, 3), 3u);
    EXPECT_EQ(std::vector<unsigned char>(dest, dest + 4),
              (std::vector<unsigned char>{10, 11, 12, 9}));
    // A single character is no pair, so nothing is decoded.
    EXPECT_EQ(DecodeHexPairs("1", dest, 4), 0u);
    EXPECT_EQ(DecodeHexPairs("", dest, 4), 0u);
    EXPECT_EQ(DecodeHexPairs("FFFF", dest, 0), 0u);
    // With no room given the first byte is untouched and still holds the 10 decoded above.
    EXPECT_EQ(dest[0], 10);

    // Exactly two characters per byte: the copy's text is staged in a string of that size, so
    // a pair more would land on its terminating NUL and past it.
    char text[10] = "#########";
    // The fourth byte is left out of the call below; had it been encoded, "5A" would replace two
    // of the remaining # marks.
    const unsigned char bytes[4] = {0x00, 0x9F, 0xE1, 0x5A};
    EncodeHexPairs(bytes, 3, text);
    EXPECT_EQ(std::string(text, 9), "009FE1###");
    EncodeHexPairs(bytes, 0, text);
    EXPECT_EQ(std::string(text, 9), "009FE1###");
}

// The editing popup, registered with the application's context-menu manager as at start-up.
class Menus : public IResourceTable {
  public:
    Menus() {
        popup.id = IDR_POPUP_EDIT;
        MenuItem sub;
        sub.text = "编辑";
        // The fill item carries the cut command's identifier, so in this editor Ctrl+X overwrites
        // the selection with FF and removes no bytes.
        const std::pair<const char*, UINT> items[] = {{"填充FF(&T)\tCtrl+X", ID_EDIT_CUT},
                                                      {"复制(&C)\tCtrl+C", ID_EDIT_COPY},
                                                      {"粘贴(&P)\tCtrl+V", ID_EDIT_PASTE}};
        for (auto [text, id] : items) {
            MenuItem item;
            item.text = text;
            item.id = id;
            sub.children.push_back(item);
        }
        // The item is copied in here, so its children have to be complete by this point.
        popup.items = {sub};
    }
    // The pointer returned leads into this object, which must therefore outlive any use of the
    // menu.
    const MenuResource* FindMenu(UINT id) const override {
        return id == popup.id ? &popup : nullptr;
    }
    const AcceleratorTable* FindAccelerators(UINT) const override { return nullptr; }
    const ToolbarResource* FindToolbar(UINT) const override { return nullptr; }
    MenuResource popup;
};

// An editor with an application and its popup registered. The members exist before the
// constructor's body runs, and the manager must be initialised before a menu can be added to it.
struct PopupEditor : EditEditor {
    PopupEditor() {
        AfxSetResources(&menus);
        app.InitContextMenuManager();
        app.GetContextMenuManager()->AddMenu("Edit", IDR_POPUP_EDIT);
    }
    // The body runs before the members are destroyed, so the global pointer to the menus is
    // cleared while they still exist.
    ~PopupEditor() { AfxSetResources(nullptr); }
    Menus menus;
    CWinAppEx app;
};

TEST(Popup, ARightClickShowsTheMenuOnceAtThePointer) {
    PopupEditor e;
    e.view.OnRButtonUp(0, CPoint{30, 40});
    ASSERT_EQ(e.services.popupMenus.shown.size(), 1u);
    EXPECT_EQ(e.services.popupMenus.shown[0].menuId, IDR_POPUP_EDIT);
    // The click is given in client coordinates and the menu needs screen ones: (30, 40) becomes
    // (130, 90), as the test window's client area starts at (100, 50).
    EXPECT_EQ(e.services.popupMenus.shown[0].at, (CPoint{130, 90})); // the screen point
    EXPECT_EQ(e.host.defaults, 0); // not handed on, so no second menu
}

TEST(Popup, TheMenuKeyShowsTheMenuAtThePointTheMessageCarries) {
    PopupEditor e;
    e.view.OnContextMenu(&e.view, CPoint{400, 300});
    ASSERT_EQ(e.services.popupMenus.shown.size(), 1u);
    // This message already carries a screen point, so it must not be shifted a second time.
    EXPECT_EQ(e.services.popupMenus.shown[0].at, (CPoint{400, 300}));
    EXPECT_EQ(e.host.defaults, 0);
}

TEST(Popup, TheMenuOpensWithoutAnImage) {
    // A plain editor, because the popup fixture always loads an image; its set-up is repeated by
    // hand below.
    Editor plain;
    Menus menus;
    AfxSetResources(&menus);
    {
        // The inner block ends the application's life before the resources are withdrawn.
        CWinAppEx app;
        app.InitContextMenuManager();
        app.GetContextMenuManager()->AddMenu("Edit", IDR_POPUP_EDIT);
        // Choosing paste also runs a handler on the empty view, which must change nothing and ask
        // for no repaint.
        plain.services.popupMenus.choices = {ID_EDIT_PASTE};
        plain.view.OnRButtonUp(0, CPoint{1, 2});
        EXPECT_EQ(plain.services.popupMenus.shown.size(), 1u);
        EXPECT_EQ(plain.host.invalidations, 0);
    }
    AfxSetResources(nullptr);
}

TEST(Popup, WithoutAnApplicationNothingIsShown) {
    EditEditor e;
    // The test means something only if no application is left over from another test.
    ASSERT_EQ(AfxGetApp(), nullptr);
    e.view.OnRButtonUp(0, CPoint{30, 40});
    e.view.OnContextMenu(&e.view, CPoint{30, 40});
    EXPECT_TRUE(e.services.popupMenus.shown.empty());
}

struct ChoiceCase {
    const char* name;
    UINT command;
};

class PopupChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The item chosen from the popup and the same command from the menu bar or the keys do the
// same thing.
TEST_P(PopupChoice, RunsTheSameHandlerAsTheCommand) {
    const ChoiceCase& c = GetParam();
    // Each path gets a fresh editor, so neither sees the other's changes. Both the image and the
    // clipboard are returned, since fill and paste alter the first and copy the second.
    auto run = [&](bool fromPopup) {
        PopupEditor e;
        e.Select(4, 6);
        e.services.clipboard.text = "A1B2";
        if (fromPopup) {
            e.services.popupMenus.choices = {c.command};
            e.view.OnRButtonUp(0, CPoint{200, 20});
        } else {
            EXPECT_TRUE(e.view.OnCmdMsg(c.command));
        }
        return std::make_pair(e.Image(), e.services.clipboard.text);
    };
    const auto viaPopup = run(true);
    const auto viaCommand = run(false);
    EXPECT_EQ(viaPopup, viaCommand);
    // Two paths that both did nothing would also be equal, so the result must differ from the
    // starting state. With bytes 4 to 6 selected, fill sets three bytes to FF, copy places
    // "040506", and paste writes A1 and B2 to bytes 4 and 5.
    EXPECT_NE(viaPopup, std::make_pair(Counting(32), std::optional<std::string>("A1B2")));
}

INSTANTIATE_TEST_SUITE_P(View, PopupChoice,
                         ::testing::Values(ChoiceCase{"Fill", ID_EDIT_CUT},
                                           ChoiceCase{"Copy", ID_EDIT_COPY},
                                           ChoiceCase{"Paste", ID_EDIT_PASTE}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Popup, ChoosingCopyCopiesTheCurrentSelection) {
    PopupEditor e;
    // Bytes 16 to 18 hold hex 10, 11 and 12. The right click must leave this selection in place,
    // or the text copied would be that of another byte.
    e.Select(16, 18);
    e.services.popupMenus.choices = {ID_EDIT_COPY};
    e.view.OnRButtonUp(0, CPoint{5, 5});
    EXPECT_EQ(e.services.clipboard.text, std::optional<std::string>("101112"));
}

} // namespace
