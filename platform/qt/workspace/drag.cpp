/*
 * Filters the application's events so that toolbar buttons can be dragged to another place,
 * copied, removed or edited from a context menu. A press on a button is remembered in m_press, and
 * a long enough move turns it into a QDrag whose data names the bar, the index and the command.
 * Drag events over a bar place an indicator line, and the drop becomes a change of the workspace
 * model. Drag and drop changes are posted with zero-length timers, since they may remake the
 * buttons whose events are still being handled; the posted steps carry IDs and look the bars up
 * again.
 */
#include "platform/qt/workspace/drag.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include "platform/core/command_ids.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/bars/toolbar_images.h"
#include "platform/qt/workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sstream>

namespace {

// Gives a null rectangle for a button that has no action or is hidden; the callers skip such
// buttons by testing isNull.
QRect ActionRect(const CMFCToolBar& bar, int index) {
    QAction* action = bar.GetButtonAction(index);
    return action && action->isVisible() ? bar.DockingBar()->actionGeometry(action) : QRect();
}

bool Horizontal(const CMFCToolBar& bar) {
    return bar.DockingBar()->orientation() == Qt::Horizontal;
}

} // namespace

// Filtering at the application sees the events of every toolbar and button, so buttons that are
// remade later need no filter of their own.
QtToolbarCustomizer::QtToolbarCustomizer(QtWorkspace& workspace) : m_ws(workspace) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

// The indicator is a child of some toolbar, not of this object, so it would stay on that bar if it
// were not deleted here.
QtToolbarCustomizer::~QtToolbarCustomizer() {
    delete m_indicator.data();
}

// Drops a press that has not yet become a drag, so that one begun under the old mode cannot start
// a drag under the new one.
void QtToolbarCustomizer::CustomizeModeChanged() {
    m_press.reset();
    HideIndicator();
}

// The command travels as decimal text, which Drop reads back with toUInt.
QMimeData* QtToolbarCustomizer::CommandMimeData(UINT command) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kCommandMime), QByteArray::number(command));
    return mime;
}

// Three decimal numbers separated by spaces, in the order bar, index, command: bar 500, index 3
// and command 120 become "500 3 120". Drop extracts them in the same order, so the two must change
// together.
QMimeData* QtToolbarCustomizer::ButtonMimeData(UINT bar, std::size_t index, UINT command) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kButtonMime), QByteArray::number(bar) + ' ' +
                                                        QByteArray::number(quint64(index)) + ' ' +
                                                        QByteArray::number(command));
    return mime;
}

CMFCToolBar* QtToolbarCustomizer::BarOf(QObject* watched) const {
    auto* widget = qobject_cast<QToolBar*>(watched);
    if (!widget) return nullptr;
    for (CMFCToolBar* bar : m_ws.Toolbars())
        if (bar->DockingBar() == widget) return bar;
    return nullptr;
}

// Finds the button's index by asking the bar which widget shows each action. A tool button that
// stands for none of the bar's actions, such as the extension button Qt adds when space runs out,
// gives no hit and keeps its normal behaviour.
std::optional<QtToolbarCustomizer::Hit> QtToolbarCustomizer::ButtonOf(QObject* watched) const {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button) return std::nullopt;
    CMFCToolBar* bar = BarOf(button->parent());
    if (!bar) return std::nullopt;
    for (int i = 0; i < bar->GetCount(); ++i)
        if (QAction* action = bar->GetButtonAction(i);
            action && bar->DockingBar()->widgetForAction(action) == button)
            return Hit{bar, static_cast<std::size_t>(i), button};
    return std::nullopt;
}

// Returns the index to insert before, choosing the first visible button whose centre lies beyond
// the point. With two horizontal buttons spanning x 0 to 23 and 24 to 47, the centres are 11 and
// 35: x = 10 gives 0, x = 20 gives 1 and x = 40 gives 2, the count, which means after the last.
// Hidden buttons are passed over but keep their numbers.
std::size_t QtToolbarCustomizer::DropIndex(const CMFCToolBar& bar, QPoint at) {
    const bool horizontal = Horizontal(bar);
    for (int i = 0; i < bar.GetCount(); ++i) {
        const QRect r = ActionRect(bar, i);
        if (r.isNull()) continue;
        if ((horizontal ? at.x() < r.center().x() : at.y() < r.center().y()))
            return static_cast<std::size_t>(i);
    }
    return static_cast<std::size_t>(bar.GetCount());
}

