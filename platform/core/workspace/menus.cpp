/*
 * Filters menus down to what the user should see and keeps the user's edited copies of context
 * menus. MenuUsage supplies the counts that decide, together with the basic commands, what a
 * collapsed menu shows; Shown applies that recursively and works on copies. ContextMenuSet stores
 * a flat command list per menu, made on the first edit, and Effective turns it back into menu
 * items with texts. Both classes check commands against the shared definition before storing them.
 */
#include "platform/core/workspace/menus.h"

#include "platform/core/workspace/definition.h"

#include <algorithm>
#include <limits>

namespace workspace {

namespace {

// The list a context menu's customisation works on: its one popup's items, or the
// top-level items when there is no single popup.
const std::vector<MenuItem>& CustomisableItems(const MenuResource& menu) {
    // ResourceItems reads through this choice and Effective writes through the overload below, so
    // both must pick the same list.
    if (menu.items.size() == 1 && menu.items.front().IsPopup()) return menu.items.front().children;
    return menu.items;
}

std::vector<MenuItem>& CustomisableItems(MenuResource& menu) {
    if (menu.items.size() == 1 && menu.items.front().IsPopup()) return menu.items.front().children;
    return menu.items;
}

const MenuItem* FindItem(const std::vector<MenuItem>& items, UINT command) {
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            // Depth first, so an item inside an earlier popup is found before a later one at this
            // level. A popup's own id never matches.
            if (const MenuItem* found = FindItem(item.children, command)) return found;
        } else if (!item.separator && item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

bool ItemShows(const MenuItem& item, const MenuUsage& usage, bool collapsed) {
    if (!collapsed || item.separator) return true;
    // An item without a command id cannot gather uses, so it is always shown.
    return item.id == 0 || usage.ShowsCollapsed(item.id);
}

std::vector<MenuItem> Shown(const std::vector<MenuItem>& items, const MenuUsage& usage,
                            bool collapsed) {
    std::vector<MenuItem> shown;
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            MenuItem submenu = item;
            submenu.children = Shown(item.children, usage, collapsed);
            // The children are already filtered, so a submenu left with nothing but separators, or
            // with nothing at all, is dropped. This holds for expanded menus as well.
            const bool anyCommand =
                std::any_of(submenu.children.begin(), submenu.children.end(),
                            [](const MenuItem& child) { return !child.separator; });
            if (anyCommand) shown.push_back(std::move(submenu));
            continue;
        }
        if (!ItemShows(item, usage, collapsed)) continue;
        // Looks at the items kept so far, so a group whose commands were all filtered out does not
        // leave two separators in a row.
        if (item.separator && (shown.empty() || shown.back().separator)) continue;
        shown.push_back(item);
    }
    while (!shown.empty() && shown.back().separator)
        shown.pop_back();
    return shown;
}

std::size_t CountShown(const std::vector<MenuItem>& items) {
    std::size_t count = 0;
    // Children are counted as well, because a collapsed submenu may stay while losing items: one
    // of three commands shown counts 2 against 4 when expanded.
    for (const MenuItem& item : items)
        count += 1 + CountShown(item.children);
    return count;
}

} // namespace

MenuUsage::MenuUsage(std::shared_ptr<const WorkspaceDefinition> def) : m_def(std::move(def)) {}

void MenuUsage::RecordUse(UINT command) {
    if (!m_def->IsKnownCommand(command)) return;
    std::uint32_t& count = m_counts[command];
    // Stops at the maximum; wrapping round to 0 would make a much-used command look unused.
    if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
}

std::uint32_t MenuUsage::Count(UINT command) const {
    const auto it = m_counts.find(command);
    return it == m_counts.end() ? 0 : it->second;
}

void MenuUsage::SetCount(UINT command, std::uint32_t count) {
    // A count of 0 leaves any earlier count in place; it does not clear it.
    if (count == 0 || !m_def->IsKnownCommand(command)) return;
    m_counts[command] = count;
}

bool MenuUsage::ShowsCollapsed(UINT command) const {
    return m_def->IsBasicCommand(command) || Count(command) > 0;
}

std::vector<MenuItem> ShownMenuItems(const std::vector<MenuItem>& items, const MenuUsage& usage,
                                     bool personalised, bool expanded) {
    return Shown(items, usage, personalised && !expanded);
}

bool HasHiddenMenuItems(const std::vector<MenuItem>& items, const MenuUsage& usage,
                        bool personalised) {
    if (!personalised) return false;
    return CountShown(Shown(items, usage, true)) < CountShown(Shown(items, usage, false));
}

ContextMenuSet::ContextMenuSet(std::shared_ptr<const WorkspaceDefinition> def)
    : m_def(std::move(def)) {}

