/*
 * Carries a workspace to and from a settings store as short text values under one key prefix.
 * Saving writes the present state and removes the keys of things that no longer exist. Restoring
 * first resets the workspace, then lays each readable value over the defaults, so missing or
 * damaged entries cost only themselves where possible. Toolbars and context menus are saved
 * together with the resource layout they were based on, which lets a later restore reconcile the
 * user's changes with an updated resource. The key list at the end has to stay in step with what
 * saving writes.
 */
#include "platform/core/workspace/workspace_store.h"
#include "platform/core/framework_texts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace workspace {

namespace {

// Far above anything the program writes; a longer value is not ours.
constexpr std::size_t kMaxListBytes = 64 * 1024;
// The bar state is one opaque value rather than a list, so it has its own, larger limit.
constexpr std::size_t kMaxBarStateBytes = 1024 * 1024;
// Items read from one list; the rest of an absurdly long list is ignored.
constexpr std::size_t kMaxListItems = 4096;
// More shortcuts than anyone assigns by hand; each costs a pass over the table.
constexpr std::size_t kMaxAssignedKeys = 512;
// Bounds the position in both directions and the size upwards; ParsePlacement refuses the whole
// placement when one value lies outside.
constexpr int kMaxCoordinate = 100000;

// Reader::Entry and Writer::Entry add this prefix themselves. ToolbarKey and ContextMenuKey
// already include it, so their results go to Get, Set and Remove.
const std::string kRoot = "Workspace/";

// Pairs a key with the option it stores, so that saving, restoring and listing keys all walk the
// same table. A new yes/no option needs just one more row there.
struct OptionKey {
    const char* name;
    bool WorkspaceOptions::*member;
};

constexpr OptionKey kBoolOptions[] = {
    {"Options/Tooltips", &WorkspaceOptions::tooltips},
    {"Options/ShortcutsInTooltips", &WorkspaceOptions::shortcutsInTooltips},
    {"Options/LargeIcons", &WorkspaceOptions::largeIcons},
    {"Options/PersonalisedMenus", &WorkspaceOptions::personalisedMenus},
    {"Options/MenuShadows", &WorkspaceOptions::menuShadows},
    {"Options/TextLabels", &WorkspaceOptions::textLabels},
};

constexpr const char* kAnimationKey = "Options/MenuAnimation";
// Indexed by the value of MenuAnimation, both when saving and when restoring. The order must match
// the enum, and a new animation needs its name here.
constexpr const char* kAnimationNames[] = {"none", "unfold", "slide", "fade"};
constexpr const char* kAssignedKey = "Keyboard/Assigned";
constexpr const char* kRemovedKey = "Keyboard/Removed";
constexpr const char* kUsageKey = "Menus/Usage";
constexpr const char* kBarStateKey = "Bars/State";
constexpr const char* kPlacementKey = "Window/Placement";

// The ids a user toolbar can have; the standard toolbar's is never among them.
std::vector<UINT> UserToolbarIds(const WorkspaceDefinition& def) {
    std::vector<UINT> ids;
    // A range that starts at 0 gives no ids, and neither does an inverted one.
    for (UINT id = def.firstUserToolbarId; id <= def.lastUserToolbarId && id != 0; ++id) {
        if (id != def.standardToolbarId) ids.push_back(id);
        // Leaves before the increment, which would wrap to 0 if the last id were the largest UINT.
        if (id == def.lastUserToolbarId) break;
    }
    return ids;
}

// For id 7 and "Title" this gives "Workspace/Toolbars/7/Title".
std::string ToolbarKey(UINT id, const char* entry) {
    return kRoot + "Toolbars/" + std::to_string(id) + "/" + entry;
}

// Context menus are stored by name, not by resource id, so renaming one in the definition detaches
// it from its saved items.
std::string ContextMenuKey(const std::string& name, const char* entry) {
    return kRoot + "ContextMenus/" + name + "/" + entry;
}

// --- reading ---

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    // Ten digits are enough for the largest value, 4294967295.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses overflow, such as 4294967296, and trailing characters, such as "12x". A minus sign
    // also fails, as the target type is unsigned.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseSigned(std::string_view text) {
    // Eleven characters are enough for the longest value, -2147483648.
    if (text.empty() || text.size() > 11 || text.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The items of a list value, split at spaces, tabs and commas (a hand-edited settings file
// may use either), at most kMaxListItems of them.
std::vector<std::string_view> SplitList(std::string_view text) {
    // The items are views into the text passed in, so that text must outlive them.
    std::vector<std::string_view> items;
    if (text.size() > kMaxListBytes) return items;
    std::size_t i = 0;
    while (i < text.size() && items.size() < kMaxListItems) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ','))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',')
            ++i;
        // Separators at the end of the text leave nothing between start and i, so no empty item is
        // added.
        if (i > start) items.push_back(text.substr(start, i - start));
    }
    return items;
}

