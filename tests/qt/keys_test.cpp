// Qt's keys and the virtual keys, both ways, from the one table the view's key messages, the
// accelerators' shortcuts and the keys a user assigns read.
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/qt_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, AKeyPressedGivesItsVirtualKeyTheKeypadItsOwn) {
    struct Case {
        int key;
        bool keypad;
        UINT vk;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 'A'},        {Qt::Key_Z, true, 'Z'},
        {Qt::Key_5, false, '5'},        {Qt::Key_5, true, 0x65},
        {Qt::Key_F1, false, 0x70},      {Qt::Key_F24, false, 0x87},
        {Qt::Key_Plus, true, 0x6B},     {Qt::Key_Plus, false, 0xBB},
        {Qt::Key_Equal, false, 0xBB},   {Qt::Key_Asterisk, true, 0x6A},
        {Qt::Key_Asterisk, false, 0},   {Qt::Key_Minus, true, 0x6D},
        {Qt::Key_Minus, false, 0xBD},   {Qt::Key_Slash, true, 0x6F},
        {Qt::Key_Enter, true, 0x0D},    {Qt::Key_Backtab, false, 0x09},
        {Qt::Key_Left, true, VK_LEFT},  {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_Super_R, false, 0x5C}, {Qt::Key_AltGr, false, 0},
        {Qt::Key_unknown, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.key, c.keypad ? Qt::KeypadModifier : Qt::NoModifier), c.vk)
            << std::hex << c.key << (c.keypad ? " on the keypad" : "");
}

// The keys an accelerator can have: letters, digits, F1 to F24 and fifteen named keys. Each
// is pressed as a Qt key that comes back as the same virtual key, assigned or typed.
TEST(Keys, EveryAcceleratorKeyComesBackAsItself) {
    int keys = 0;
    for (UINT vk = 0; vk < 256; ++vk) {
        const int qtKey = QtAcceleratorKeyOf(vk);
        if (qtKey == 0) continue;
        ++keys;
        EXPECT_EQ(QtAcceleratorVirtualKeyOf(qtKey), vk) << vk;
        EXPECT_EQ(QtKeyToVirtualKey(qtKey, Qt::NoModifier), vk) << vk;
        BYTE flags = 0;
        UINT key = 0;
        ASSERT_TRUE(
            QtVirtualKeyOf(QKeyCombination(Qt::ControlModifier, Qt::Key(qtKey)), flags, key))
            << vk;
        EXPECT_EQ(key, vk);
        EXPECT_EQ(flags, FVIRTKEY | FCONTROL);
    }
    EXPECT_EQ(keys, 26 + 10 + 24 + 15);
    // No accelerator on the keypad's own keys, a modifier alone or Enter (Return is one).
    for (const UINT vk : {0x60u, 0x6Bu, 0x10u, 0x11u, 0x12u, 0x5Bu, 0xBBu})
        EXPECT_EQ(QtAcceleratorKeyOf(vk), 0) << vk;
    BYTE flags = 0;
    UINT key = 0;
    for (const Qt::Key k : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta,
                            Qt::Key_AltGr, Qt::Key_Enter, Qt::Key_Semicolon})
        EXPECT_FALSE(QtVirtualKeyOf(QKeyCombination(Qt::ControlModifier, k), flags, key)) << k;
    // Shift+Tab arrives as Backtab: it is Tab with Shift.
    ASSERT_TRUE(QtVirtualKeyOf(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), flags, key));
    EXPECT_EQ(key, 0x09u);
    EXPECT_EQ(flags, FVIRTKEY | FSHIFT);
    EXPECT_EQ(QtAcceleratorKeys({FVIRTKEY | FSHIFT, 0x09, 0}),
              QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab)));
}

} // namespace
