// 键盘: the keys of every command; a key pressed in the field is assigned to the chosen command
// (taken from whichever command held it), a key of the command removed, all keys reset.
#include "platform/core/services.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/workspace/customize_common.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A category fills the command list, and the current command decides the keys, the prompt and the
// buttons, all through Refresh(). The button handlers change the model through m_ws.Change() and
// do not redraw the key list themselves; that is left to the workspace listener, which calls
// Refresh() as well.
class KeyboardPage : public QWidget {
  public:
    KeyboardPage(QtWorkspace& ws, QWidget* parent) : QWidget(parent), m_ws(ws) {
        setObjectName(QStringLiteral("keyboardPage"));
        auto* layout = new QVBoxLayout(this);
        auto* columns = new QHBoxLayout;
        layout->addLayout(columns, 1);

        auto* left = new QVBoxLayout;
        auto* categoryLabel = new QLabel(FromUtf8(texts::kCategoriesC), this);
        m_categories = new QComboBox(this);
        m_categories->setObjectName(QStringLiteral("keyCategories"));
        categoryLabel->setBuddy(m_categories);
        auto* commandsLabel = new QLabel(FromUtf8(texts::kCommandsD), this);
        m_commands = new QtCommandList(ws, this);
        m_commands->setObjectName(QStringLiteral("keyCommands"));
        // QtCommandList turns dragging on in its constructor; on this page commands are just
        // chosen.
        m_commands->setDragEnabled(false);
        commandsLabel->setBuddy(m_commands);
        left->addWidget(categoryLabel);
        left->addWidget(m_categories);
        left->addWidget(commandsLabel);
        left->addWidget(m_commands, 1);
        columns->addLayout(left, 1);

        auto* middle = new QVBoxLayout;
        auto* keysLabel = new QLabel(FromUtf8(texts::kCurrentKeys), this);
        m_keys = new QListWidget(this);
        m_keys->setObjectName(QStringLiteral("currentKeys"));
        keysLabel->setBuddy(m_keys);
        auto* newLabel = new QLabel(FromUtf8(texts::kPressNewShortcut), this);
        m_newKey = new QtKeyCaptureEdit(ws, this);
        m_newKey->setObjectName(QStringLiteral("newKey"));
        newLabel->setBuddy(m_newKey);
        m_holder = new QLabel(this);
        m_holder->setObjectName(QStringLiteral("keyHolder"));
        m_holder->setWordWrap(true);
        // Two lines are kept free, so the layout holds still while the text about the key's holder
        // comes and goes.
        m_holder->setMinimumHeight(m_holder->fontMetrics().height() * 2);
        m_holder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        middle->addWidget(keysLabel);
        middle->addWidget(m_keys, 1);
        middle->addWidget(newLabel);
        middle->addWidget(m_newKey);
        middle->addWidget(m_holder);
        columns->addLayout(middle, 1);

        auto* buttons = new QVBoxLayout;
        // A gap as high as the label above the key list puts the first button level with the top
        // of that list.
        buttons->addSpacing(keysLabel->sizeHint().height());
        m_assign = new QPushButton(FromUtf8(texts::kAssign), this);
        m_assign->setObjectName(QStringLiteral("assignKey"));
        m_remove = new QPushButton(FromUtf8(texts::kRemoveR), this);
        m_remove->setObjectName(QStringLiteral("removeKey"));
        m_resetAll = new QPushButton(FromUtf8(texts::kResetAll), this);
        m_resetAll->setObjectName(QStringLiteral("resetKeys"));
        buttons->addWidget(m_assign);
        buttons->addWidget(m_remove);
        buttons->addWidget(m_resetAll);
        buttons->addStretch();
        columns->addLayout(buttons);

        auto* box = new QGroupBox(FromUtf8(texts::kDescription), this);
        auto* boxLayout = new QVBoxLayout(box);
        m_description = new QLabel(box);
        m_description->setObjectName(QStringLiteral("keyDescription"));
        m_description->setWordWrap(true);
        boxLayout->addWidget(m_description);
        layout->addWidget(box);

        // Kept for the life of the page, because rows of the combo box index into it.
        m_categoryList = CommandCategories(ws);
        for (const CommandCategory& category : m_categoryList)
            m_categories->addItem(category.name);
        // The index is -1 when the box has no current entry, which the bounds check filters out
        // before the cast.
        QObject::connect(m_categories, &QComboBox::currentIndexChanged, this, [this](int row) {
            if (row >= 0 && row < static_cast<int>(m_categoryList.size()))
                m_commands->SetCommands(m_categoryList[static_cast<std::size_t>(row)].commands);
        });
        // SetCommands() makes a new item current, so a change of category comes through here too
        // and needs no Refresh() of its own.
        QObject::connect(m_commands, &QListWidget::currentItemChanged, this, [this] { Refresh(); });
        QObject::connect(m_keys, &QListWidget::currentRowChanged, this,
                         [this] { UpdateButtons(); });
        m_newKey->onChanged = [this] { UpdateHolder(); };
        QObject::connect(m_assign, &QPushButton::clicked, this, [this] { OnAssign(); });
        QObject::connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
        QObject::connect(m_resetAll, &QPushButton::clicked, this, [this] { OnResetAll(); });
        // The combo box chose its first entry while it was being filled, before the signal was
        // connected, so the first category has to be loaded by hand. CommandCategories() returns
        // at least one entry, so front() is valid.
        m_commands->SetCommands(m_categoryList.front().commands);
        m_listener = ws.AddListener([this] { Refresh(); });
        // Needed when the first category is empty: no item becomes current then, no signal comes,
        // and the buttons would keep their initial enabled state.
        Refresh();
    }
    // The listener calls Refresh() on this page and must not remain once its widgets are
    // destroyed.
    ~KeyboardPage() override { m_ws.RemoveListener(m_listener); }

