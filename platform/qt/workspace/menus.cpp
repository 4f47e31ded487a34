/*
 * Shortens the menu bar's menus to the basic and used commands and brings the rest back on
 * request. Each time a menu is about to show, Personalise decides which items show, tidies the
 * separators and adds or drops the handle at the foot. The handle and the watcher both end in
 * Expand, which sets one flag shared by all the menus and runs Personalise again on the open one;
 * the flag falls once no menu is visible. Shortcut texts and shadows are set apart from this, when
 * the workspace calls for them.
 */
#include "platform/qt/workspace/menus.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include "platform/core/command_ids.h"
#include "platform/qt/bars/command_catalogue.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/bars/menu_bar.h"
#include "platform/qt/workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <QWidgetAction>

#include <functional>
#include <memory>

namespace {

// Items the menus make as they open; the menu bar takes them out again the next time.
constexpr const char* kGeneratedProperty = "tolvanGenerated";
constexpr const char* kHandleProperty = "tolvanExpandHandle";
constexpr const char* kResourceTextProperty = "tolvanResourceText";

bool IsHandle(const QAction* action) {
    return action->property(kHandleProperty).toBool();
}

} // namespace

// The expand handle: a double chevron across the menu's foot.
class QtMenuPersonaliser::Handle : public QWidget {
  public:
    Handle(QtMenuPersonaliser& owner, QMenu& menu) : QWidget(&menu), m_owner(owner), m_menu(&menu) {
        setObjectName(QStringLiteral("expandHandle"));
        setMouseTracking(true);
        setMinimumHeight(14);
        setToolTip(FromUtf8(texts::kExpandMenu));
        m_timer.setSingleShot(true);
        m_timer.setInterval(kHandleDelayMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ExpandMenu(); });
    }
    QSize sizeHint() const override { return {32, 14}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) p.fillRect(rect(), palette().color(QPalette::Highlight).lighter(170));
        QPen pen(palette().color(QPalette::WindowText), 1.4);
        p.setPen(pen);
        // In a handle of 32 x 14 the centre is (16, 7): the first chevron runs from y 3 down to
        // its tip at 6, the second from 7 to 10.
        const QPointF c = QRectF(rect()).center();
        for (const qreal dy : {-2.5, 1.5}) {
            QPainterPath chevron;
            chevron.moveTo(c.x() - 4, c.y() + dy - 1.5);
            chevron.lineTo(c.x(), c.y() + dy + 1.5);
            chevron.lineTo(c.x() + 4, c.y() + dy - 1.5);
            p.drawPath(chevron);
        }
    }
    // Entering starts the wait and leaving stops it, so a pointer that only passes over the handle
    // does not expand the menu.
    void enterEvent(QEnterEvent*) override {
        m_timer.start();
        update();
    }
    void leaveEvent(QEvent*) override {
        m_timer.stop();
        update();
    }
    void mousePressEvent(QMouseEvent*) override { ExpandMenu(); }
    // Left empty on purpose: the default handler would ignore the release and pass it on to the
    // menu below.
    void mouseReleaseEvent(QMouseEvent*) override {}

  private:
    void ExpandMenu() {
        // A click may come while the wait is still running; stopping it keeps the menu from being
        // expanded a second time.
        m_timer.stop();
        if (m_menu) m_owner.Expand(*m_menu);
    }
    QtMenuPersonaliser& m_owner;
    QPointer<QMenu> m_menu;
    QTimer m_timer;
};

