// The workspace through the settings store: a full round trip, a store that cannot be
// written, damaged values of every kind falling back to defaults item by item, and layouts
// saved by a build whose toolbar 129 or popup 119 was different.
#include "workspace_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace workspace;
using testing_backend::MemorySettings;
using workspace_test::kStandardLayout;

// Runs a Workspace through SaveWorkspace and RestoreWorkspace with an in-memory settings store.
// Customised builds a workspace with many changes, Restored reads a store into a new workspace,
// and ExpectSame compares two of them part by part. The round-trip tests pin down both the values
// and the exact text of the keys. The later tests write text straight into the store, either
// damaged or in the form of another build, and check what a restore makes of it.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kAlt = FVIRTKEY | FALT;
// The standard toolbar's id, which is also part of its settings keys, as in
// Workspace/Toolbars/59392/Buttons.
constexpr UINT kStd = 59392;

// Each part is compared on its own, so a failure names the part that differs.
void ExpectSame(const Workspace& a, const Workspace& b) {
    EXPECT_EQ(a.Toolbars().Standard(), b.Toolbars().Standard());
    EXPECT_EQ(a.Toolbars().UserToolbars(), b.Toolbars().UserToolbars());
    EXPECT_EQ(a.Keyboard().Table(), b.Keyboard().Table());
    EXPECT_EQ(a.Usage().Counts(), b.Usage().Counts());
    EXPECT_EQ(a.ContextMenus().Items(119), b.ContextMenus().Items(119));
    EXPECT_EQ(a.ContextMenus().IsCustomised(119), b.ContextMenus().IsCustomised(119));
    EXPECT_EQ(a.Options(), b.Options());
    EXPECT_EQ(a.Frame(), b.Frame());
}

// A workspace with something changed in every part.
Workspace Customised() {
    Workspace ws{workspace_test::TolvanDefinition()};
    ToolbarSet& t = ws.Toolbars();
    // The positions depend on the order of these calls. Removing index 1 takes out 57601, so index
    // 2 is then the place after 57603, where Save As goes in. The last call hides the first
    // button.
    t.RemoveButton(kStd, 1);
    t.InsertButton(kStd, 2, ID_FILE_SAVE_AS);
    t.SetButtonVisible(kStd, 0, false);
    // The result is dereferenced at once, so creation has to succeed. The first user toolbar gets
    // 59432, and the next ones count on from there.
    const UINT a = *t.CreateUserToolbar("我的工具");
    t.InsertButton(a, 0, ID_FILE_PRINT_PREVIEW);
    t.InsertButton(a, 1, ID_SEPARATOR);
    t.InsertButton(a, 2, ID_EDIT_COPY);
    t.SetButtonVisible(a, 2, false);
    t.CreateUserToolbar("空的");
    const UINT c = *t.CreateUserToolbar("third, with a comma");
    t.InsertButton(c, 0, ID_APP_ABOUT);
    // Deletes the empty second toolbar, 59433. This leaves a gap in the ids on purpose: the third
    // toolbar must still be 59434 after a restore.
    t.Delete(a + 1);
    ws.Keyboard().Assign(kCtrl, 'C', ID_FILE_SAVE_AS);
    ws.Keyboard().Assign(kAlt, 'P', ID_FILE_PRINT_PREVIEW);
    ws.Keyboard().RemoveKey(FVIRTKEY, VK_F6);
    ws.Usage().RecordUse(ID_FILE_SAVE_AS);
    ws.Usage().RecordUse(ID_EDIT_COPY);
    ws.Usage().RecordUse(ID_EDIT_COPY);
    // Paste moves to the front, giving 57637 57635 57634. The separator and Save As are then
    // appended at 3 and 4.
    ws.ContextMenus().MoveItem(119, 2, 0);
    ws.ContextMenus().InsertItem(119, 3, ID_SEPARATOR);
    ws.ContextMenus().InsertItem(119, 4, ID_FILE_SAVE_AS);
    WorkspaceOptions& o = ws.Options();
    o.tooltips = false;
    o.shortcutsInTooltips = false;
    o.largeIcons = true;
    o.personalisedMenus = false;
    o.menuShadows = false;
    o.textLabels = true;
    o.menuAnimation = MenuAnimation::Fade;
    // Must be well-formed base64, since a restore drops a bar state that is not.
    ws.Frame().barState = "AAAA/wAAAAD9AAAAAA==";
    // The negative position checks that the sign survives. A maximised window is written as a
    // final 1.
    ws.Frame().placement = WindowPlacement{-8, 20, 1024, 700, true};
    return ws;
}

