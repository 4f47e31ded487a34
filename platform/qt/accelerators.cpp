/*
 * Turns a table of accelerator entries into Qt shortcuts on a window. Each entry is translated
 * from its virtual key and modifier flags to a key sequence and given an action of its own, which
 * passes the entry's command to the send callback when triggered. The actions are children of the
 * window, and the table keeps plain pointers to them so that it can enable or disable them
 * together.
 */
#include "platform/qt/accelerators.h"

#include <QAction>
#include <QWidget>

namespace {

// Letters and digits have the same codes in both systems and pass through; function keys are
// shifted, so 0x74 gives Key_F1 + 4, which is F5. A result of 0 means the key has no counterpart
// here.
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

QKeySequence QtAcceleratorKeys(const AcceleratorEntry& entry) {
    // Without FVIRTKEY the key is a character code, and the modifier flags are not looked at.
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
    : m_entries(table.entries) {
    // An entry whose key cannot be translated still gets an action, with an empty shortcut, so
    // that m_actions stays parallel to m_entries.
    for (const AcceleratorEntry& entry : m_entries) {
        auto* action = new QAction(window);
        action->setShortcut(QtAcceleratorKeys(entry));
        action->setShortcutContext(Qt::ApplicationShortcut);
        // A held key repeats its command, as a held accelerator does.
        action->setAutoRepeat(true);
        action->setData(entry.command);
        const UINT command = entry.command;
        QObject::connect(action, &QAction::triggered, window, [send, command] {
            if (send) send(command);
        });
        window->addAction(action);
        m_actions.push_back(action);
    }
}

QtAcceleratorTable::~QtAcceleratorTable() = default;

void QtAcceleratorTable::SetEnabled(bool enabled) {
    m_enabled = enabled;
    for (QAction* action : m_actions)
        action->setEnabled(enabled);
}
