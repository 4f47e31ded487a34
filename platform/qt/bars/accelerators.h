// An accelerator table on Qt: one action per entry on the main window, its keys an
// application-wide shortcut, so that the keys work wherever the program's windows have the
// focus (the grid, a floating bar) but not under a modal dialog. Every key sends its command,
// handled or not: a command nobody handles then does nothing, and the key never reaches the
// grid as a character.
#pragma once

#include "platform/core/resources.h"

#include <QKeySequence>

#include <functional>
#include <vector>

class QAction;
class QWidget;

// The keys of an entry; an empty sequence for a key without a Qt counterpart.
QKeySequence QtAcceleratorKeys(const AcceleratorEntry& entry);
// A key as menus, tooltips and the keyboard page show it ("Ctrl+N").
QString QtKeyText(BYTE flags, UINT key);
// The other way: the virtual key and modifier flags (FVIRTKEY set) of a key pressed, or false
// for a key no accelerator can name (a modifier alone, a key without a virtual-key code).
bool QtVirtualKeyOf(QKeyCombination keys, BYTE& flags, UINT& key);

class QtAcceleratorTable {
  public:
    using Sender = std::function<void(UINT command)>;
    QtAcceleratorTable(QWidget* window, const AcceleratorTable& table, Sender send);
    ~QtAcceleratorTable();
    QtAcceleratorTable(const QtAcceleratorTable&) = delete;
    QtAcceleratorTable& operator=(const QtAcceleratorTable&) = delete;

    // The table in effect changed (the user reassigned keys): the keys follow it.
    void SetEntries(const std::vector<AcceleratorEntry>& entries);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // In table order, one per entry.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    const std::vector<AcceleratorEntry>& Entries() const { return m_entries; }

  private:
    void MakeActions();

    QWidget* m_window;
    Sender m_send;
    std::vector<AcceleratorEntry> m_entries;
    std::vector<QAction*> m_actions; // owned by the window
    bool m_enabled = true;
};
