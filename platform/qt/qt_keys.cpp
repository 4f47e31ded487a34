/*
 * Maps between Qt key codes and virtual keys by scanning one table from the top and taking the
 * first row that fits. The table is put together at compile time from four regular runs and the
 * list of named keys. Key presses choose rows by whether the keypad sent them; the two accelerator
 * lookups ignore that and take only rows marked for accelerators. A key with no fitting row gives
 * 0, and row order matters wherever a key appears twice.
 */
#include "platform/qt/qt_keys.h"

#include <array>
#include <cstddef>

namespace {

// Where on the keyboard a row's Qt key is: the keypad sends its digits and operators with
// Qt::KeypadModifier, and they have virtual keys of their own.
enum class Pad : unsigned char { kEither, kOnly, kNot };

struct KeyRow {
    UINT vk;
    int qtKey;
    Pad pad;
    bool accelerator; // an accelerator can have this key
};

// Rows of one virtual key come together, the one an accelerator is pressed as first.
constexpr KeyRow kNamedKeys[] = {
    {VK_BACK, Qt::Key_Backspace, Pad::kEither, true},
    {0x09, Qt::Key_Tab, Pad::kEither, true},
    {0x09, Qt::Key_Backtab, Pad::kEither, true},
    {0x0C, Qt::Key_Clear, Pad::kEither, false},
    {0x0D, Qt::Key_Return, Pad::kEither, true},
    {0x0D, Qt::Key_Enter, Pad::kEither, false},
    {0x10, Qt::Key_Shift, Pad::kEither, false},
    {0x11, Qt::Key_Control, Pad::kEither, false},
    {0x12, Qt::Key_Alt, Pad::kEither, false},
    {0x13, Qt::Key_Pause, Pad::kEither, false},
    {0x14, Qt::Key_CapsLock, Pad::kEither, false},
    {0x1B, Qt::Key_Escape, Pad::kEither, true},
    {0x20, Qt::Key_Space, Pad::kEither, true},
    {0x21, Qt::Key_PageUp, Pad::kEither, true},
    {0x22, Qt::Key_PageDown, Pad::kEither, true},
    {0x23, Qt::Key_End, Pad::kEither, true},
    {0x24, Qt::Key_Home, Pad::kEither, true},
    {VK_LEFT, Qt::Key_Left, Pad::kEither, true},
    {VK_UP, Qt::Key_Up, Pad::kEither, true},
    {VK_RIGHT, Qt::Key_Right, Pad::kEither, true},
    {VK_DOWN, Qt::Key_Down, Pad::kEither, true},
    {0x2C, Qt::Key_Print, Pad::kEither, false},
    {VK_INSERT, Qt::Key_Insert, Pad::kEither, true},
    {VK_DELETE, Qt::Key_Delete, Pad::kEither, true},
    {0x5B, Qt::Key_Meta, Pad::kEither, false},
    {0x5B, Qt::Key_Super_L, Pad::kEither, false},
    {0x5C, Qt::Key_Super_R, Pad::kEither, false},
    {0x5D, Qt::Key_Menu, Pad::kEither, false},
    {0x6A, Qt::Key_Asterisk, Pad::kOnly, false},
    {0x6B, Qt::Key_Plus, Pad::kOnly, false},
    {0x6D, Qt::Key_Minus, Pad::kOnly, false},
    {0x6E, Qt::Key_Period, Pad::kOnly, false},
    {0x6F, Qt::Key_Slash, Pad::kOnly, false},
    {0x90, Qt::Key_NumLock, Pad::kEither, false},
    {0x91, Qt::Key_ScrollLock, Pad::kEither, false},
    {0xBA, Qt::Key_Semicolon, Pad::kEither, false},
    {0xBB, Qt::Key_Equal, Pad::kEither, false},
    {0xBB, Qt::Key_Plus, Pad::kNot, false},
    {0xBC, Qt::Key_Comma, Pad::kEither, false},
    {0xBD, Qt::Key_Minus, Pad::kNot, false},
    {0xBE, Qt::Key_Period, Pad::kNot, false},
    {0xBF, Qt::Key_Slash, Pad::kNot, false},
    {0xC0, Qt::Key_QuoteLeft, Pad::kEither, false},
    {0xDB, Qt::Key_BracketLeft, Pad::kEither, false},
    {0xDC, Qt::Key_Backslash, Pad::kEither, false},
    {0xDD, Qt::Key_BracketRight, Pad::kEither, false},
    {0xDE, Qt::Key_Apostrophe, Pad::kEither, false},
};

// Every key: the letters, the digits of the main keys and of the keypad, F1 to F24, then the
// named keys.
constexpr std::size_t kRowCount = 26 + 10 + 10 + 24 + std::size(kNamedKeys);
// A row too many fails to compile, since a constant expression may not write past the array; a
// count set too large would leave zeroed rows at the end.
constexpr std::array<KeyRow, kRowCount> kKeys = [] {
    std::array<KeyRow, kRowCount> rows{};
    std::size_t n = 0;
    for (UINT i = 0; i < 26; ++i)
        rows[n++] = {'A' + i, Qt::Key_A + static_cast<int>(i), Pad::kEither, true};
    for (UINT i = 0; i < 10; ++i)
        rows[n++] = {'0' + i, Qt::Key_0 + static_cast<int>(i), Pad::kNot, true};
    // These are the same Qt keys as in the run before, told apart by pad: Key_5 is 0x35 from the
    // main keys and 0x65 from the keypad.
    for (UINT i = 0; i < 10; ++i)
        rows[n++] = {0x60 + i, Qt::Key_0 + static_cast<int>(i), Pad::kOnly, false};
    for (UINT i = 0; i < 24; ++i)
        rows[n++] = {0x70 + i, Qt::Key_F1 + static_cast<int>(i), Pad::kEither, true};
    for (const KeyRow& row : kNamedKeys)
        rows[n++] = row;
    return rows;
}();

} // namespace

UINT QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers) {
    // The one pad value that rules a row out, so kEither rows fit both ways. Key_Plus with the
    // keypad modifier passes over the kNot row and gives 0x6B; without it the kOnly row is passed
    // over and 0xBB is found.
    const Pad other = (modifiers & Qt::KeypadModifier) ? Pad::kNot : Pad::kOnly;
    for (const KeyRow& row : kKeys)
        if (row.qtKey == key && row.pad != other) return row.vk;
    return 0;
}

int QtAcceleratorKeyOf(UINT vk) {
    // For 0x09 the Tab row comes before Backtab and is returned; 0x60, a keypad digit, has no
    // accelerator row and gives 0.
    for (const KeyRow& row : kKeys)
        if (row.vk == vk && row.accelerator) return row.qtKey;
    return 0;
}

UINT QtAcceleratorVirtualKeyOf(int qtKey) {
    // The flag also settles keys with two rows: Key_5 gives 0x35, because the keypad's row is not
    // marked. Key_Enter gives 0 although Key_Return gives 0x0D.
    for (const KeyRow& row : kKeys)
        if (row.qtKey == qtKey && row.accelerator) return row.vk;
    return 0;
}
