// Dialog templates as data (platform/core/resources.h): the About box.
#pragma once

#include "platform/core/resources.h"
#include "res/resource_ids.h"

// Dialog 100, the About box.
const DialogTemplate& AboutDialogTemplate();

// The template with that id, or nullptr.
const DialogTemplate* FindDialogTemplate(UINT id);