// "a:b:c" into exactly `count` numbers.
bool ParseFields(std::string_view item, std::uint32_t* fields, int count) {
    for (int k = 0; k < count; ++k) {
        // The last field takes all the remaining text. With a count of 2, "1:2:3" therefore fails
        // on "2:3", while "1" fails for lack of a colon. After a failure the fields may be partly
        // filled and must not be used.
        const std::size_t colon = k + 1 < count ? item.find(':') : item.size();
        if (colon == std::string_view::npos) return false;
        const auto value = ParseNumber(item.substr(0, colon));
        if (!value) return false;
        fields[k] = *value;
        item = colon < item.size() ? item.substr(colon + 1) : std::string_view();
    }
    return true;
}

std::optional<KeyStroke> ParseKeyFields(std::uint32_t flags, std::uint32_t key) {
    // Checked before the cast, which would otherwise turn 257 into 1 and yield a different
    // shortcut.
    if (flags > 0xFF) return std::nullopt;
    return NormalizeKey(static_cast<BYTE>(flags), key);
}

// Gives the restoring functions read access to the store, by full key or by a name below the
// common prefix. It keeps only a reference, so the store must outlive it.
class Reader {
  public:
    explicit Reader(ISettingsStore& store) : m_store(store) {}
    std::optional<std::string> Get(const std::string& key) { return m_store.GetString(key); }
    std::optional<std::string> Entry(const char* name) { return Get(kRoot + name); }

  private:
    ISettingsStore& m_store;
};

// A saved button or item list: numbers, 0 for a separator, "-" before a hidden command when
// hiding is allowed. Items that do not parse are left out, and so is everything after the
// first `limit` items, which is more than the list can hold.
std::optional<Layout> ReadLayout(const std::optional<std::string>& value, bool allowHidden,
                                 std::size_t limit) {
    // A missing value is not the same as an empty list: the first lets callers keep the defaults,
    // while the second is a bar the user has emptied.
    if (!value) return std::nullopt;
    Layout layout;
    for (std::string_view item : SplitList(*value)) {
        if (layout.size() >= limit) break;
        bool visible = true;
        // "12 -34 0" gives 12 visible, 34 hidden and a separator. Where hiding is not allowed the
        // minus sign stays on the item, which then fails to parse and is left out.
        if (allowHidden && !item.empty() && item.front() == '-') {
            visible = false;
            item.remove_prefix(1);
        }
        const auto command = ParseNumber(item);
        if (!command || (*command == 0 && !visible)) continue;
        layout.push_back({*command, visible});
    }
    return layout;
}