bool QtToolbarCustomizer::Dragging(const QMimeData* mime) const {
    return mime && (mime->hasFormat(QString::fromLatin1(kButtonMime)) ||
                    mime->hasFormat(QString::fromLatin1(kCommandMime)));
}

// Returning true keeps the event from the widget it was meant for; false lets it go on as usual.
bool QtToolbarCustomizer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // Outside customize mode a button can still be dragged with Alt held, provided
        // m_bAltCustomization is on.
        const bool alt = (mouse->modifiers() & Qt::AltModifier) && CMFCToolBar::m_bAltCustomization;
        if (!alt && !m_ws.IsCustomizeMode()) return false;
        const auto hit = ButtonOf(watched);
        if (!hit) return false;
        m_press = Press{hit->button, mouse->globalPosition().toPoint(),
                        (mouse->modifiers() & Qt::ControlModifier) != 0};
        // The button has not seen the press, so the matching release is to be kept from it as
        // well.
        m_eatRelease = true;
        return true; // the button is being moved, not pressed
    }
    case QEvent::MouseMove: {
        // The remembered button can be destroyed between the press and this move, so its pointer
        // is tested before it is compared.
        if (!m_press || !m_press->button || watched != m_press->button.data()) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The left button is up although no release arrived here, so the remembered press is out
        // of date.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_press.reset();
            return false;
        }
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 across
        // and 3 down makes 9 and is swallowed, while 6 and 4 start the drag.
        if ((mouse->globalPosition().toPoint() - m_press->at).manhattanLength() <
            QApplication::startDragDistance())
            return true;
        // The index is looked up afresh, because the bar's contents may have changed since the
        // press.
        const auto hit = ButtonOf(watched);
        const bool copy = m_press->copy || (mouse->modifiers() & Qt::ControlModifier);
        // Cleared before StartDrag, whose exec runs an event loop of its own and so brings further
        // events through this filter. The copy flag has to be read before this.
        m_press.reset();
        if (hit) StartDrag(*hit, copy);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_eatRelease && qobject_cast<QToolButton*>(watched)) {
            m_eatRelease = false;
            m_press.reset();
            return true;
        }
        return false;
    case QEvent::ContextMenu: {
        if (!m_ws.IsCustomizeMode()) return false;
        const auto hit = ButtonOf(watched);
        if (!hit) return false;
        ShowButtonMenu(*hit, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        CMFCToolBar* bar = BarOf(watched);
        if (!bar || !Dragging(drag->mimeData())) return false;
        const bool copy = drag->modifiers() & Qt::ControlModifier;
        // A dragged command has no source button to take away, so it counts as a copy whatever
        // keys are held. The action is set before accept, which keeps it; acceptProposedAction
        // would put the proposed one back.
        drag->setDropAction(copy || drag->mimeData()->hasFormat(QString::fromLatin1(kCommandMime))
                                ? Qt::CopyAction
                                : Qt::MoveAction);
        drag->accept();
        // The drop below computes its index with the same function, so the line marks the place
        // where the button will land.
        ShowIndicator(*bar, DropIndex(*bar, drag->position().toPoint()));
        return true;
    }
    case QEvent::DragLeave:
        if (BarOf(watched)) HideIndicator();
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        CMFCToolBar* bar = BarOf(watched);
        if (!bar || !Dragging(drop->mimeData())) return false;
        HideIndicator();
        const bool copy = drop->modifiers() & Qt::ControlModifier;
        Drop(*bar, DropIndex(*bar, drop->position().toPoint()), *drop->mimeData(), copy);
        // This action is what exec returns in StartDrag. Anything other than IgnoreAction tells it
        // that a bar took the button and that it must not remove it.
        drop->setDropAction(copy || drop->mimeData()->hasFormat(QString::fromLatin1(kCommandMime))
                                ? Qt::CopyAction
                                : Qt::MoveAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

void QtToolbarCustomizer::StartDrag(const Hit& hit, bool copy) {
    // The bar, index and command are copied out first, because the drop may remake the bar's
    // buttons before exec returns.
    const UINT barId = hit.bar->GetDlgCtrlID();
    const std::size_t index = hit.index;
    const UINT command = hit.bar->GetItemID(static_cast<int>(index));
    // The drag belongs to the bar, not the button: the button may be remade by the drop.
    auto* drag = new QDrag(hit.bar->DockingBar());
    drag->setMimeData(ButtonMimeData(barId, index, command));
    drag->setPixmap(hit.button->grab());
    // Held by its corner, so that the line showing where it lands stays in sight.
    drag->setHotSpot(QPoint(-6, -6));
    // Blocks until the drag is over. Ctrl at the start makes copying the default action, and the
    // target bar may still settle on the other one.
    const Qt::DropAction done =
        drag->exec(Qt::MoveAction | Qt::CopyAction, copy ? Qt::CopyAction : Qt::MoveAction);
    if (done == Qt::IgnoreAction && !copy) {
        // Dropped where no toolbar is: the button leaves its bar.
        QTimer::singleShot(0, this, [this, barId, index, command] {
            // By the time the timer fires the bar may be gone or its buttons shifted; the removal
            // goes ahead only if the same command still stands at the same index.
            if (CMFCToolBar* bar = m_ws.ToolbarById(barId);
                bar && bar->GetItemID(static_cast<int>(index)) == command)
                m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                    return model.Toolbars().RemoveButton(barId, index);
                });
        });
    }
}

