// Personalised menus and customised context menus.
//
// A personalised menu opens with its basic commands and the commands the user has already
// run (once is enough); the others wait until the user expands the menu. Usage is counted per
// command across menus, buttons and keys.
//
// A context menu the program registers can be rearranged by the user (items added, removed,
// reordered); the rearranged copy is kept under the menu's name and can be reset.
#pragma once

#include "platform/core/resources.h"
#include "platform/core/workspace/layout.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace workspace {

struct ContextMenuDefinition;
struct WorkspaceDefinition;

class MenuUsage {
  public:
    explicit MenuUsage(std::shared_ptr<const WorkspaceDefinition> def);

    // Commands the program does not know are not counted.
    void RecordUse(UINT command);
    std::uint32_t Count(UINT command) const;
    const std::map<UINT, std::uint32_t>& Counts() const { return m_counts; }
    // For restoring: a count of 0 or an unknown command is ignored.
    void SetCount(UINT command, std::uint32_t count);
    void Reset() { m_counts.clear(); }

    // Whether the command is among what a menu shows before it is expanded.
    bool ShowsCollapsed(UINT command) const;

  private:
    std::shared_ptr<const WorkspaceDefinition> m_def;
    std::map<UINT, std::uint32_t> m_counts;
};

// The items of a popup as they show. Personalised and not expanded, only basic and used
// commands show; a submenu shows when anything in it shows; a separator never leads, trails
// or follows another. Otherwise every item shows (separators tidied the same way).
std::vector<MenuItem> ShownMenuItems(const std::vector<MenuItem>& items, const MenuUsage& usage,
                                     bool personalised, bool expanded);
// Whether expanding the popup would show more.
bool HasHiddenMenuItems(const std::vector<MenuItem>& items, const MenuUsage& usage,
                        bool personalised);

class ContextMenuSet {
  public:
    static constexpr std::size_t kMaxItems = 256;

    explicit ContextMenuSet(std::shared_ptr<const WorkspaceDefinition> def);

    // The registered menus' item lists: each menu's one popup's items (or its top-level
    // items when it has several), as commands with ID_SEPARATOR between groups.
    std::vector<UINT> ResourceItems(UINT resId) const;
    // The items in effect, customised or not; empty for a menu that is not registered.
    std::vector<UINT> Items(UINT resId) const;
    bool IsCustomised(UINT resId) const;
    // The menu to show: the resource with its items replaced by the ones in effect.
    MenuResource Effective(UINT resId) const;

    // Command ID_SEPARATOR inserts a separator; index may be the item count.
    bool InsertItem(UINT resId, std::size_t index, UINT command);
    bool RemoveItem(UINT resId, std::size_t index);
    bool MoveItem(UINT resId, std::size_t from, std::size_t to);
    // For restoring: unknown commands and items beyond kMaxItems are dropped.
    bool SetItems(UINT resId, const std::vector<UINT>& items);
    void Reset(UINT resId);
    void ResetAll() { m_custom.clear(); }

  private:
    std::vector<UINT>* Custom(UINT resId);
    std::string TextOf(const ContextMenuDefinition& menu, UINT command) const;

    std::shared_ptr<const WorkspaceDefinition> m_def;
    std::map<UINT, std::vector<UINT>> m_custom;
};

} // namespace workspace
