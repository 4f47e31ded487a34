// The program's resources as data: the string table, the menus, the accelerator table and the
// toolbar layouts. InstallResources() hands them to the framework at start-up.
#pragma once

#include "platform/core/resources.h"
#include "platform/core/types.h"
#include "res/resource_ids.h"

#include <string>
#include <vector>

// Registers the string table (AfxSetStringResolver) and the menus, accelerators and toolbar
// layouts (AfxSetResources). Safe to call more than once.
void InstallResources();

// The text of string `id`, or an empty string when the table has none. Command strings hold
// the status prompt and the tooltip joined by "\n".
std::string LoadResourceString(UINT id);

// Every id of the string table, in ascending order.
std::vector<UINT> ResourceStringIds();

// The table InstallResources() registers.
const IResourceTable& GetResourceTable();

// The status prompt (before the "\n") and the tooltip (after it) of a command string.
std::string CommandPrompt(UINT id);
std::string CommandTooltip(UINT id);