// The resource layout a saved list was made from, trusted only when every item parses, it is
// no longer than the list can be, and the fingerprint saved with it matches: a damaged one
// would make user removals look like resource additions.
std::optional<std::vector<UINT>> ReadSavedFrom(const std::optional<std::string>& layout,
                                               const std::optional<std::string>& hash,
                                               std::size_t limit) {
    if (!layout || !hash || layout->size() > kMaxListBytes) return std::nullopt;
    std::vector<UINT> commands;
    const auto items = SplitList(*layout);
    for (std::string_view item : items) {
        const auto command = ParseNumber(item);
        if (!command) return std::nullopt;
        commands.push_back(*command);
    }
    // The fingerprint is computed from the parsed numbers, so replacing spaces with commas in the
    // saved text does not invalidate it.
    if (items.size() > limit || LayoutFingerprint(commands) != *hash) return std::nullopt;
    return commands;
}

// Without a usable saved resource layout, the current one is passed as both the old and the new,
// so the two show no difference to reconcile.
Layout Reconciled(const Layout& saved, const std::optional<std::vector<UINT>>& savedFrom,
                  const std::vector<UINT>& current, const WorkspaceDefinition& def) {
    return ReconcileLayout(saved, savedFrom ? std::span<const UINT>(*savedFrom) : current, current,
                           def);
}

// Overwrites only what it recognises. A missing value, or one other than "1" or "0", leaves the
// option as it was, and so does an unknown animation name.
void RestoreOptions(Reader& in, WorkspaceOptions& options) {
    for (const OptionKey& option : kBoolOptions) {
        const auto value = in.Entry(option.name);
        if (value == "1")
            options.*option.member = true;
        else if (value == "0")
            options.*option.member = false;
    }
    if (const auto value = in.Entry(kAnimationKey)) {
        for (std::size_t i = 0; i < std::size(kAnimationNames); ++i)
            if (*value == kAnimationNames[i]) options.menuAnimation = static_cast<MenuAnimation>(i);
    }
}

void RestoreToolbars(Reader& in, ToolbarSet& toolbars, const WorkspaceDefinition& def,
                     bool reconcile) {
    const UINT standard = def.standardToolbarId;
    constexpr std::size_t limit = ToolbarSet::kMaxButtons;
    // Without a saved list the standard toolbar keeps the resource layout that the reset gave it.
    if (const auto saved = ReadLayout(in.Get(ToolbarKey(standard, "Buttons")), true, limit)) {
        const auto savedFrom =
            reconcile ? ReadSavedFrom(in.Get(ToolbarKey(standard, "Resource")),
                                      in.Get(ToolbarKey(standard, "ResourceHash")), limit)
                      : std::nullopt;
        toolbars.SetButtons(standard, Reconciled(*saved, savedFrom, def.standardButtons, def));
    }
    for (UINT id : UserToolbarIds(def)) {
        const auto title = in.Get(ToolbarKey(id, "Title"));
        // The title entry marks that a toolbar exists; buttons saved without one are ignored. A
        // title without buttons gives an empty toolbar.
        if (!title) continue;
        // The toolbar leaves out what the program does not know.
        auto buttons =
            ReadLayout(in.Get(ToolbarKey(id, "Buttons")), true, limit).value_or(Layout{});
        // A damaged title should not cost the user the toolbar's buttons.
        const std::string fallback =
            texts::kUserToolbarNamePrefix + std::to_string(id - def.firstUserToolbarId + 1);
        // The fallback number counts from 1 within the id range: with 100 as the first id, toolbar
        // 102 gets the number 3.
        toolbars.AddUserToolbar(id, IsValidToolbarTitle(*title) ? *title : fallback,
                                std::move(buttons));
    }
}

