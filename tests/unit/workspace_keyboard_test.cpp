// Keyboard shortcuts: the default table 128, keys assigned, taken from their old command,
// removed and reset.
#include "workspace_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace workspace;

// Exercises KeyboardMap in both directions: CommandFor goes from a key to its command, KeysFor
// from a command to its keys. Changes are also judged by Table, the full result, and by Assigned
// and Removed, which hold only what differs from the defaults. A key is a pair of flags and
// virtual-key code, so Ctrl+C is FVIRTKEY (1) plus FCONTROL (8) with 'C', or 9 and 67.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;

// GoogleTest builds a new fixture for each test, so a key changed in one test is not seen by the
// next.
struct KeyboardTest : ::testing::Test {
    KeyboardMap keys{workspace_test::SharedDefinition()};
    // A copy to compare against after changes. Table 128 must exist, because the lookup result is
    // dereferenced directly.
    std::vector<AcceleratorEntry> defaults = GetResourceTable().FindAccelerators(128)->entries;
};

TEST_F(KeyboardTest, TheDefaultTableIsAcceleratorTable128) {
    ASSERT_EQ(defaults.size(), 14u);
    EXPECT_EQ(keys.Table(), defaults);
    EXPECT_EQ(keys.CommandFor(kCtrl, 'C'), ID_EDIT_COPY);
    EXPECT_EQ(keys.CommandFor(kShift, VK_INSERT), ID_EDIT_PASTE);
    EXPECT_EQ(keys.CommandFor(FVIRTKEY, VK_F6), ID_NEXT_PANE);
    // Vectors compare in order, so Ctrl+Z has to be listed before Alt+Backspace.
    EXPECT_EQ(keys.KeysFor(ID_EDIT_UNDO), (std::vector<KeyStroke>{{kCtrl, 'Z'}, {kAlt, VK_BACK}}));
    EXPECT_TRUE(keys.Assigned().empty());
    EXPECT_TRUE(keys.Removed().empty());
}

TEST_F(KeyboardTest, AssigningAHeldKeyTakesItFromItsCommand) {
    ASSERT_TRUE(keys.Assign(kCtrl, 'C', ID_FILE_SAVE_AS));
    EXPECT_EQ(keys.CommandFor(kCtrl, 'C'), ID_FILE_SAVE_AS);
    // Copy has two default keys. Only Ctrl+C was taken, so Ctrl+Insert still runs it.
    EXPECT_EQ(keys.KeysFor(ID_EDIT_COPY), (std::vector<KeyStroke>{{kCtrl, VK_INSERT}}));
    EXPECT_EQ(keys.KeysFor(ID_FILE_SAVE_AS), (std::vector<KeyStroke>{{kCtrl, 'C'}}));
    // The entry is replaced, not added, so the count stays at 14.
    EXPECT_EQ(keys.Table().size(), 14u);
    EXPECT_EQ(keys.Assigned(), (std::vector<AcceleratorEntry>{{kCtrl, 'C', ID_FILE_SAVE_AS}}));
    // A key taken over by another command still runs something, so it counts as assigned and not
    // as removed.
    EXPECT_EQ(keys.Removed(), std::vector<KeyStroke>{});
}

struct KeyCase {
    const char* what;
    std::vector<AcceleratorEntry> assign;   // in order
    std::vector<KeyStroke> remove;          // after the assignments
    std::vector<AcceleratorEntry> expected; // (key, command) checks; command 0 = runs nothing
};

