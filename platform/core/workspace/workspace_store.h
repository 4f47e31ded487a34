// The workspace in the settings store, under "Workspace/...":
//
//   Options/Tooltips, ShortcutsInTooltips, LargeIcons, PersonalisedMenus, MenuShadows,
//           TextLabels                          "1" or "0"
//   Options/MenuAnimation                        "none", "unfold", "slide" or "fade"
//   Toolbars/<id>/Title                          a user toolbar's title; the toolbar exists
//                                                when this key does
//   Toolbars/<id>/Buttons                        commands separated by spaces, 0 for a
//                                                separator, "-" before a hidden button
//   Toolbars/<standard id>/Resource, ResourceHash
//                                                the resource layout the standard toolbar's
//                                                buttons were arranged from, and its fingerprint
//   Keyboard/Assigned                            "flags:key:command" for each key that differs
//                                                from the defaults
//   Keyboard/Removed                             "flags:key" for each default key taken away
//   Menus/Usage                                  "command:count"
//   ContextMenus/<name>/Items, Resource, ResourceHash
//                                                a customised context menu, as for toolbars
//   Bars/State                                   the toolkit's bar layout, base64
//   Window/Placement                             "x y width height maximised"
//
// Whatever is read back is outside input: each value, and each item of a list, that does not
// parse or names something the program does not have is ignored and its default stays.
#pragma once

#include "platform/core/services.h"
#include "platform/core/workspace/workspace.h"

#include <string>
#include <vector>

namespace workspace {

// Writes the whole workspace and removes the keys of what no longer exists. A store that
// cannot be written is left alone, silently.
void SaveWorkspace(const Workspace& ws, ISettingsStore& store);

// Resets the workspace to its defaults, then takes from the store what it can. With
// reconcileResourceUpdates, saved toolbar and context-menu layouts made from another resource
// layout are carried over to the current one (ReconcileLayout); without it they are taken as
// saved, less the commands the program does not know.
void RestoreWorkspace(Workspace& ws, ISettingsStore& store, bool reconcileResourceUpdates = true);

// Every key SaveWorkspace writes or removes for this definition.
std::vector<std::string> WorkspaceKeys(const WorkspaceDefinition& def);

} // namespace workspace
