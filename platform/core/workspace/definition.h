// What the program brings to its workspace: the standard toolbar's resource layout, the range
// of ids for toolbars the user makes, the default accelerator table, the basic commands of
// the personalised menus, the context menus it registers, and the set of commands it knows.
// Everything the user customises is measured against this; a saved workspace that names a
// command outside it is from another build of the program and the command is dropped.
#pragma once

#include "platform/core/command_ids.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace workspace {

struct ContextMenuDefinition {
    std::string name; // what the customisation lists, and the key of the saved copy
    UINT resId = 0;
    MenuResource resource;
};

struct WorkspaceDefinition {
    UINT standardToolbarId = AFX_IDW_TOOLBAR;
    std::string standardToolbarTitle;
    std::vector<UINT> standardButtons; // the toolbar resource's layout, ID_SEPARATOR between groups
    UINT firstUserToolbarId = 59432;
    UINT lastUserToolbarId = 59441;
    std::vector<AcceleratorEntry> accelerators;
    std::vector<UINT> basicCommands;
    std::vector<ContextMenuDefinition> contextMenus;
    // Every command the program knows, ascending, without duplicates.
    std::vector<UINT> commands;
    // The menu text of each command, for items the user adds to a context menu.
    std::map<UINT, std::string> commandTexts;

    bool IsKnownCommand(UINT command) const;
    bool IsBasicCommand(UINT command) const;
    bool IsUserToolbarId(UINT id) const {
        return id >= firstUserToolbarId && id <= lastUserToolbarId;
    }
    const ContextMenuDefinition* FindContextMenu(UINT resId) const;
    // Adds the commands of the standard toolbar, the accelerators, the context menus and the
    // given menus to `commands`, and their texts to `commandTexts` (first text wins, context
    // menus first). Sorts and deduplicates `commands`.
    void CollectCommands(const std::vector<const MenuResource*>& menus = {});
};

// Where the definition's parts come from in the resource table.
struct WorkspaceSources {
    UINT menuId = 0;            // the menu bar
    UINT toolbarResourceId = 0; // the standard toolbar's layout
    UINT acceleratorId = 0;
    std::string standardToolbarTitle;
    std::vector<UINT> basicCommands;
    std::vector<std::pair<std::string, UINT>> contextMenus; // name and menu id
    // Commands the program handles that no resource names, such as the recent-file entries
    // after the first, which the menu's placeholder stands for.
    std::vector<UINT> extraCommands;
};

// The definition built from the program's resources; parts the table lacks stay empty.
WorkspaceDefinition BuildWorkspaceDefinition(const IResourceTable& table,
                                             const WorkspaceSources& sources);

} // namespace workspace