TEST_F(KeyboardTest, SequencesOfChanges) {
    const KeyCase cases[] = {
        {"a new key for a command that has none",
         {{kCtrl | FSHIFT, 'S', ID_FILE_SAVE_AS}},
         {},
         {{kCtrl | FSHIFT, 'S', ID_FILE_SAVE_AS}, {kCtrl, 'S', ID_FILE_SAVE}}},
        {"the key moved on twice",
         {{kCtrl, 'N', ID_FILE_OPEN}, {kCtrl, 'N', ID_FILE_PRINT}},
         {},
         {{kCtrl, 'N', ID_FILE_PRINT}, {kCtrl, 'O', ID_FILE_OPEN}}},
        {"a second key for a command",
         {{FVIRTKEY, VK_F6 + 1, ID_EDIT_COPY}},
         {},
         {{FVIRTKEY, VK_F6 + 1, ID_EDIT_COPY}, {kCtrl, 'C', ID_EDIT_COPY}}},
        {"a default key removed",
         {},
         {{kCtrl, 'Z'}},
         {{kCtrl, 'Z', 0}, {kAlt, VK_BACK, ID_EDIT_UNDO}}},
        {"an assigned key removed", {{kAlt, 'A', ID_APP_ABOUT}}, {{kAlt, 'A'}}, {{kAlt, 'A', 0}}},
        {"flags without FVIRTKEY mean the same key",
         {{FCONTROL, 'Q', ID_APP_EXIT}},
         {},
         {{kCtrl, 'Q', ID_APP_EXIT}, {FCONTROL, 'Q', ID_APP_EXIT}}},
    };
    // The pairwise check at the end of each round compares flags and key code together, because
    // the same letter may be bound with different modifiers.
    for (const KeyCase& c : cases) {
        // Each case needs a map of its own, or the changes of earlier cases would pile up.
        KeyboardMap k{workspace_test::SharedDefinition()};
        for (const AcceleratorEntry& a : c.assign)
            EXPECT_TRUE(k.Assign(a.flags, a.key, a.command)) << c.what;
        for (const KeyStroke& r : c.remove)
            EXPECT_TRUE(k.RemoveKey(r.flags, r.key)) << c.what;
        // A key that runs nothing gives an empty optional, which value_or turns into 0 to match
        // the expected command 0.
        for (const AcceleratorEntry& e : c.expected)
            EXPECT_EQ(k.CommandFor(e.flags, e.key).value_or(0), e.command) << c.what;
        // Whatever happened, no key runs two commands.
        for (std::size_t i = 0; i < k.Table().size(); ++i)
            for (std::size_t j = i + 1; j < k.Table().size(); ++j)
                EXPECT_FALSE(k.Table()[i].flags == k.Table()[j].flags &&
                             k.Table()[i].key == k.Table()[j].key)
                    << c.what;
    }
}

TEST_F(KeyboardTest, InvalidKeysAndUnknownCommandsAreRefused) {
    EXPECT_FALSE(keys.Assign(kCtrl | 0x02, 'A', ID_FILE_NEW)); // FNOINVERT is not ours
    // Key codes 0 and 0xFF are both refused; the codes between them are the usable range.
    EXPECT_FALSE(keys.Assign(kCtrl, 0, ID_FILE_NEW));
    EXPECT_FALSE(keys.Assign(kCtrl, 0xFF, ID_FILE_NEW));
    EXPECT_FALSE(keys.Assign(kCtrl, 'A', 12345));
    EXPECT_FALSE(keys.Assign(kCtrl, 'A', 0));
    EXPECT_FALSE(keys.RemoveKey(kCtrl, 'A')); // runs nothing
    // A refused call must leave the table exactly as it was.
    EXPECT_EQ(keys.Table(), defaults);
}

TEST_F(KeyboardTest, AKeyGivenBackToItsCommandIsADefaultAgain) {
    keys.Assign(kCtrl, 'X', ID_EDIT_COPY);
    keys.RemoveKey(kCtrl, 'N');
    keys.Assign(kCtrl, 'X', ID_EDIT_CUT);
    keys.Assign(kCtrl, 'N', ID_FILE_NEW);
    // The comparison is ordered, so both entries must also be back in their old places, not
    // appended at the end.
    EXPECT_EQ(keys.Table(), defaults);
    EXPECT_TRUE(keys.Assigned().empty());
    EXPECT_TRUE(keys.Removed().empty());
}

TEST_F(KeyboardTest, ResetAllGivesTheDefaultTable) {
    keys.Assign(kCtrl, 'C', ID_FILE_SAVE_AS);
    keys.Assign(kAlt, 'F', ID_FILE_PRINT_PREVIEW);
    keys.RemoveKey(FVIRTKEY, VK_F6);
    keys.ResetAll();
    EXPECT_EQ(keys.Table(), defaults);
}

} // namespace