// Reads the store into a new workspace, with resource updates left at their default.
Workspace Restored(MemorySettings& store) {
    Workspace ws{workspace_test::TolvanDefinition()};
    ws.Usage().RecordUse(ID_FILE_SAVE); // whatever was there before is replaced
    RestoreWorkspace(ws, store);
    return ws;
}

TEST(WorkspaceStore, ARoundTripKeepsEverything) {
    const Workspace saved = Customised();
    MemorySettings store;
    SaveWorkspace(saved, store);
    // One save syncs the store once, however many values it writes.
    EXPECT_EQ(store.syncs, 1);
    const Workspace restored = Restored(store);
    ExpectSame(restored, saved);
    EXPECT_EQ(restored.Toolbars().UserToolbars().size(), 2u);
    // Found under its old id in spite of the gap before it, and with the comma in the title
    // intact.
    EXPECT_EQ(restored.Toolbars().Find(59434)->title, "third, with a comma");

    // Saving what was restored writes the same values again.
    MemorySettings again;
    SaveWorkspace(restored, again);
    // The whole maps are compared, so a value that was lost, added or spelt differently on the
    // second save would show here.
    EXPECT_EQ(again.values, store.values);
}

TEST(WorkspaceStore, EverythingLivesUnderTheWorkspaceKey) {
    MemorySettings store;
    SaveWorkspace(Customised(), store);
    // The list of keys the workspace may use. A new setting has to be added there as well, or the
    // check below fails.
    const auto keys = WorkspaceKeys(workspace_test::TolvanDefinition());
    for (const auto& [key, value] : store.values) {
        // A search that may only match at position 0 is a prefix test.
        EXPECT_EQ(key.rfind("Workspace/", 0), 0u) << key;
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    // A minus sign marks a hidden button and 0 is a separator.
    EXPECT_EQ(store.values.at("Workspace/Toolbars/59392/Buttons"),
              "-57600 57603 57604 0 57635 57634 57637 0 57607 57664");
    EXPECT_EQ(store.values.at("Workspace/Toolbars/59432/Title"), "我的工具");
    EXPECT_EQ(store.values.at("Workspace/Toolbars/59432/Buttons"), "57609 0 -57634");
    EXPECT_EQ(store.values.at("Workspace/ContextMenus/编辑/Items"), "57637 57635 57634 0 57604");
    // Written as flags and key code: FVIRTKEY is 1 and VK_F6 is 117.
    EXPECT_EQ(store.values.at("Workspace/Keyboard/Removed"), "1:117");
    EXPECT_EQ(store.values.at("Workspace/Options/MenuAnimation"), "fade");
    EXPECT_EQ(store.values.at("Workspace/Window/Placement"), "-8 20 1024 700 1");
}

TEST(WorkspaceStore, WhatNoLongerExistsIsRemovedOnTheNextSave) {
    // Saves twice into the same store, so that the keys of the first save are there to be cleaned
    // up.
    Workspace ws = Customised();
    MemorySettings store;
    SaveWorkspace(ws, store);
    ws.Toolbars().Delete(59432);
    ws.ContextMenus().Reset(119);
    // An empty bar state and no placement must remove their keys, not leave the old values behind.
    ws.Frame() = FrameLayout{};
    SaveWorkspace(ws, store);
    for (const char* key :
         {"Workspace/Toolbars/59432/Title", "Workspace/Toolbars/59432/Buttons",
          "Workspace/ContextMenus/编辑/Items", "Workspace/ContextMenus/编辑/Resource",
          "Workspace/Bars/State", "Workspace/Window/Placement"})
        EXPECT_EQ(store.values.count(key), 0u) << key;
    // Leftover keys would bring the deleted toolbar or the old popup back in this restore.
    ExpectSame(Restored(store), ws);
}

TEST(WorkspaceStore, AStoreThatCannotBeWrittenIsLeftAlone) {
    MemorySettings store;
    // One value that was there before. It must remain the only one, so a save may neither add keys
    // nor clear the store.
    store.values["Workspace/Options/Tooltips"] = "1";
    store.writable = false;
    SaveWorkspace(Customised(), store);
    EXPECT_EQ(store.values.size(), 1u);
    EXPECT_EQ(store.syncs, 0);
}

TEST(WorkspaceStore, AnEmptyStoreGivesTheDefaults) {
    MemorySettings store;
    // Restored records a use of Save first, so this also shows that an empty store clears the
    // usage counts.
    ExpectSame(Restored(store), Workspace{workspace_test::TolvanDefinition()});
}

// One damaged value on top of a good save; `check` says what the restore made of it.
struct Damage {
    const char* what;
    // The only values in the store for this case; everything else is absent and comes from the
    // defaults.
    std::map<std::string, std::string> values;
    std::function<void(const Workspace&)> check;
};

// Lists the commands without their visibility, so a hidden button appears here like a shown one.
std::vector<UINT> StandardButtons(const Workspace& ws) {
    return CommandsOf(ws.Toolbars().Standard().buttons);
}

TEST(WorkspaceStore, DamagedValuesAreIgnoredItemByItem) {
    const Workspace defaults{workspace_test::TolvanDefinition()};
    // Copied into the check for damaged shortcuts, which expects the default table to come through
    // unchanged.
    const auto defaultKeys = defaults.Keyboard().Table();
    // The length is given because the text contains a null byte; without it the string would end
    // after the first character.
    const std::string random("\x93\x00\xff;=\n\x01garbage\xc3", 15);
    // A button value that is present but has no usable entry gives an empty toolbar, not the
    // default one. User toolbar ids run from 59432 to 59441, so 59431 and 59442 are passed over.
    // Shortcuts need exactly three numbers, flags:key:command, and removed keys exactly two; each
    // number is checked for its range.
    const Damage damages[] = {
        {"random bytes for the buttons",
         {{"Workspace/Toolbars/59392/Buttons", random}},
         [](const Workspace& ws) { EXPECT_TRUE(ws.Toolbars().Standard().buttons.empty()); }},
        {"a truncated button list",
         {{"Workspace/Toolbars/59392/Buttons", "57600 57601 576"}},
         [](const Workspace& ws) {
             // The cut-off 576 is still a number but not a known command, so it is dropped and the
             // entries before it are kept.
             EXPECT_EQ(StandardButtons(ws), (std::vector<UINT>{57600, 57601}));
         }},
        {"words among the buttons",
         {{"Workspace/Toolbars/59392/Buttons", "57600 open 0x57601 -0 +57603 57601.0 57664"}},
         [](const Workspace& ws) {
             // Only plain decimal numbers count, with a minus allowed for hidden commands. A
             // hidden separator, a plus sign, a hexadecimal prefix and a decimal point all cost
             // the entry, but not its neighbours.
             EXPECT_EQ(StandardButtons(ws), (std::vector<UINT>{57600, 57664}));
         }},
        {"unknown commands on a toolbar",
         {{"Workspace/Toolbars/59392/Buttons", "57600 12345 126 4294967295 4294967296 57601"}},
         [](const Workspace& ws) {
             // 4294967296 is one more than 32 bits can hold. Cut down to 32 bits it would be 0 and
             // turn up as a separator.
             EXPECT_EQ(StandardButtons(ws), (std::vector<UINT>{57600, 57601}));
         }},
        {"an absurdly long button list",
         {{"Workspace/Toolbars/59392/Buttons",
           [] {
               std::string s;
               // 5000 entries of six characters make 30000 characters. That is still read as a
               // list, so the limit on the number of buttons is what applies, unlike in the next
               // case with 70000 characters.
               for (int i = 0; i < 5000; ++i)
                   s += "57600 ";
               return s;
           }()}},
         [](const Workspace& ws) {
             EXPECT_EQ(ws.Toolbars().Standard().buttons.size(), ToolbarSet::kMaxButtons);
         }},
        {"a list longer than any the program writes",
         {{"Workspace/Toolbars/59392/Buttons", std::string(70000, '0')}},
         [](const Workspace& ws) { EXPECT_TRUE(ws.Toolbars().Standard().buttons.empty()); }},
        {"an out-of-range user toolbar",
         {{"Workspace/Toolbars/59442/Title", "x"}, {"Workspace/Toolbars/59431/Title", "y"}},
         [](const Workspace& ws) { EXPECT_TRUE(ws.Toolbars().UserToolbars().empty()); }},
        {"a user toolbar whose title is damaged keeps its buttons",
         {{"Workspace/Toolbars/59435/Title", "bad\x01title"},
          {"Workspace/Toolbars/59435/Buttons", "57604"}},
         [](const Workspace& ws) {
             const Toolbar* t = ws.Toolbars().Find(59435);
             ASSERT_NE(t, nullptr);
             // The replacement title is numbered by position in the id range: 59435 is the fourth
             // id from 59432.
             EXPECT_EQ(t->title, "自定义 4");
             EXPECT_EQ(CommandsOf(t->buttons), std::vector<UINT>{57604});
         }},
        {"a user toolbar without buttons",
         {{"Workspace/Toolbars/59441/Title", "t"}, {"Workspace/Toolbars/59441/Buttons", "garbage"}},
         [](const Workspace& ws) {
             // The title alone is enough for the toolbar to exist; its unreadable button list only
             // leaves it empty.
             ASSERT_NE(ws.Toolbars().Find(59441), nullptr);
             EXPECT_TRUE(ws.Toolbars().Find(59441)->buttons.empty());
         }},
        {"options that are neither 0 nor 1",
         {{"Workspace/Options/Tooltips", "2"},
          {"Workspace/Options/LargeIcons", "true"},
          {"Workspace/Options/PersonalisedMenus", ""},
          {"Workspace/Options/MenuAnimation", "spin"}},
         [](const Workspace& ws) { EXPECT_EQ(ws.Options(), WorkspaceOptions{}); }},
        {"a menu animation given as a number",
         {{"Workspace/Options/MenuAnimation", "3"}},
         [](const Workspace& ws) { EXPECT_EQ(ws.Options().menuAnimation, MenuAnimation::None); }},
        {"damaged shortcuts",
         {{"Workspace/Keyboard/Assigned",
           "8:67 8:67:57604:1 256:65:57600 2:65:57600 8:0:57600 8:255:57600 8:65:12345 x:y:z"},
          {"Workspace/Keyboard/Removed", "8:999 300:78 8 :: 8:78:57600"}},
         [defaultKeys](const Workspace& ws) { EXPECT_EQ(ws.Keyboard().Table(), defaultKeys); }},
        {"a key bound twice keeps its first command",
         {{"Workspace/Keyboard/Assigned", "17:65:57604 17:65:57600 9:67:57604"}},
         [](const Workspace& ws) {
             // 17:65 is Alt+A. The second entry for it is ignored, whereas a second call to Assign
             // would take the key over.
             EXPECT_EQ(ws.Keyboard().CommandFor(kAlt, 'A'), ID_FILE_SAVE_AS);
             EXPECT_EQ(ws.Keyboard().CommandFor(kCtrl, 'C'), ID_FILE_SAVE_AS);
             // Copy lost Ctrl+C to the stored entry 9:67 and keeps only Ctrl+Insert.
             EXPECT_EQ(ws.Keyboard().KeysFor(ID_EDIT_COPY).size(), 1u);
         }},
        {"an absurd number of shortcuts",
         {{"Workspace/Keyboard/Assigned",
           [] {
               std::string s;
               // These are all eight combinations of Shift, Ctrl and Alt with FVIRTKEY set. With
               // 254 key codes each they give 2032 valid shortcuts, far more than the 512 allowed
               // on top of the 14 defaults.
               for (int flags : {1, 5, 9, 13, 17, 21, 25, 29})
                   for (int key = 1; key < 255; ++key)
                       s += std::to_string(flags) + ":" + std::to_string(key) + ":57604 ";
               return s;
           }()}},
         [](const Workspace& ws) { EXPECT_LE(ws.Keyboard().Table().size(), 14u + 512u); }},
        {"damaged usage counts",
         {{"Workspace/Menus/Usage",
           "57604:0 12345:3 57634:-1 57634:x 57609:99999999999 57606:2:1 :5"}},
         [](const Workspace& ws) { EXPECT_TRUE(ws.Usage().Counts().empty()); }},
        {"a command counted twice keeps its first good count",
         {{"Workspace/Menus/Usage", "57604:0 57604:3 57604:7"}},
         [](const Workspace& ws) {
             // A count of 0 is no good count and does not use up the command's place, so 3 is
             // taken and the later 7 is ignored.
             EXPECT_EQ(ws.Usage().Count(ID_FILE_SAVE_AS), 3u);
             EXPECT_EQ(ws.Usage().Counts().size(), 1u);
         }},
        {"a damaged context menu",
         {{"Workspace/ContextMenus/编辑/Items", "57637 junk 12345 -57634 57635"}},
         [](const Workspace& ws) {
             // Popup items have no hidden state, so the minus sign makes -57634 invalid here,
             // although a toolbar would accept it.
             EXPECT_EQ(ws.ContextMenus().Items(119), (std::vector<UINT>{57637, 57635}));
         }},
        {"a context menu saved under a name the program does not register",
         {{"Workspace/ContextMenus/Edit/Items", "57604"}},
         [](const Workspace& ws) { EXPECT_FALSE(ws.ContextMenus().IsCustomised(119)); }},
        {"a bar state that is not base64",
         {{"Workspace/Bars/State", "AAAA\n<xml>"}},
         [](const Workspace& ws) { EXPECT_TRUE(ws.Frame().barState.empty()); }},
        {"damaged placements",
         {{"Workspace/Window/Placement", "10 10 0 500 0"}},
         [](const Workspace& ws) { EXPECT_FALSE(ws.Frame().placement.has_value()); }},
        {"a placement with too few numbers",
         {{"Workspace/Window/Placement", "10 10 500"}},
         [](const Workspace& ws) { EXPECT_FALSE(ws.Frame().placement.has_value()); }},
        {"a placement far off every screen",
         {{"Workspace/Window/Placement", "99999999 0 500 500 0"}},
         [](const Workspace& ws) { EXPECT_FALSE(ws.Frame().placement.has_value()); }},
        {"a placement with a maximised flag of 2",
         {{"Workspace/Window/Placement", "0 0 500 500 2"}},
         [](const Workspace& ws) { EXPECT_FALSE(ws.Frame().placement.has_value()); }},
    };
    for (const Damage& d : damages) {
        // Each case starts from an empty store, so nothing from an earlier case can hide or cause
        // a result.
        MemorySettings store;
        for (const auto& [key, value] : d.values)
            store.values[key] = value;
        const Workspace ws = Restored(store);
        // The checks are lambdas without a message of their own; this adds the case name to their
        // failures.
        SCOPED_TRACE(d.what);
        d.check(ws);
        // The rest is untouched by the damage.
        if (d.values.count("Workspace/Options/Tooltips") == 0) {
            EXPECT_EQ(ws.Options().tooltips, true);
        }
    }
}

TEST(WorkspaceStore, DamageInOnePartLeavesTheOthersRestored) {
    const Workspace saved = Customised();
    MemorySettings store;
    SaveWorkspace(saved, store);
    // The damage goes on top of a full save, so the other parts have real changes to lose.
    store.values["Workspace/Keyboard/Assigned"] = "\xff\xfe";
    // This fingerprint no longer matches the saved resource layout, yet the saved buttons must
    // come back as they were.
    store.values["Workspace/Toolbars/59392/ResourceHash"] = "0";
    const Workspace ws = Restored(store);
    EXPECT_EQ(ws.Toolbars().Standard(), saved.Toolbars().Standard());
    EXPECT_EQ(ws.Toolbars().UserToolbars(), saved.Toolbars().UserToolbars());
    EXPECT_EQ(ws.Usage().Counts(), saved.Usage().Counts());
    EXPECT_EQ(ws.Options(), saved.Options());
    // The removal of F6 survives; the assignments were lost.
    EXPECT_EQ(ws.Keyboard().CommandFor(FVIRTKEY, VK_F6), std::nullopt);
    EXPECT_EQ(ws.Keyboard().CommandFor(kCtrl, 'C'), ID_EDIT_COPY);
}

// --- layouts saved by an older build ---

// What an older build wrote for the standard toolbar: its own layout of toolbar 129 (without
// Copy, with Page Setup, which this build no longer has, and Print Preview, which it keeps
// in the menu only), and the user's arrangement of it: Open removed, Save As added at the
// end, About hidden.
MemorySettings OlderToolbarStore(const std::string& hash) {
    // The caller chooses the fingerprint: one that matches the resource list below makes the old
    // layout usable, another one does not.
    MemorySettings store;
    store.values["Workspace/Toolbars/59392/Resource"] =
        "57600 57601 57603 0 57635 57637 0 57607 57605 57609 57664";
    store.values["Workspace/Toolbars/59392/ResourceHash"] = hash;
    store.values["Workspace/Toolbars/59392/Buttons"] =
        "57600 57603 0 57635 57637 0 57607 57605 57609 -57664 57604";
    return store;
}

TEST(WorkspaceStore, AnOlderToolbarLayoutIsReconciled) {
    const std::vector<UINT> older = {57600, 57601, 57603, 0,     57635, 57637,
                                     0,     57607, 57605, 57609, 57664};
    // The fingerprint is computed from the same list the store holds as text, so the old layout is
    // accepted.
    MemorySettings store = OlderToolbarStore(LayoutFingerprint(older));
    // The old and current layouts are compared first. 57634 is new and goes after 57635; 57605 and
    // 57609 were in the old layout but not in the current one, so they go. 57601 is in both but
    // not in the saved buttons, so the user removed it. 57604 was never in the old layout, so it
    // is the user's own and stays.
    const Workspace ws = Restored(store);
    // Copy appears beside Cut, Page Setup and Print Preview vanish, and Open stays removed,
    // About hidden and Save As at the end.
    EXPECT_EQ(ws.Toolbars().Standard().buttons, (Layout{{57600, true},
                                                        {57603, true},
                                                        {0, true},
                                                        {57635, true},
                                                        {57634, true},
                                                        {57637, true},
                                                        {0, true},
                                                        {57607, true},
                                                        {57664, false},
                                                        {57604, true}}));

    // The next save records the current layout, so the reconciliation happens once.
    MemorySettings next;
    SaveWorkspace(ws, next);
    // What is recorded is the layout of the running program, not the older one that was read.
    EXPECT_EQ(next.values.at("Workspace/Toolbars/59392/Resource"),
              "57600 57601 57603 0 57635 57634 57637 0 57607 57664");
    EXPECT_EQ(next.values.at("Workspace/Toolbars/59392/ResourceHash"),
              LayoutFingerprint(kStandardLayout));
    // Restoring from the new save must change nothing further.
    ExpectSame(Restored(next), ws);
}

TEST(WorkspaceStore, AnOlderLayoutWithADamagedFingerprintOnlyLosesUnknownCommands) {
    // Without a trustworthy old layout, nothing the user may have removed is brought back.
    MemorySettings store = OlderToolbarStore("0123456789abcdef");
    // Copy is not added and Print Preview stays, since only a comparison with the old layout could
    // tell that either had changed. 57605 goes because the program has no such command.
    EXPECT_EQ(StandardButtons(Restored(store)),
              (std::vector<UINT>{57600, 57603, 0, 57635, 57637, 0, 57607, 57609, 57664, 57604}));
}

TEST(WorkspaceStore, WithoutResourceUpdatesAnOlderLayoutIsTakenAsSaved) {
    const std::vector<UINT> older = {57600, 57601, 57603, 0,     57635, 57637,
                                     0,     57607, 57605, 57609, 57664};
    MemorySettings store = OlderToolbarStore(LayoutFingerprint(older));
    Workspace ws{workspace_test::TolvanDefinition()};
    // The third argument switches reconciliation off. The old layout has a matching fingerprint
    // here, so the flag alone keeps Copy out and Print Preview in.
    RestoreWorkspace(ws, store, false);
    // Only Page Setup, which this build does not have, is gone.
    EXPECT_EQ(StandardButtons(ws),
              (std::vector<UINT>{57600, 57603, 0, 57635, 57637, 0, 57607, 57609, 57664, 57604}));
}

TEST(WorkspaceStore, AnOlderEditPopupIsReconciled) {
    // The older popup had no Paste but had Select All, which is gone; the user put Copy first.
    MemorySettings store;
    // Has to hold the same numbers as the Resource text below, or the fingerprint would not match
    // and the old popup would be disregarded.
    const std::vector<UINT> older = {57635, 57634, 57642};
    store.values["Workspace/ContextMenus/编辑/Resource"] = "57635 57634 57642";
    store.values["Workspace/ContextMenus/编辑/ResourceHash"] = LayoutFingerprint(older);
    store.values["Workspace/ContextMenus/编辑/Items"] = "57634 57635 57642";
    // 57637 is new and follows 57634 in the current popup. The user has 57634 in front, so Paste
    // lands in second place, before Cut.
    const Workspace ws = Restored(store);
    // Paste comes in after Copy, its neighbour in the popup; Select All is gone.
    EXPECT_EQ(ws.ContextMenus().Items(119), (std::vector<UINT>{57634, 57637, 57635}));
}

} // namespace
