/*
 * Gathers commands, menus and shortcuts from the resource table into one WorkspaceDefinition.
 * BuildWorkspaceDefinition copies the parts in first, then CollectCommands walks those copies and
 * the menu bar to fill the command list and the texts. The lookups are meant for the finished
 * result, since IsKnownCommand relies on the order CollectCommands leaves behind.
 */
#include "platform/core/workspace/definition.h"

#include <algorithm>

namespace workspace {

namespace {

void CollectMenuItems(const std::vector<MenuItem>& items, std::vector<UINT>& commands,
                      std::map<UINT, std::string>& texts) {
    for (const MenuItem& item : items) {
        // A popup contributes its children but not its own id.
        if (item.IsPopup()) {
            CollectMenuItems(item.children, commands, texts);
        } else if (!item.separator && item.id != 0) {
            commands.push_back(item.id);
            // emplace leaves an existing text alone, which is how the first text wins.
            texts.emplace(item.id, item.text);
        }
    }
}

} // namespace

// The binary search needs `commands` ascending; an id appended without sorting again could be
// missed.
bool WorkspaceDefinition::IsKnownCommand(UINT command) const {
    return command != 0 && std::binary_search(commands.begin(), commands.end(), command);
}

bool WorkspaceDefinition::IsBasicCommand(UINT command) const {
    return std::find(basicCommands.begin(), basicCommands.end(), command) != basicCommands.end();
}

const ContextMenuDefinition* WorkspaceDefinition::FindContextMenu(UINT resId) const {
    for (const ContextMenuDefinition& menu : contextMenus)
        if (menu.resId == resId) return &menu;
    return nullptr;
}

void WorkspaceDefinition::CollectCommands(const std::vector<const MenuResource*>& menus) {
    for (UINT id : standardButtons)
        if (id != ID_SEPARATOR) commands.push_back(id);
    for (const AcceleratorEntry& entry : accelerators)
        if (entry.command != 0) commands.push_back(entry.command);
    for (const ContextMenuDefinition& menu : contextMenus)
        CollectMenuItems(menu.resource.items, commands, commandTexts);
    for (const MenuResource* menu : menus)
        if (menu) CollectMenuItems(menu->items, commands, commandTexts);
    std::erase(commands, 0u);
    // unique drops only adjacent repeats, so the sort has to come first: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7.
    std::sort(commands.begin(), commands.end());
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
}

WorkspaceDefinition BuildWorkspaceDefinition(const IResourceTable& table,
                                             const WorkspaceSources& sources) {
    WorkspaceDefinition def;
    def.standardToolbarTitle = sources.standardToolbarTitle;
    if (const ToolbarResource* toolbar = table.FindToolbar(sources.toolbarResourceId))
        def.standardButtons = toolbar->buttons;
    if (const AcceleratorTable* accelerators = table.FindAccelerators(sources.acceleratorId))
        def.accelerators = accelerators->entries;
    def.basicCommands = sources.basicCommands;
    for (const auto& [name, id] : sources.contextMenus)
        if (const MenuResource* menu = table.FindMenu(id))
            def.contextMenus.push_back({name, id, *menu});
    // Set before CollectCommands, which appends to this list; set afterwards it would overwrite
    // the collected ids.
    def.commands = sources.extraCommands;
    def.CollectCommands({table.FindMenu(sources.menuId)});
    return def;
}

} // namespace workspace
