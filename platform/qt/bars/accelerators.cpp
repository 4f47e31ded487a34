/*
 * Translates accelerator entries to Qt key sequences and back, and keeps one window action per
 * entry. Triggering an action hands the entry's command to the sender given at construction.
 * Entries and actions stay in the same order, so a changed table replaces both together.
 */
#include "platform/qt/bars/accelerators.h"

#include "platform/qt/qt_keys.h"

#include <QAction>
#include <QWidget>

QString QtKeyText(BYTE flags, UINT key) {
    return QtAcceleratorKeys(AcceleratorEntry{flags, key, 0}).toString(QKeySequence::NativeText);
}

// On false, flags and key are left as the caller had them.
bool QtVirtualKeyOf(QKeyCombination keys, BYTE& flags, UINT& key) {
    const int qtKey = keys.key();
    const UINT vk = QtAcceleratorVirtualKeyOf(qtKey);
    if (vk == 0) return false;
    flags = FVIRTKEY;
    const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
    if (mods & Qt::ControlModifier) flags |= FCONTROL;
    // Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted even without the
    // modifier.
    if ((mods & Qt::ShiftModifier) || qtKey == Qt::Key_Backtab) flags |= FSHIFT;
    if (mods & Qt::AltModifier) flags |= FALT;
    key = vk;
    return true;
}

QKeySequence QtAcceleratorKeys(const AcceleratorEntry& entry) {
    if (!(entry.flags & FVIRTKEY)) {
        // A character entry: the character itself.
        if (entry.key == 0) return {};
        // Modifier flags are ignored here: the character alone makes the sequence.
        return QKeySequence(QString(QChar(static_cast<char16_t>(entry.key))));
    }
    const int key = QtAcceleratorKeyOf(entry.key);
    if (key == 0) return {};
    Qt::KeyboardModifiers mods;
    if (entry.flags & FCONTROL) mods |= Qt::ControlModifier;
    if (entry.flags & FSHIFT) mods |= Qt::ShiftModifier;
    if (entry.flags & FALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

QtAcceleratorTable::QtAcceleratorTable(QWidget* window, const AcceleratorTable& table, Sender send)
    : m_window(window), m_send(std::move(send)), m_entries(table.entries) {
    MakeActions();
}

void QtAcceleratorTable::MakeActions() {
    for (const AcceleratorEntry& entry : m_entries) {
        auto* action = new QAction(m_window);
        action->setShortcut(QtAcceleratorKeys(entry));
        action->setShortcutContext(Qt::ApplicationShortcut);
        // A held key repeats its command, as a held accelerator does.
        action->setAutoRepeat(true);
        action->setData(entry.command);
        // A table rebuilt while disabled stays disabled.
        action->setEnabled(m_enabled);
        const UINT command = entry.command;
        // The lambda holds its own copies, so it never reaches back into this table.
        const Sender send = m_send;
        QObject::connect(action, &QAction::triggered, m_window, [send, command] {
            if (send) send(command);
        });
        m_window->addAction(action);
        m_actions.push_back(action);
    }
}

void QtAcceleratorTable::SetEntries(const std::vector<AcceleratorEntry>& entries) {
    // An equal list, order included, keeps the existing actions, so pointers obtained from
    // Actions() survive; any other list deletes them.
    if (entries == m_entries) return;
    for (QAction* action : m_actions) {
        m_window->removeAction(action);
        delete action;
    }
    // MakeActions only appends, so the deleted pointers must go first.
    m_actions.clear();
    m_entries = entries;
    MakeActions();
}

QtAcceleratorTable::~QtAcceleratorTable() = default;

void QtAcceleratorTable::SetEnabled(bool enabled) {
    m_enabled = enabled;
    for (QAction* action : m_actions)
        action->setEnabled(enabled);
}
