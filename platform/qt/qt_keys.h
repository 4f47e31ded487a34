// Qt key codes to the virtual-key codes the program's key handlers speak in.
#pragma once

#include "platform/core/types.h"

#include <Qt>

// 0 for a key without a virtual-key code.
UINT QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers);
