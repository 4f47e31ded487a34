// The pages of the customization dialog; each follows the workspace while it is shown.
#pragma once

#include "platform/core/types.h"

class QWidget;
class QtWorkspace;

QWidget* MakeCommandsPage(QtWorkspace& ws, QWidget* parent);
QWidget* MakeToolbarsPage(QtWorkspace& ws, bool userToolbars, QWidget* parent);
QWidget* MakeKeyboardPage(QtWorkspace& ws, QWidget* parent);
QWidget* MakeMenuPage(QtWorkspace& ws, QWidget* parent);
// flags: AFX_CUSTOMIZE_* of the options the page offers.
QWidget* MakeOptionsPage(QtWorkspace& ws, UINT flags, QWidget* parent);