// Watches the menus: a rest of the pointer in a shortened menu, Ctrl+Down, and the end of a
// menu-bar session (no menu of the bar open any more).
class QtMenuPersonaliser::Watcher : public QObject {
  public:
    Watcher(QtMenuPersonaliser& owner, QObject* parent) : QObject(parent), m_owner(owner) {
        m_rest.setSingleShot(true);
        m_rest.setInterval(kMenuDelayMs);
        QObject::connect(&m_rest, &QTimer::timeout, this, [this] {
            // The menu may have closed or been destroyed during the wait.
            if (m_resting && m_resting->isVisible()) m_owner.Expand(*m_resting);
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu) return false;
        switch (event->type()) {
        case QEvent::Enter:
            // The wait counts from the pointer's entry; moving about inside the same menu does not
            // start it again.
            if (HasHandle(*menu) && m_resting != menu) {
                m_resting = menu;
                m_rest.start();
            }
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            // Only the menu being timed stops the wait. A leave or hide of another menu does not
            // touch it.
            if (m_resting == menu) {
                m_rest.stop();
                m_resting = nullptr;
            }
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool handleActive = menu->activeAction() && IsHandle(menu->activeAction());
            // Return, Enter and Space count only while the handle is the active item, Ctrl+Down
            // anywhere in a shortened menu. Returning true keeps the key from the menu itself.
            if (HasHandle(*menu) &&
                ((key->key() == Qt::Key_Down && (key->modifiers() & Qt::ControlModifier)) ||
                 (handleActive && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                   key->key() == Qt::Key_Space)))) {
                m_owner.Expand(*menu);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
    // Personalise hides a handle at once but deletes it later, so only a visible one means that
    // the menu is shortened.
    static bool HasHandle(const QMenu& menu) {
        for (const QAction* action : menu.actions())
            if (IsHandle(action) && action->isVisible()) return true;
        return false;
    }

  private:
    QtMenuPersonaliser& m_owner;
    QPointer<QMenu> m_resting;
    QTimer m_rest;
};

QtMenuPersonaliser::QtMenuPersonaliser(QtWorkspace& workspace, CMFCMenuBar& menuBar)
    : m_ws(workspace), m_bar(menuBar.MenuBar()) {
    // Without a menu bar widget the list of menus stays empty and the watcher null, and the other
    // methods loop over nothing.
    if (!menuBar.MenuBar()) return;
    m_watcher = new Watcher(*this, menuBar.MenuBar());
    for (QMenu* menu : menuBar.Menus())
        Collect(menu);
    for (QMenu* menu : m_menus) {
        // Connected after the bar's own handler, so this runs once the items are up to date.
        QObject::connect(menu, &QMenu::aboutToShow, m_watcher,
                         [this, menu] { Personalise(*menu); });
        QObject::connect(menu, &QMenu::aboutToHide, m_watcher, [this] {
            // The menu is still visible while it announces that it will hide, so the check waits
            // until control is back in the event loop.
            QTimer::singleShot(0, m_watcher, [this] { CheckSessionEnd(); });
        });
        menu->installEventFilter(m_watcher);
    }
}

QtMenuPersonaliser::~QtMenuPersonaliser() {
    // The watcher goes with the menu bar if that goes first.
    if (m_bar) delete m_watcher;
}

void QtMenuPersonaliser::Collect(QMenu* menu) {
    if (!menu) return;
    // A menu goes in before its submenus, and only those present at this moment are taken.
    m_menus.push_back(menu);
    for (QAction* action : menu->actions())
        if (action->menu()) Collect(action->menu());
}

void QtMenuPersonaliser::CheckSessionEnd() {
    for (const QMenu* menu : m_menus)
        if (menu->isVisible()) return;
    m_expanded = false;
}

void QtMenuPersonaliser::Expand(QMenu& menu) {
    // Set before Personalise, which reads it. Menus opened later in the session find it set and
    // come up whole.
    m_expanded = true;
    Personalise(menu);
}

void QtMenuPersonaliser::Personalise(QMenu& menu) {
    const workspace::Workspace& ws = m_ws.Model();
    const bool collapsed = ws.Options().personalisedMenus && !m_expanded;
    const UINT barList = m_ws.Frame().ToolbarsMenuEntryId();

    // Whether an item shows while the menu is shortened; submenus show when anything in them
    // does.
    std::function<bool(const QAction*)> shows = [&](const QAction* action) -> bool {
        // Neither makes a submenu worth showing: one whose other items are all hidden is hidden
        // too.
        if (action->isSeparator() || IsHandle(action)) return false;
        if (action->property(kGeneratedProperty).toBool()) return true;
        if (const QMenu* sub = action->menu()) {
            for (const QAction* child : sub->actions())
                if (shows(child)) return true;
            return false;
        }
        const UINT id = action->data().toUInt();
        // An item without a command id has no usage to go by, so it stays.
        if (id == 0 || id == barList) return true;
        return ws.Usage().ShowsCollapsed(id);
    };

    bool anyHidden = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || IsHandle(action) ||
            action->property(kGeneratedProperty).toBool())
            continue;
        const UINT id = action->data().toUInt();
        // The bar's own placeholders (the recent files, the bar list) are shown or hidden as
        // the menu bar decided a moment ago.
        if (!action->menu() && (id == ID_FILE_MRU_FILE1 || (barList != 0 && id == barList)))
            continue;
        // Expanding passes here too: with nothing collapsed, every item reached is made visible
        // again and anyHidden stays false, which removes the handle below.
        const bool visible = !collapsed || shows(action);
        action->setVisible(visible);
        anyHidden = anyHidden || !visible;
    }

    // Separators between shown items only.
    QAction* pending = nullptr;
    // A separator waits in `pending` until a shown item follows it. In "sep A sep sep B sep" the
    // first has no item before it, the second is shown when B comes, the third finds one waiting
    // already, and the last never meets an item: one line remains, between A and B.
    bool itemBefore = false;
    for (QAction* action : menu.actions()) {
        if (IsHandle(action)) continue;
        if (action->isSeparator()) {
            action->setVisible(false);
            if (itemBefore && !pending) pending = action;
            continue;
        }
        if (!action->isVisible()) continue;
        if (pending) pending->setVisible(true);
        pending = nullptr;
        itemBefore = true;
    }

    QAction* handle = nullptr;
    for (QAction* action : menu.actions())
        if (IsHandle(action)) handle = action;
    if (anyHidden && !handle) {
        auto* widgetAction = new QWidgetAction(&menu);
        widgetAction->setProperty(kGeneratedProperty, true);
        widgetAction->setProperty(kHandleProperty, true);
        // The action takes ownership of the widget, and the menu owns the action.
        widgetAction->setDefaultWidget(new Handle(*this, menu));
        menu.addAction(widgetAction);
    } else if (!anyHidden && handle) {
        // Deleted later, not here: this can run inside the handle's own mouse press or timer.
        handle->setVisible(false);
        handle->deleteLater();
    }
}

void QtMenuPersonaliser::UpdateShortcutTexts() {
    const QtCommandCatalogue& commands = m_ws.Frame().Commands();
    for (QMenu* menu : m_menus) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu() ||
                action->property(kGeneratedProperty).toBool())
                continue;
            const UINT id = action->data().toUInt();
            if (id == 0) continue;
            // The first pass keeps the resource's text on the action. Later passes start from it,
            // not from a text already rewritten, so the original can come back when the keys do.
            QVariant original = action->property(kResourceTextProperty);
            if (!original.isValid()) {
                original = action->text();
                action->setProperty(kResourceTextProperty, original);
            }
            const QString text = commands.MenuText(id, original.toString());
            if (action->text() != text) action->setText(text);
        }
    }
}

void QtMenuPersonaliser::SetShadows(bool on) {
    // The flag means "no shadow", so it is wrong exactly when it equals `on`. Visible menus are
    // passed over, because changing a window flag hides the widget.
    for (QMenu* menu : m_menus)
        if (menu->testAttribute(Qt::WA_WState_Visible) == false &&
            menu->windowFlags().testFlag(Qt::NoDropShadowWindowHint) == on)
            menu->setWindowFlag(Qt::NoDropShadowWindowHint, !on);
}