// Reads the payload at once, while the event still owns it, and posts the change with its values
// copied. The index is a position between buttons as DropIndex gives it.
void QtToolbarCustomizer::Drop(CMFCToolBar& target, std::size_t index, const QMimeData& mime,
                               bool copy) {
    const UINT targetId = target.GetDlgCtrlID();
    if (mime.hasFormat(QString::fromLatin1(kCommandMime))) {
        bool ok = false;
        const UINT command = mime.data(QString::fromLatin1(kCommandMime)).toUInt(&ok);
        if (!ok) return;
        // After the drop has been answered: the drop may remake the bar's buttons.
        QTimer::singleShot(0, this, [this, targetId, index, command] {
            m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                return model.Toolbars().InsertButton(targetId, index, command);
            });
        });
        return;
    }
    std::istringstream fields(mime.data(QString::fromLatin1(kButtonMime)).toStdString());
    UINT fromBar = 0;
    std::size_t from = 0;
    UINT command = 0;
    // A payload that does not hold three numbers leads to no change.
    if (!(fields >> fromBar >> from >> command)) return;
    // The event and its data are gone when this runs, so everything is captured by value; with
    // this object as the timer's context, the step is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this, fromBar, from, command, targetId, index, copy] {
        CMFCToolBar* source = m_ws.ToolbarById(fromBar);
        // If the source bar has gone or another command now stands at the old index, the button is
        // inserted as a copy, so that a wrong one is not moved. In a move within one bar, the
        // index still counts the dragged button: taking the first of three past the end passes 3.
        if (copy || !source || source->GetItemID(static_cast<int>(from)) != command)
            m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                return model.Toolbars().InsertButton(targetId, index, command);
            });
        else
            m_ws.MoveButton(fromBar, from, targetId, index);
    });
}

void QtToolbarCustomizer::ShowIndicator(CMFCToolBar& bar, std::size_t index) {
    QToolBar* widget = bar.DockingBar();
    // One line is reused while the drag stays over the same bar. A new one is made for another
    // bar, or when the old one was destroyed together with its bar.
    if (!m_indicator || m_indicator->parent() != widget) {
        delete m_indicator.data();
        m_indicator = new QFrame(widget);
        m_indicator->setObjectName(QStringLiteral("dropIndicator"));
        // Lets the mouse through to the bar and buttons beneath, so the line does not get in the
        // way of the drag it illustrates.
        m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_indicator->setAutoFillBackground(true);
        QPalette palette = m_indicator->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
        m_indicator->setPalette(palette);
    }
    const bool horizontal = Horizontal(bar);
    // The edge of the button the drop goes before, or the far edge of the last one.
    QRect edge;
    // Starts at the drop index and goes on to the first visible button, as the one at the index
    // may be hidden. For a horizontal button at left 24, top 2 and height 22 the line is QRect(23,
    // 2, 2, 22), straddling its left edge.
    for (int i = static_cast<int>(index); i < bar.GetCount() && edge.isNull(); ++i)
        if (const QRect r = ActionRect(bar, i); !r.isNull())
            edge = horizontal ? QRect(r.left() - 1, r.top(), 2, r.height())
                              : QRect(r.left(), r.top() - 1, r.width(), 2);
    // No visible button follows, so the line goes behind the last visible one. QRect::right() is
    // left + width - 1: a button at 24 that is 24 wide ends at 47, and the line starts at 48.
    for (int i = bar.GetCount() - 1; i >= 0 && edge.isNull(); --i)
        if (const QRect r = ActionRect(bar, i); !r.isNull())
            edge = horizontal ? QRect(r.right() + 1, r.top(), 2, r.height())
                              : QRect(r.left(), r.bottom() + 1, r.width(), 2);
    // A bar without visible buttons gets a line near its start, inset by 2 at both ends: in a
    // horizontal bar 30 high it is QRect(4, 2, 2, 26).
    if (edge.isNull())
        edge =
            horizontal ? QRect(4, 2, 2, widget->height() - 4) : QRect(2, 4, widget->width() - 4, 2);
    m_indicator->setGeometry(edge);
    m_indicator->raise();
    m_indicator->show();
}

