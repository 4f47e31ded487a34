/*
 * Turns the frame's menu resource and its command catalogue into categories of command ids, and
 * implements the widgets that show, drag and name them. CommandCategories() walks the menus;
 * labels, prompts and images are read from the catalogue at the time of each call. The command
 * list keeps an id in the user data of its item, and reads it back for the current command and for
 * the drag data. The key field works apart from these: it turns a key press into flags and a key
 * code, stores them, and reports through onChanged.
 */
#include "platform/qt/workspace/customize_common.h"
#include "platform/core/framework_texts.h"

#include "platform/core/command_ids.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/workspace/drag.h"
#include "platform/qt/workspace/workspace.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both ends of the recent-file range count as placeholders. The test for id != 0 keeps 0 from
// matching if the frame's entry id is itself 0.
bool IsPlaceholder(const QtWorkspace& ws, UINT id) {
    return (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) ||
           (id != 0 && id == ws.Frame().ToolbarsMenuEntryId());
}

// Flattens a menu depth first, in menu order. The recursion shares one out vector, so a command
// repeated in a submenu is dropped at its second sight: items 10, popup {20, 10}, 30 give 10, 20,
// 30. The same command may still appear under another top-level menu, which starts with a vector
// of its own.
void CollectCommands(const QtWorkspace& ws, const std::vector<MenuItem>& items,
                     std::vector<UINT>& out) {
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            CollectCommands(ws, item.children, out);
        } else if (!item.separator && item.id != 0 && !IsPlaceholder(ws, item.id) &&
                   std::find(out.begin(), out.end(), item.id) == out.end()) {
            out.push_back(item.id);
        }
    }
}

} // namespace

// The result has at least one entry, since the list of all commands is added even when it is
// empty; callers take front() and back() without a check.
std::vector<CommandCategory> CommandCategories(const QtWorkspace& ws) {
    std::vector<CommandCategory> categories;
    const IResourceTable* resources = AfxGetResources();
    const MenuResource* menu = resources ? resources->FindMenu(ws.Frame().ResourceId()) : nullptr;
    if (menu)
        for (const MenuItem& item : menu->items) {
            // A plain command directly on the menu bar makes no category; it can still be found in
            // the final list.
            if (!item.IsPopup()) continue;
            CommandCategory category{FromUtf8(QtPlainMenuText(item.text)), {}};
            CollectCommands(ws, item.children, category.commands);
            // A menu left with nothing after filtering, such as one holding just recent files,
            // gets no category.
            if (!category.commands.empty()) categories.push_back(std::move(category));
        }
    CommandCategory all{FromUtf8(texts::kAllCommands), {}};
    // These come from the workspace definition and not from the menus walked above, so commands
    // that sit on no menu are listed too.
    for (UINT id : ws.Definition().commands)
        if (!IsPlaceholder(ws, id) && !CommandLabel(ws, id).isEmpty()) all.commands.push_back(id);
    // Equal labels are ordered by id, which makes the order repeatable: of two commands with the
    // same name and ids 200 and 100, 100 comes first.
    std::sort(all.commands.begin(), all.commands.end(), [&](UINT a, UINT b) {
        const int order = CommandLabel(ws, a).localeAwareCompare(CommandLabel(ws, b));
        return order != 0 ? order < 0 : a < b;
    });
    // This must stay the last entry, because the menu page takes back() as the list of all
    // commands.
    categories.push_back(std::move(all));
    return categories;
}

QString CommandLabel(const QtWorkspace& ws, UINT command) {
    return ws.Frame().Commands().Label(command);
}

QString CommandPrompt(const QtWorkspace& ws, UINT command) {
    return ws.Frame().Commands().Prompt(command);
}

QIcon CommandIcon(const QtWorkspace& ws, UINT command) {
    QImage image = ws.Frame().Commands().Image(command);
    if (image.isNull()) {
        // An empty picture keeps the names of commands without one in line with the others.
        image = QImage(16, 15, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so without the fill the blank icon would show noise.
        image.fill(Qt::transparent);
    }
    return QIcon(QPixmap::fromImage(image));
}

// ---- the command list ---------------------------------------------------------------------

QtCommandList::QtCommandList(const QtWorkspace& ws, QWidget* parent)
    : QListWidget(parent), m_ws(ws) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // With a copy the command stays in the list after the drop; a completed move would make the
    // view remove the dragged row.
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 15));
}

