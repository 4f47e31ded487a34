// The menu bar's menus under the workspace: personalised menus and shortcut texts.
//
// With personalised menus on, a menu opens with its basic commands and the ones already used;
// an expand handle at its foot (a double chevron) shows the rest, when clicked, after the
// pointer has rested on it briefly, after the pointer has rested in the menu for a while, or
// with Ctrl+Down. Once expanded, the menus stay expanded until the menu bar lets go of the
// keyboard and pointer. Items the menus make up as they open (recent files, the bar list)
// always show.
//
// The text after a menu item's tab shows the command's first key in effect, once the user
// changed its keys; until then the resource's own text stands.
#pragma once

#include "platform/core/resources.h"

#include <QPointer>

#include <memory>
#include <vector>

class CMFCMenuBar;
class QMenu;
class QObject;
class QtWorkspace;

class QtMenuPersonaliser {
  public:
    // How long the pointer rests on the expand handle, or anywhere in a shortened menu,
    // before the menu expands by itself.
    static constexpr int kHandleDelayMs = 400;
    static constexpr int kMenuDelayMs = 2500;

    QtMenuPersonaliser(QtWorkspace& workspace, CMFCMenuBar& menuBar);
    ~QtMenuPersonaliser();
    QtMenuPersonaliser(const QtMenuPersonaliser&) = delete;
    QtMenuPersonaliser& operator=(const QtMenuPersonaliser&) = delete;

    // Every menu of the bar, submenus included.
    const std::vector<QMenu*>& Menus() const { return m_menus; }

    // Shows everything in the menu, and in every menu opened until the bar closes.
    void Expand(QMenu& menu);
    // The menus as they open: items hidden or shown as the options and the usage say.
    void Personalise(QMenu& menu);

    // The text after each item's tab, as the frame's command catalogue has it.
    void UpdateShortcutTexts();
    void SetShadows(bool on);

  private:
    class Handle;
    class Watcher;
    void Collect(QMenu* menu);
    void CheckSessionEnd();

    QtWorkspace& m_ws;
    QPointer<QObject> m_bar;
    std::vector<QMenu*> m_menus;  // owned by the menu bar
    Watcher* m_watcher = nullptr; // owned by the menu bar's widget
    bool m_expanded = false;
};