void RestoreKeyboard(Reader& in, KeyboardMap& keyboard) {
    // Removals are applied before assignments, so for a key found in both lists the assignment is
    // the later call.
    if (const auto removed = in.Entry(kRemovedKey)) {
        for (std::string_view item : SplitList(*removed)) {
            std::uint32_t fields[2];
            if (!ParseFields(item, fields, 2)) continue;
            if (const auto key = ParseKeyFields(fields[0], fields[1]))
                keyboard.RemoveKey(key->flags, key->key);
        }
    }
    if (const auto assigned = in.Entry(kAssignedKey)) {
        std::vector<KeyStroke> seen;
        for (std::string_view item : SplitList(*assigned)) {
            // Counts accepted shortcuts only; items that are damaged or refused do not use up the
            // limit.
            if (seen.size() >= kMaxAssignedKeys) break;
            std::uint32_t fields[3];
            if (!ParseFields(item, fields, 3)) continue;
            const auto key = ParseKeyFields(fields[0], fields[1]);
            // The first binding of a key counts; a later one for the same key is damage.
            if (!key || std::find(seen.begin(), seen.end(), *key) != seen.end()) continue;
            // Only a key whose assignment succeeded is remembered, so a refused binding does not
            // block a later one for the same key. The comparison uses normalised keys.
            if (keyboard.Assign(key->flags, key->key, fields[2])) seen.push_back(*key);
        }
    }
}

void RestoreUsage(Reader& in, MenuUsage& usage) {
    const auto value = in.Entry(kUsageKey);
    if (!value) return;
    std::set<UINT> seen;
    for (std::string_view item : SplitList(*value)) {
        std::uint32_t fields[2];
        // Each item is "command:count". Zero counts are skipped without being remembered, so a
        // later usable count for that command still applies; after that, the first one stands.
        if (!ParseFields(item, fields, 2) || fields[1] == 0 || seen.count(fields[0]) != 0) continue;
        usage.SetCount(fields[0], fields[1]);
        seen.insert(fields[0]);
    }
}

void RestoreContextMenus(Reader& in, ContextMenuSet& menus, const WorkspaceDefinition& def,
                         bool reconcile) {
    for (const ContextMenuDefinition& menu : def.contextMenus) {
        constexpr std::size_t limit = ContextMenuSet::kMaxItems;
        // Hidden items are not allowed here, as SetItems takes plain commands and could not carry
        // the flag.
        const auto saved = ReadLayout(in.Get(ContextMenuKey(menu.name, "Items")), false, limit);
        if (!saved) continue;
        const auto savedFrom =
            reconcile ? ReadSavedFrom(in.Get(ContextMenuKey(menu.name, "Resource")),
                                      in.Get(ContextMenuKey(menu.name, "ResourceHash")), limit)
                      : std::nullopt;
        // The comparison is with the menu's resource items, not with its present items.
        const Layout items = Reconciled(*saved, savedFrom, menus.ResourceItems(menu.resId), def);
        menus.SetItems(menu.resId, CommandsOf(items));
    }
}

// Checks the size and the alphabet only, not the padding or whether the text decodes. An empty
// string passes, which is why saving tests for that separately.
bool IsBase64(const std::string& text) {
    return text.size() <= kMaxBarStateBytes && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/' || c == '=';
           });
}