  private:
    // Rebuilds what depends on the current command. Row i of m_keys shows m_strokes[i], and
    // OnRemove() relies on that, so the list and the vector are always replaced together here.
    void Refresh() {
        const UINT command = m_commands->CurrentCommand();
        m_keys->clear();
        // With no current command the model is not asked and the key list stays empty.
        m_strokes = command ? m_ws.Model().Keyboard().KeysFor(command)
                            : std::vector<workspace::KeyStroke>{};
        for (const workspace::KeyStroke& key : m_strokes)
            m_keys->addItem(QtKeyText(key.flags, key.key));
        // The first key becomes current, so the remove button can be used without a further click.
        if (m_keys->count() > 0) m_keys->setCurrentRow(0);
        m_description->setText(command ? CommandPrompt(m_ws, command) : QString());
        // This ends in UpdateButtons(), so the button states are worked out after the lists are
        // final.
        UpdateHolder();
    }

    // Three cases: no key captured gives no text, a key in use names the command that holds it,
    // and a free key says so. Runs after a change of the field and at the end of Refresh(), since
    // an edit of the model can change the holder while the field stays the same.
    void UpdateHolder() {
        if (!m_newKey->HasKey()) {
            m_holder->clear();
        } else if (const auto holder =
                       m_ws.Model().Keyboard().CommandFor(m_newKey->Flags(), m_newKey->Key())) {
            m_holder->setText(FromUtf8(texts::kAssignedTo).arg(CommandLabel(m_ws, *holder)));
        } else {
            m_holder->setText(FromUtf8(texts::kAssignedToNone));
        }
        UpdateButtons();
    }

    // Assigning needs both a command and a captured key; removing needs just a current row in the
    // key list. With a command chosen, one key listed and an empty field, only removal is enabled
    // of these two.
    void UpdateButtons() {
        const UINT command = m_commands->CurrentCommand();
        m_assign->setEnabled(command != 0 && m_newKey->HasKey());
        m_remove->setEnabled(m_keys->currentRow() >= 0);
    }

    void OnAssign() {
        const UINT command = m_commands->CurrentCommand();
        if (!command || !m_newKey->HasKey()) return;
        // Assign()'s result is handed back through the lambda. If Change() returns false the user
        // gets a message, and the captured key stays in the field.
        if (!m_ws.Change(QtWorkspace::Part::Keys, [&](workspace::Workspace& model) {
                return model.Keyboard().Assign(m_newKey->Flags(), m_newKey->Key(), command);
            })) {
            AfxMessageBox(texts::kCannotAssignKey);
            return;
        }
        // Done only on success. ClearKey() calls onChanged, so the holder text empties and the
        // assign button is disabled as well.
        m_newKey->ClearKey();
    }

    void OnRemove() {
        const int row = m_keys->currentRow();
        // The row is checked against m_strokes and not against the widget, as the vector is what
        // gets indexed.
        if (row < 0 || row >= static_cast<int>(m_strokes.size())) return;
        // Copied by value, because Refresh() replaces m_strokes and a reference into it would not
        // survive that.
        const workspace::KeyStroke key = m_strokes[static_cast<std::size_t>(row)];
        m_ws.Change(QtWorkspace::Part::Keys, [&](workspace::Workspace& model) {
            return model.Keyboard().RemoveKey(key.flags, key.key);
        });
    }

    // Affects the keys of all commands, not just the current one, so the user has to confirm
    // first. Any answer but OK leaves the model alone.
    void OnResetAll() {
        if (AfxMessageBox(texts::kAskResetAllKeys, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        m_ws.Change(QtWorkspace::Part::Keys, [&](workspace::Workspace& model) {
            model.Keyboard().ResetAll();
            return true;
        });
    }

    QtWorkspace& m_ws;
    std::vector<CommandCategory> m_categoryList;
    // The keys of the current command, in the order of the rows of m_keys.
    std::vector<workspace::KeyStroke> m_strokes;
    QComboBox* m_categories;
    QtCommandList* m_commands;
    QListWidget* m_keys;
    QtKeyCaptureEdit* m_newKey;
    QLabel* m_holder;
    QPushButton* m_assign;
    QPushButton* m_remove;
    QPushButton* m_resetAll;
    QLabel* m_description;
    int m_listener = 0;
};

} // namespace

// The page is a child of the given parent, which deletes it.
QWidget* MakeKeyboardPage(QtWorkspace& ws, QWidget* parent) {
    return new KeyboardPage(ws, parent);
}
