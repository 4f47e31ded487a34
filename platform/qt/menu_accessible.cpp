/*
 * Gives the QActions shown in menus and menu bars an accessibility interface of their own. Once
 * the factory is registered, Qt calls it when an item is first queried, and the MenuItemAccessible
 * it makes reads name, state, place and submenu live from the action and from the menu that holds
 * it at that moment. Two text functions split an item's text at its tab, one giving the name, the
 * other the shortcut.
 */
#include "platform/qt/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The menu or menu bar an action is an item of: the one shown, when it is in several.
QWidget* Owner(const QAction* action) {
    // The first menu or menu bar found stays unless it is hidden and a later one is visible: with
    // two menus and only the second open, the second wins. Toolbars and other widgets are passed
    // over, so null means that the action is in no menu.
    QWidget* found = nullptr;
    for (QObject* o : action->associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !(qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))) continue;
        if (!found || (w->isVisible() && !found->isVisible())) found = w;
    }
    return found;
}

QRect ActionGeometry(QWidget* owner, QAction* action) {
    if (auto* menu = qobject_cast<QMenu*>(owner)) return menu->actionGeometry(action);
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) return bar->actionGeometry(action);
    return {};
}

QAction* ActiveAction(QWidget* owner) {
    if (auto* menu = qobject_cast<QMenu*>(owner)) return menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) return bar->activeAction();
    return nullptr;
}

// Keeps nothing but a pointer to the action and looks the owner up again on each call, because an
// action in several menus can be shown by a different one next time.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit MenuItemAccessible(QAction* action) : m_action(action) {}

    // The QPointer turns null when the action is destroyed, which makes the interface invalid
    // instead of leaving it dangling.
    bool isValid() const override { return m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        QWidget* owner = m_action ? Owner(m_action) : nullptr;
        return owner ? owner->window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        QWidget* owner = m_action ? Owner(m_action) : nullptr;
        return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }
    // A submenu is the item's one child, at index 0; childCount and indexOfChild have to agree
    // with this.
    QAccessibleInterface* child(int index) const override {
        QMenu* menu = SubMenu();
        if (index != 0 || !menu) return nullptr;
        // The menu an item opens has no name of its own (its window has no title): the item's.
        if (menu->accessibleName().isEmpty())
            menu->setAccessibleName(AccessibleMenuItemName(m_action->text()));
        return QAccessible::queryAccessibleInterface(menu);
    }
    int childCount() const override { return SubMenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && SubMenu() && child->object() == SubMenu() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (!m_action) return {};
        if (t == QAccessible::Name) return AccessibleMenuItemName(m_action->text());
        if (t == QAccessible::Accelerator) return Shortcut();
        if (t == QAccessible::Description) return m_action->statusTip();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QWidget* owner = m_action ? Owner(m_action) : nullptr;
        if (!owner) return {};
        // The geometry is relative to the owner, while tools expect screen coordinates: an item at
        // (0, 24) in a menu at (100, 50) is reported at (100, 74).
        const QRect local = ActionGeometry(owner, m_action);
        return QRect(owner->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget* owner = m_action ? Owner(m_action) : nullptr;
        // Without an action or a menu around it there is nothing to describe, so invalid is the
        // only flag set.
        if (!m_action || !owner) {
            s.invalid = true;
            return s;
        }
        s.disabled = !m_action->isEnabled();
        s.invisible = !m_action->isVisible() || !owner->isVisible();
        s.offscreen = s.invisible;
        s.focusable = true;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.hasPopup = SubMenu() != nullptr;
        if (ActiveAction(owner) == m_action) s.focused = s.hotTracked = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base, so its address differs from
        // that of the object, and a plain this turned into void* would point at the wrong base.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // What a tool can do with the item: choose it, or open its submenu.
    QStringList actionNames() const override {
        if (!m_action || m_action->isSeparator() || !m_action->isEnabled()) return {};
        // An item offers one action, by whether it has a submenu; doAction tests the same
        // condition, so the two must change together.
        return {SubMenu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!m_action || !m_action->isEnabled()) return;
        QWidget* owner = Owner(m_action);
        if (name == pressAction() && !SubMenu()) {
            m_action->trigger();
        } else if (name == showMenuAction() && SubMenu()) {
            // Showing the menu works as a toggle: a submenu already open is closed, otherwise the
            // item is made the active one in its owner.
            if (SubMenu()->isVisible()) {
                SubMenu()->hide();
            } else if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
                bar->setActiveAction(m_action);
            } else if (auto* menu = qobject_cast<QMenu*>(owner)) {
                menu->setActiveAction(m_action);
            }
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const QString shortcut = Shortcut();
        if (name != pressAction() || shortcut.isEmpty()) return {};
        return {shortcut};
    }

  private:
    QMenu* SubMenu() const { return m_action ? m_action->menu<QMenu*>() : nullptr; }
    // The text after the tab is what the user sees, so it goes before the action's own key
    // sequence, which is used only when the text shows none.
    QString Shortcut() const {
        const QString shown = AccessibleMenuItemShortcut(m_action->text());
        return shown.isEmpty() ? m_action->shortcut().toString() : shown;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    // Qt tries the class names of an object from its own up through its bases, so matching
    // "QAction" also catches subclasses. Null leaves actions outside menus to Qt's other handling.
    if (className != QLatin1String("QAction") || !action || !Owner(action)) return nullptr;
    return new MenuItemAccessible(action);
}

} // namespace

QString AccessibleMenuItemName(const QString& itemText) {
    // Without a tab indexOf gives -1, and left(-1) is the whole string.
    QString text = itemText.left(itemText.indexOf(QLatin1Char('\t')));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += c; // "&&" is an ampersand
            ++i;
            continue;
        }
        // "(&N)", the access key in brackets after the words, goes whole.
        if (!out.isEmpty() && out.back() == QLatin1Char('(') && i + 2 < text.size() &&
            text[i + 2] == QLatin1Char(')')) {
            // With "Open(&O)..." the ampersand is met when out is "Open(": the bracket is taken
            // back, i skips "O" and ")", and the result is "Open...". Any other single ampersand
            // is just dropped, so "Save &As" becomes "Save As".
            out.chop(1);
            i += 2;
        }
    }
    // Trimming removes the space left when "File (&F)" loses its bracket.
    return out.trimmed();
}

QString AccessibleMenuItemShortcut(const QString& itemText) {
    const qsizetype tab = itemText.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : itemText.mid(tab + 1).trimmed();
}

// The static's initialiser runs once, so repeated calls register one factory. Qt caches the
// interface of an object it has already queried, which is why this has to come before menus are
// looked at.
void InstallMenuItemAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}
