// Qt's key codes and the virtual-key codes the program's key handlers and accelerator tables
// speak in, from one table of {virtual key, Qt key} rows (qt_keys.cpp): the view's key
// messages, the accelerators' shortcuts and the keys a user assigns all read it.
#pragma once

#include "platform/core/types.h"

#include <Qt>

// The virtual key of a key pressed, or 0 for a key without one. The keypad's digits and
// operators have codes of their own.
UINT QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers);

// The Qt key an accelerator on that virtual key is pressed as, or 0 where an accelerator
// cannot have that key.
int QtAcceleratorKeyOf(UINT vk);

// The virtual key of a Qt key as an accelerator's, or 0 where an accelerator cannot have it
// (a modifier on its own, a key without a virtual key). Shift+Tab arrives as Backtab and is
// Tab here; the caller adds the Shift.
UINT QtAcceleratorVirtualKeyOf(int qtKey);
