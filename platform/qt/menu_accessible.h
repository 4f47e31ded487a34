#pragma once
// Menu items as assistive tools see them: named by their words alone, without the access key
// ("新建(&N)" is 新建) or the shortcut the item shows after a tab; the shortcut is the item's
// key binding. The menus show their text as before. Qt's own menu items would be named
// "新建(N)\tCtrl+N". Installed once, before any menu is looked at.
#include <QString>

void InstallMenuItemAccessibility();

// An item's text as a tool reads it: access key and shortcut taken out, "&&" kept as "&".
QString AccessibleMenuItemName(const QString& itemText);
// The shortcut an item's text shows after its tab, "" without one.
QString AccessibleMenuItemShortcut(const QString& itemText);