std::vector<UINT> ContextMenuSet::ResourceItems(UINT resId) const {
    std::vector<UINT> items;
    const ContextMenuDefinition* menu = m_def->FindContextMenu(resId);
    if (!menu) return items;
    for (const MenuItem& item : CustomisableItems(menu->resource)) {
        // Submenus and items without an id have no place in a flat command list and are skipped,
        // so an index into this list can differ from the position in the resource.
        if (item.separator)
            items.push_back(ID_SEPARATOR);
        else if (!item.IsPopup() && item.id != 0)
            items.push_back(item.id);
    }
    return items;
}

std::vector<UINT> ContextMenuSet::Items(UINT resId) const {
    const auto it = m_custom.find(resId);
    // A stored list wins even when it is empty: a menu the user has emptied stays empty until it
    // is reset.
    return it != m_custom.end() ? it->second : ResourceItems(resId);
}

bool ContextMenuSet::IsCustomised(UINT resId) const {
    const auto it = m_custom.find(resId);
    // Having a copy is not enough. Moving an item from 0 to 1 and back leaves a copy equal to the
    // resource, and that counts as not customised.
    return it != m_custom.end() && it->second != ResourceItems(resId);
}

std::string ContextMenuSet::TextOf(const ContextMenuDefinition& menu, UINT command) const {
    // The menu's own wording comes before the shared text; a command that no menu names gets an
    // empty text.
    if (const MenuItem* item = FindItem(menu.resource.items, command)) return item->text;
    const auto it = m_def->commandTexts.find(command);
    return it != m_def->commandTexts.end() ? it->second : std::string();
}

MenuResource ContextMenuSet::Effective(UINT resId) const {
    const ContextMenuDefinition* menu = m_def->FindContextMenu(resId);
    if (!menu) return {};
    MenuResource result = menu->resource;
    // Without a copy the resource is returned whole, including the submenus and id-less items that
    // the command list cannot hold.
    if (m_custom.find(resId) == m_custom.end()) return result;
    std::vector<MenuItem>& items = CustomisableItems(result);
    items.clear();
    for (UINT command : m_custom.at(resId)) {
        MenuItem item;
        if (command == ID_SEPARATOR) {
            item.separator = true;
        } else {
            item.id = command;
            item.text = TextOf(*menu, command);
        }
        items.push_back(std::move(item));
    }
    return result;
}

// Makes the copy from the resource list on first use, so call it only once an edit is certain to
// go ahead. The editing methods check that the menu is registered beforehand, which is why they
// dereference the result without a test.
std::vector<UINT>* ContextMenuSet::Custom(UINT resId) {
    if (!m_def->FindContextMenu(resId)) return nullptr;
    auto it = m_custom.find(resId);
    if (it == m_custom.end()) it = m_custom.emplace(resId, ResourceItems(resId)).first;
    return &it->second;
}

bool ContextMenuSet::InsertItem(UINT resId, std::size_t index, UINT command) {
    if (command != ID_SEPARATOR && !m_def->IsKnownCommand(command)) return false;
    // Items gives the current list without creating a copy, so a refused insert leaves the menu
    // uncustomised.
    const auto current = Items(resId);
    if (!m_def->FindContextMenu(resId) || index > current.size() || current.size() >= kMaxItems)
        return false;
    std::vector<UINT>& items = *Custom(resId);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), command);
    return true;
}

bool ContextMenuSet::RemoveItem(UINT resId, std::size_t index) {
    if (!m_def->FindContextMenu(resId) || index >= Items(resId).size()) return false;
    std::vector<UINT>& items = *Custom(resId);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool ContextMenuSet::MoveItem(UINT resId, std::size_t from, std::size_t to) {
    const std::size_t size = Items(resId).size();
    if (!m_def->FindContextMenu(resId) || from >= size || to >= size) return false;
    std::vector<UINT>& items = *Custom(resId);
    const UINT command = items[from];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    // `to` is the final position, counted after the erase: moving 0 to 2 in 1, 2, 3, 4 gives 2, 3,
    // 1, 4. The last index is still valid here, as it then equals the shortened size and appends.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), command);
    return true;
}

bool ContextMenuSet::SetItems(UINT resId, const std::vector<UINT>& items) {
    if (!m_def->FindContextMenu(resId)) return false;
    std::vector<UINT> kept;
    for (UINT command : items) {
        // The limit counts kept items only, so unknown commands in the input do not use up places.
        if (kept.size() >= kMaxItems) break;
        if (command == ID_SEPARATOR || m_def->IsKnownCommand(command)) kept.push_back(command);
    }
    m_custom[resId] = std::move(kept);
    return true;
}

void ContextMenuSet::Reset(UINT resId) {
    // With the stored list gone, Items and Effective fall back to the resource.
    m_custom.erase(resId);
}

} // namespace workspace