// Replaces the whole list and makes the first command current; an empty vector leaves no current
// item.
void QtCommandList::SetCommands(const std::vector<UINT>& commands) {
    clear();
    for (UINT id : commands) {
        auto* item = new QListWidgetItem(CommandIcon(m_ws, id), CommandLabel(m_ws, id), this);
        item->setData(Qt::UserRole, id);
        item->setToolTip(CommandPrompt(m_ws, id));
    }
    // Selected last, when the items carry their ids: slots on currentItemChanged read the id
    // through CurrentCommand() at once.
    if (count() > 0) setCurrentRow(0);
}

// Returns 0 when nothing is current, so callers treat 0 as no command.
UINT QtCommandList::CurrentCommand() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

// Single selection means that one item at most is dragged, so the front one is enough. With a null
// result the view starts no drag.
QMimeData* QtCommandList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    return QtToolbarCustomizer::CommandMimeData(items.front()->data(Qt::UserRole).toUInt());
}

// ---- the name dialog ----------------------------------------------------------------------

std::optional<std::string> AskToolbarName(QWidget* parent, const QString& caption,
                                          const QString& initial) {
    // The dialog lives on the stack and its child widgets are destroyed with it, after exec() has
    // returned and the text has been read.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("toolbarNameDialog"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(FromUtf8(texts::kToolbarName), &dialog);
    auto* edit = new QLineEdit(initial, &dialog);
    edit->setObjectName(QStringLiteral("toolbarName"));
    edit->setMaxLength(60);
    // The initial name is selected, so typing replaces it.
    edit->selectAll();
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(FromUtf8(texts::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(FromUtf8(texts::kCancel), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // The text was set before textChanged was connected, so the button's starting state has to be
    // worked out here.
    ok->setEnabled(!initial.trimmed().isEmpty());
    QObject::connect(edit, &QLineEdit::textChanged, ok,
                     [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.resize(280, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Outer blanks are cut here, not while typing: "  Main " is returned as "Main".
    const QString name = edit->text().trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

// ---- the key field ------------------------------------------------------------------------

QtKeyCaptureEdit::QtKeyCaptureEdit(const QtWorkspace& ws, QWidget* parent)
    : QLineEdit(parent), m_ws(ws) {
    // Read-only keeps typed characters out of the text, which SetKey() fills with the name of the
    // key instead.
    setReadOnly(true);
    setPlaceholderText(FromUtf8(texts::kPressShortcutHere));
}

// The fields are stored before onChanged runs, so the callback can read the new key through
// HasKey(), Flags() and Key(). It is called even if the same key is set again.
void QtKeyCaptureEdit::SetKey(BYTE flags, UINT key) {
    m_hasKey = true;
    m_flags = flags;
    m_key = key;
    setText(QtKeyText(flags, key));
    if (onChanged) onChanged();
}

// Flags and key go back to 0, but m_hasKey is what tells that the field is empty. The callback
// runs here as well.
void QtKeyCaptureEdit::ClearKey() {
    m_hasKey = false;
    m_flags = 0;
    m_key = 0;
    clear();
    if (onChanged) onChanged();
}

bool QtKeyCaptureEdit::event(QEvent* event) {
    // The program's keys would run their commands: here they are only being named.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the press to this field as an ordinary key
        // event, which then reaches keyPressEvent().
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void QtKeyCaptureEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Tab and Shift+Tab still move between the fields.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && event->modifiers() == Qt::NoModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    BYTE flags = 0;
    UINT vk = 0;
    // On failure the key captured earlier stays, so pressing Ctrl alone does not wipe the field.
    if (!QtVirtualKeyOf(event->keyCombination(), flags, vk)) {
        event->accept();
        return; // a modifier alone, or a key no accelerator can name
    }
    SetKey(flags, vk);
    // An accepted press goes no further; an Escape passed on to the dialog would close it.
    event->accept();
}