std::optional<WindowPlacement> ParsePlacement(const std::string& text) {
    const auto items = SplitList(text);
    // The order is x, y, width, height, maximised: "-8 0 800 600 1" is a maximised window whose
    // position is -8, 0.
    if (items.size() != 5) return std::nullopt;
    int values[5];
    for (int i = 0; i < 5; ++i) {
        const auto value = ParseSigned(items[static_cast<std::size_t>(i)]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    // Positions may be negative, but a width or height below 1 is refused, and the last value must
    // be exactly 0 or 1.
    if (!within(values[0], -kMaxCoordinate, kMaxCoordinate) ||
        !within(values[1], -kMaxCoordinate, kMaxCoordinate) ||
        !within(values[2], 1, kMaxCoordinate) || !within(values[3], 1, kMaxCoordinate) ||
        !within(values[4], 0, 1))
        return std::nullopt;
    return WindowPlacement{values[0], values[1], values[2], values[3], values[4] == 1};
}

// --- writing ---

std::string FormatLayout(const Layout& layout) {
    std::string text;
    for (const LayoutEntry& entry : layout) {
        if (!text.empty()) text += ' ';
        // A separator never gets the minus sign, because ReadLayout drops "-0" and the separator
        // would be lost on the next restore.
        if (!entry.visible && !entry.IsSeparator()) text += '-';
        text += std::to_string(entry.command);
    }
    return text;
}

// Uses the same text form as button lists, so ReadLayout and ReadSavedFrom can read the result.
std::string FormatCommands(const std::vector<UINT>& commands) {
    return FormatLayout(LayoutFromCommands(commands));
}

// The counterpart of Reader: Set and Remove take full keys, Entry a name below the prefix. It too
// only refers to the store.
class Writer {
  public:
    explicit Writer(ISettingsStore& store) : m_store(store) {}
    void Set(const std::string& key, const std::string& value) { m_store.SetString(key, value); }
    void Entry(const char* name, const std::string& value) { Set(kRoot + name, value); }
    void Remove(const std::string& key) { m_store.Remove(key); }

  private:
    ISettingsStore& m_store;
};

} // namespace

void SaveWorkspace(const Workspace& ws, ISettingsStore& store) {
    // A store that cannot be written is left alone entirely, without removals or a sync.
    if (!store.IsWritable()) return;
    Writer out(store);
    const WorkspaceDefinition& def = ws.Definition();

    for (const OptionKey& option : kBoolOptions)
        out.Entry(option.name, ws.Options().*option.member ? "1" : "0");
    // The option must hold one of the declared enumerators, since its value is used as an index
    // without a check.
    out.Entry(kAnimationKey, kAnimationNames[static_cast<int>(ws.Options().menuAnimation)]);

    const UINT standard = def.standardToolbarId;
    out.Set(ToolbarKey(standard, "Buttons"), FormatLayout(ws.Toolbars().Standard().buttons));
    // Records the resource layout of this run beside the user's buttons. The next restore compares
    // it with the layout it finds then, to tell the user's changes from the program's.
    out.Set(ToolbarKey(standard, "Resource"), FormatCommands(def.standardButtons));
    out.Set(ToolbarKey(standard, "ResourceHash"), LayoutFingerprint(def.standardButtons));
    // Goes through all possible ids, not just those in use. Otherwise the title of a deleted
    // toolbar would stay in the store and the next restore would bring the toolbar back.
    for (UINT id : UserToolbarIds(def)) {
        const Toolbar* toolbar = ws.Toolbars().Find(id);
        if (toolbar) {
            out.Set(ToolbarKey(id, "Title"), toolbar->title);
            out.Set(ToolbarKey(id, "Buttons"), FormatLayout(toolbar->buttons));
        } else {
            out.Remove(ToolbarKey(id, "Title"));
            out.Remove(ToolbarKey(id, "Buttons"));
        }
    }

    std::string assigned;
    for (const AcceleratorEntry& entry : ws.Keyboard().Assigned()) {
        if (!assigned.empty()) assigned += ' ';
        // Written as "flags:key:command", the field order RestoreKeyboard expects; removed keys
        // below have just the first two fields.
        assigned += std::to_string(entry.flags) + ':' + std::to_string(entry.key) + ':' +
                    std::to_string(entry.command);
    }
    // Written even when empty, so that an old list does not survive after the last shortcut is
    // gone. The removed keys and the usage counts work the same way.
    out.Entry(kAssignedKey, assigned);
    std::string removed;
    for (const KeyStroke& key : ws.Keyboard().Removed()) {
        if (!removed.empty()) removed += ' ';
        removed += std::to_string(key.flags) + ':' + std::to_string(key.key);
    }
    out.Entry(kRemovedKey, removed);

    std::string usage;
    for (const auto& [command, count] : ws.Usage().Counts()) {
        if (!usage.empty()) usage += ' ';
        usage += std::to_string(command) + ':' + std::to_string(count);
    }
    out.Entry(kUsageKey, usage);

    for (const ContextMenuDefinition& menu : def.contextMenus) {
        // A menu the user has not changed leaves no keys behind, so the next restore takes its
        // items from the resource of that time.
        if (ws.ContextMenus().IsCustomised(menu.resId)) {
            const auto resource = ws.ContextMenus().ResourceItems(menu.resId);
            out.Set(ContextMenuKey(menu.name, "Items"),
                    FormatCommands(ws.ContextMenus().Items(menu.resId)));
            out.Set(ContextMenuKey(menu.name, "Resource"), FormatCommands(resource));
            out.Set(ContextMenuKey(menu.name, "ResourceHash"), LayoutFingerprint(resource));
        } else {
            out.Remove(ContextMenuKey(menu.name, "Items"));
            out.Remove(ContextMenuKey(menu.name, "Resource"));
            out.Remove(ContextMenuKey(menu.name, "ResourceHash"));
        }
    }

    const FrameLayout& frame = ws.Frame();
    // A state that RestoreWorkspace would not accept is not written, and an older one is removed
    // instead of being left to come back.
    if (!frame.barState.empty() && IsBase64(frame.barState))
        out.Entry(kBarStateKey, frame.barState);
    else
        out.Remove(kRoot + kBarStateKey);
    if (const auto& p = frame.placement)
        out.Entry(kPlacementKey, std::to_string(p->x) + ' ' + std::to_string(p->y) + ' ' +
                                     std::to_string(p->width) + ' ' + std::to_string(p->height) +
                                     ' ' + (p->maximised ? "1" : "0"));
    else
        out.Remove(kRoot + kPlacementKey);

    // Comes last, so that the sync covers all the writes and removals above.
    store.Sync();
}

void RestoreWorkspace(Workspace& ws, ISettingsStore& store, bool reconcileResourceUpdates) {
    // The reset must come first: the steps below only overwrite what they find in the store, so
    // without it old settings would show through wherever a value is missing.
    ws.ResetToDefaults();
    Reader in(store);
    const WorkspaceDefinition& def = ws.Definition();
    RestoreOptions(in, ws.Options());
    RestoreToolbars(in, ws.Toolbars(), def, reconcileResourceUpdates);
    RestoreKeyboard(in, ws.Keyboard());
    RestoreUsage(in, ws.Usage());
    RestoreContextMenus(in, ws.ContextMenus(), def, reconcileResourceUpdates);
    if (const auto state = in.Entry(kBarStateKey); state && IsBase64(*state))
        ws.Frame().barState = *state;
    // A placement that does not parse gives an empty optional, so the frame is left without one
    // rather than with part of one.
    if (const auto placement = in.Entry(kPlacementKey))
        ws.Frame().placement = ParsePlacement(*placement);
}

// Lists each key that SaveWorkspace can write or remove, including those of user toolbars that do
// not exist at present. A key added there must be added here too.
std::vector<std::string> WorkspaceKeys(const WorkspaceDefinition& def) {
    std::vector<std::string> keys;
    for (const OptionKey& option : kBoolOptions)
        keys.push_back(kRoot + option.name);
    keys.push_back(kRoot + kAnimationKey);
    const UINT standard = def.standardToolbarId;
    for (const char* entry : {"Buttons", "Resource", "ResourceHash"})
        keys.push_back(ToolbarKey(standard, entry));
    for (UINT id : UserToolbarIds(def)) {
        keys.push_back(ToolbarKey(id, "Title"));
        keys.push_back(ToolbarKey(id, "Buttons"));
    }
    keys.push_back(kRoot + kAssignedKey);
    keys.push_back(kRoot + kRemovedKey);
    keys.push_back(kRoot + kUsageKey);
    for (const ContextMenuDefinition& menu : def.contextMenus)
        for (const char* entry : {"Items", "Resource", "ResourceHash"})
            keys.push_back(ContextMenuKey(menu.name, entry));
    keys.push_back(kRoot + kBarStateKey);
    keys.push_back(kRoot + kPlacementKey);
    return keys;
}

} // namespace workspace
