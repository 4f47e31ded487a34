// The program's workspace as the shell sets it up: the standard toolbar from resource 129,
// the accelerator table 128, the menu bar 128, the editing popup 119 under its name, and the
// frame's basic command list.
#pragma once

#include "platform/core/command_ids.h"
#include "platform/core/workspace/workspace.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/testing/testing_backend.h"
#include "res/resources.h"

#include <memory>
#include <string>
#include <vector>

namespace workspace_test {

inline const std::vector<UINT> kBasicCommands = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT,      ID_APP_EXIT,     ID_EDIT_CUT,
    ID_EDIT_PASTE, ID_EDIT_UNDO, ID_APP_ABOUT, ID_VIEW_STATUS_BAR, ID_VIEW_TOOLBAR,
};

// Toolbar resource 129 as the program ships it.
inline const std::vector<UINT> kStandardLayout = {
    ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
    ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT,
};

inline const std::string kEditMenuName = "编辑";

inline workspace::WorkspaceSources TolvanSources() {
    InstallResources();
    workspace::WorkspaceSources sources;
    sources.menuId = IDR_MAINFRAME;
    sources.toolbarResourceId = IDR_MAINFRAME_256;
    sources.acceleratorId = IDR_MAINFRAME;
    sources.standardToolbarTitle = LoadResourceString(IDS_TOOLBAR_STANDARD);
    sources.basicCommands = kBasicCommands;
    sources.contextMenus = {{LoadResourceString(IDS_EDIT_MENU), IDR_POPUP_EDIT_MENU}};
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_LAST; ++id)
        sources.extraCommands.push_back(id);
    return sources;
}

inline workspace::WorkspaceDefinition TolvanDefinition() {
    return workspace::BuildWorkspaceDefinition(GetResourceTable(), TolvanSources());
}

inline std::shared_ptr<const workspace::WorkspaceDefinition> SharedDefinition() {
    return std::make_shared<const workspace::WorkspaceDefinition>(TolvanDefinition());
}

// The menu bar's popups, by their place in menu 128.
inline const std::vector<MenuItem>& MainMenuPopup(std::size_t index) {
    return GetResourceTable().FindMenu(IDR_MAINFRAME)->items.at(index).children;
}

inline std::vector<UINT> Ids(const std::vector<MenuItem>& items) {
    std::vector<UINT> ids;
    for (const MenuItem& item : items)
        ids.push_back(item.separator ? 0u : item.id);
    return ids;
}

} // namespace workspace_test
