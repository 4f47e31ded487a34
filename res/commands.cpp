/*
 * Turns the rows of kCommandRows into the lists the rest of the program uses: accelerator entries,
 * toolbar layout, always-shown commands and shortcut texts. The checks run at compile time, so a
 * misplaced or misnumbered row stops the build. Rows are stored by id, so each list is collected
 * first and then sorted by the numbers its rows carry, while the shortcut lookup searches the id
 * order directly.
 */
#include "res/commands.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Strictly ascending, so a repeated id fails too. The binary search in CommandShortcutText depends
// on this order.
constexpr bool ById() {
    for (std::size_t i = 1; i < kCommandRows.size(); ++i)
        if (kCommandRows[i - 1].id >= kCommandRows[i].id) return false;
    return true;
}
static_assert(ById(), "the command rows must stay sorted by id");

// Each accelerator entry and each basic place is given once, numbered from 1 without a gap.
constexpr bool EntriesAreOneToN() {
    std::array<int, 64> seen{};
    int n = 0;
    for (const CommandRow& row : kCommandRows)
        for (const CommandKey& k : row.keys)
            if (k.flags) {
                // The range test comes first because it guards the index. The post-increment
                // yields the old count, so the second use of an entry fails here.
                if (k.entry < 1 || k.entry > 63 || seen[static_cast<std::size_t>(k.entry)]++)
                    return false;
                ++n;
            }
    // The n entries are distinct by now, so a gap shows as a missing number: 1, 2 and 4 give n = 3
    // and fail at p = 3.
    for (int p = 1; p <= n; ++p)
        if (!seen[static_cast<std::size_t>(p)]) return false;
    return true;
}
static_assert(EntriesAreOneToN(), "accelerator entries are numbered from 1, each once");

constexpr bool BasicPlacesAreOneToN() {
    std::array<int, 64> seen{};
    int n = 0;
    for (const CommandRow& row : kCommandRows)
        if (row.basic) {
            if (row.basic > 63 || seen[static_cast<std::size_t>(row.basic)]++) return false;
            ++n;
        }
    for (int p = 1; p <= n; ++p)
        if (!seen[static_cast<std::size_t>(p)]) return false;
    return true;
}
static_assert(BasicPlacesAreOneToN(), "basic places are numbered from 1, each once");

std::string KeyName(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x70 && vk <= 0x87) return "F" + std::to_string(vk - 0x70 + 1); // F1..F24
    switch (vk) {
    case VK_BACK:
        return "Backspace";
    case VK_DELETE:
        return "Del";
    case VK_INSERT:
        return "Ins";
    // A key without a name here would leave a shortcut text with its modifiers only.
    default:
        return {};
    }
}

} // namespace

AcceleratorTable CommandAccelerators(UINT tableId) {
    std::vector<std::pair<int, AcceleratorEntry>> keys;
    for (const CommandRow& row : kCommandRows)
        for (const CommandKey& k : row.keys)
            if (k.flags) keys.push_back({k.entry, AcceleratorEntry{k.flags, k.key, row.id}});
    // Id order is not entry order: Copy's entries 7 and 11 are collected before Cut's 6.
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    AcceleratorTable table;
    table.id = tableId;
    for (const auto& [entry, key] : keys)
        table.entries.push_back(key);
    return table;
}

std::vector<UINT> CommandToolbarButtons() {
    std::vector<const CommandRow*> buttons;
    for (const CommandRow& row : kCommandRows)
        if (row.button.group) buttons.push_back(&row);
    std::sort(buttons.begin(), buttons.end(), [](const CommandRow* a, const CommandRow* b) {
        return std::pair(a->button.group, a->button.place) <
               std::pair(b->button.group, b->button.place);
    });
    std::vector<UINT> layout;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Testing i first keeps a separator from leading the bar and buttons[i - 1] in range.
        // Groups of 3, 3 and 2 buttons give 8 ids and 2 separators.
        if (i && buttons[i]->button.group != buttons[i - 1]->button.group)
            layout.push_back(ID_SEPARATOR);
        layout.push_back(buttons[i]->id);
    }
    return layout;
}

std::vector<UINT> BasicCommands() {
    std::vector<const CommandRow*> basic;
    for (const CommandRow& row : kCommandRows)
        if (row.basic) basic.push_back(&row);
    std::sort(basic.begin(), basic.end(),
              [](const CommandRow* a, const CommandRow* b) { return a->basic < b->basic; });
    std::vector<UINT> ids;
    for (const CommandRow* row : basic)
        ids.push_back(row->id);
    return ids;
}

std::string CommandShortcutText(UINT id) {
    const auto it = std::lower_bound(kCommandRows.begin(), kCommandRows.end(), id,
                                     [](const CommandRow& r, UINT key) { return r.id < key; });
    // An unknown id lands on a later row or the end. Only the first key counts, so a row with none
    // there has no text.
    if (it == kCommandRows.end() || it->id != id || !it->keys[0].flags) return {};
    const CommandKey& k = it->keys[0];
    std::string text;
    if (k.flags & FCONTROL) text += "Ctrl+";
    if (k.flags & FSHIFT) text += "Shift+";
    if (k.flags & FALT) text += "Alt+";
    return text + KeyName(k.key);
}
