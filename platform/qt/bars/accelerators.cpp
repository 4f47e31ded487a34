/*
 * Translates between accelerator entries and Qt keys in both directions, and keeps a window's
 * shortcut actions in step with a table that can change while the program runs. An entry becomes a
 * key sequence for its action or a text for display; a pressed key goes the other way, to flags
 * and a virtual key that an entry can hold. The entries, the actions made from them and the
 * enabled state are kept together, so that a new set of entries replaces the actions but keeps the
 * state and the callback.
 */
#include "platform/qt/bars/accelerators.h"

#include <QAction>
#include <QWidget>

namespace {

int QtKeyOf(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + static_cast<int>(vk - 0x70); // F1..F24
    switch (vk) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

} // namespace

QString QtKeyText(BYTE flags, UINT key) {
    return QtAcceleratorKeys(AcceleratorEntry{flags, key, 0}).toString(QKeySequence::NativeText);
}

// On false, flags and key are left untouched. Ctrl+F5, for example, matches no letter or digit, is
// found by the search at 0x74, and comes back as FVIRTKEY | FCONTROL with key 0x74.
bool QtVirtualKeyOf(QKeyCombination keys, BYTE& flags, UINT& key) {
    const int qtKey = keys.key();
    // A modifier pressed alone is no accelerator yet, so a caller waiting for a key can go on
    // waiting.
    if (qtKey == Qt::Key_Control || qtKey == Qt::Key_Shift || qtKey == Qt::Key_Alt ||
        qtKey == Qt::Key_Meta || qtKey == Qt::Key_AltGr || qtKey == 0)
        return false;
    // Zero stands for "not found" and also ends the search below at its first match. The search
    // runs QtKeyOf backwards, so the two directions cannot disagree about which keys are known.
    UINT vk = 0;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        vk = static_cast<UINT>(qtKey);
    else if (qtKey == Qt::Key_Backtab)
        vk = 0x09; // Shift+Tab arrives as its own key
    else
        for (UINT candidate = 1; candidate <= 0xFE && vk == 0; ++candidate)
            if (QtKeyOf(candidate) == qtKey && !(candidate >= 'A' && candidate <= 'Z') &&
                !(candidate >= '0' && candidate <= '9'))
                vk = candidate;
    if (vk == 0) return false;
    flags = FVIRTKEY;
    const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
    if (mods & Qt::ControlModifier) flags |= FCONTROL;
    // Backtab already implies Shift, so the flag is set even if the modifiers do not report it.
    if ((mods & Qt::ShiftModifier) || qtKey == Qt::Key_Backtab) flags |= FSHIFT;
    if (mods & Qt::AltModifier) flags |= FALT;
    key = vk;
    return true;
}

QKeySequence QtAcceleratorKeys(const AcceleratorEntry& entry) {
    if (!(entry.flags & FVIRTKEY)) {
        // A character entry: the character itself.
        if (entry.key == 0) return {};
        return QKeySequence(QString(QChar(static_cast<char16_t>(entry.key))));
    }
    const int key = QtKeyOf(entry.key);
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
        // Actions made while the table is disabled must start disabled too, or a change of keys
        // would switch the shortcuts back on.
        action->setEnabled(m_enabled);
        const UINT command = entry.command;
        // The lambda takes its own copy of the callback and does not refer to the table, whose
        // destructor leaves the actions to the window.
        const Sender send = m_send;
        QObject::connect(action, &QAction::triggered, m_window, [send, command] {
            if (send) send(command);
        });
        m_window->addAction(action);
        m_actions.push_back(action);
    }
}

void QtAcceleratorTable::SetEntries(const std::vector<AcceleratorEntry>& entries) {
    // Unchanged entries keep their actions, so pointers obtained through Actions() stay valid; any
    // real change deletes every action and invalidates them.
    if (entries == m_entries) return;
    for (QAction* action : m_actions) {
        m_window->removeAction(action);
        delete action;
    }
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