void QtToolbarCustomizer::HideIndicator() {
    if (m_indicator) m_indicator->hide();
}

// Builds the menu, runs it modally and applies the one choice made. The changes are made directly
// and not posted, as the menu has closed by then.
void QtToolbarCustomizer::ShowButtonMenu(const Hit& hit, QPoint global) {
    const UINT barId = hit.bar->GetDlgCtrlID();
    const int index = static_cast<int>(hit.index);
    const UINT command = hit.bar->GetItemID(index);
    QMenu menu;
    menu.setObjectName(QStringLiteral("buttonMenu"));
    QAction* remove = menu.addAction(FromUtf8(texts::kDeleteD));
    QAction* group = menu.addAction(FromUtf8(texts::kBeginGroup));
    group->setCheckable(true);
    // A group is not stored as such: a button begins one when a separator stands directly before
    // it. The first button has nothing before it, so the entry is off for index 0.
    group->setChecked(index > 0 && hit.bar->GetItemID(index - 1) == ID_SEPARATOR);
    group->setEnabled(index > 0);
    // Pairs each image entry with its number, where -1 stands for the command's default image, so
    // that the chosen action can be turned back into an image below.
    std::vector<std::pair<QAction*, int>> images;
    if (const CMFCToolBarImages* user = CMFCToolBar::m_pUserImages; user && user->IsValid()) {
        QMenu* sub = menu.addMenu(FromUtf8(texts::kButtonImage));
        QAction* own = sub->addAction(FromUtf8(texts::kDefaultImage));
        own->setCheckable(true);
        own->setChecked(m_ws.Frame().Commands().UserImage(command) < 0);
        images.emplace_back(own, -1);
        sub->addSeparator();
        for (int i = 0; i < user->GetCount(); ++i) {
            QAction* entry = sub->addAction(QIcon(QPixmap::fromImage(user->GetImage(i))),
                                            FromUtf8(texts::kUserImage).arg(i + 1));
            entry->setCheckable(true);
            entry->setChecked(m_ws.Frame().Commands().UserImage(command) == i);
            images.emplace_back(entry, i);
        }
    }
    // An entry triggered without the menu's own activation (by its key, say) counts too.
    QAction* triggered = nullptr;
    for (QMenu* m : menu.findChildren<QMenu*>())
        QObject::connect(m, &QMenu::triggered, &menu, [&triggered](QAction* a) { triggered = a; });
    QObject::connect(&menu, &QMenu::triggered, &menu, [&triggered](QAction* a) { triggered = a; });
    QAction* chosen = menu.exec(global);
    // exec returns null when the menu closes without a choice of its own; an action caught by the
    // connections above then takes its place.
    if (!chosen) chosen = triggered;
    if (!chosen) return;
    if (chosen == remove) {
        m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
            return model.Toolbars().RemoveButton(barId, hit.index);
        });
    } else if (chosen == group) {
        // The check state has already flipped when the choice arrives, so checked means that a
        // group is wanted. For a button at index 3 the separator is inserted at 3 and the button
        // moves to 4.
        if (group->isChecked())
            m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                return model.Toolbars().InsertButton(barId, hit.index, ID_SEPARATOR);
            });
        else
            m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                // The separator is the item just before the button. The entry is enabled only for
                // an index above 0, so the unsigned subtraction does not wrap.
                return model.Toolbars().RemoveButton(barId, hit.index - 1);
            });
    } else {
        // The image is set for the command, not for this one place on the bar.
        for (const auto& [action, image] : images)
            if (action == chosen) m_ws.SetUserImage(command, image);
    }
}
