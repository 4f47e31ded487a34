// 菜单: the menu bar put back as the program has it, and the context menus: the editing popup's
// items added, removed and reordered (kept under its name), or reset.
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/workspace/customize_common.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"
#include "platform/core/framework_texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits a context menu through the model, never directly in the list widget. The handlers pass a
// row number to m_ws.Change() as the item's position, and Fill() rebuilds the list from the model
// when the workspace notifies its listeners. This works because the list has one row for each
// entry of Items(), separators included. After a successful edit the handlers choose the row
// themselves, since Fill() can only keep the old row number.
class MenuPage : public QWidget {
  public:
    MenuPage(QtWorkspace& ws, QWidget* parent) : QWidget(parent), m_ws(ws) {
        setObjectName(QStringLiteral("menuPage"));
        auto* layout = new QVBoxLayout(this);

        auto* frameBox = new QGroupBox(FromUtf8(texts::kFrameMenus), this);
        auto* frameLayout = new QGridLayout(frameBox);
        auto* showLabel = new QLabel(FromUtf8(texts::kShowMenus), frameBox);
        auto* frameMenus = new QComboBox(frameBox);
        frameMenus->setObjectName(QStringLiteral("frameMenus"));
        frameMenus->addItem(FromUtf8(texts::kDefaultMenu));
        showLabel->setBuddy(frameMenus);
        auto* resetBar = new QPushButton(FromUtf8(texts::kResetR), frameBox);
        resetBar->setObjectName(QStringLiteral("resetMenuBar"));
        auto* barNote = new QLabel(FromUtf8(texts::kMenuBarResetNote), frameBox);
        barNote->setWordWrap(true);
        frameLayout->addWidget(showLabel, 0, 0);
        frameLayout->addWidget(frameMenus, 0, 1);
        frameLayout->addWidget(resetBar, 0, 2);
        frameLayout->addWidget(barNote, 1, 0, 1, 3);
        frameLayout->setColumnStretch(1, 1);
        layout->addWidget(frameBox);

        auto* contextBox = new QGroupBox(FromUtf8(texts::kContextMenus), this);
        auto* contextLayout = new QGridLayout(contextBox);
        auto* chooseLabel = new QLabel(FromUtf8(texts::kChooseContextMenu), contextBox);
        m_menus = new QComboBox(contextBox);
        m_menus->setObjectName(QStringLiteral("contextMenus"));
        chooseLabel->setBuddy(m_menus);
        // The resource id goes into the entry's data, where Menu() finds it. The box picks its
        // first entry during this loop; the signal is connected later, as Fill() needs widgets
        // that do not exist yet.
        for (const workspace::ContextMenuDefinition& menu : ws.Definition().contextMenus)
            m_menus->addItem(FromUtf8(menu.name), menu.resId);
        m_resetMenu = new QPushButton(FromUtf8(texts::kResetE), contextBox);
        m_resetMenu->setObjectName(QStringLiteral("resetContextMenu"));
        contextLayout->addWidget(chooseLabel, 0, 0);
        contextLayout->addWidget(m_menus, 0, 1);
        contextLayout->addWidget(m_resetMenu, 0, 2);

        auto* itemsLabel = new QLabel(FromUtf8(texts::kMenuItems), contextBox);
        m_items = new QListWidget(contextBox);
        m_items->setObjectName(QStringLiteral("contextItems"));
        itemsLabel->setBuddy(m_items);
        contextLayout->addWidget(itemsLabel, 1, 0, 1, 3);
        contextLayout->addWidget(m_items, 2, 0, 1, 2);
        auto* itemButtons = new QVBoxLayout;
        m_up = AddButton(itemButtons, FromUtf8(texts::kMoveUp), QStringLiteral("moveItemUp"));
        m_down = AddButton(itemButtons, FromUtf8(texts::kMoveDown), QStringLiteral("moveItemDown"));
        m_remove = AddButton(itemButtons, FromUtf8(texts::kDeleteD), QStringLiteral("removeItem"));
        m_separator =
            AddButton(itemButtons, FromUtf8(texts::kAddSeparator), QStringLiteral("addSeparator"));
        itemButtons->addStretch();
        contextLayout->addLayout(itemButtons, 2, 2);

        auto* addRow = new QHBoxLayout;
        auto* addLabel = new QLabel(FromUtf8(texts::kCommandsM), contextBox);
        m_command = new QComboBox(contextBox);
        m_command->setObjectName(QStringLiteral("addCommand"));
        addLabel->setBuddy(m_command);
        // Only the last category is used: it holds the named commands of the whole definition, so
        // one that is on no menu can be added too.
        const std::vector<CommandCategory> categories = CommandCategories(ws);
        for (UINT id : categories.back().commands)
            m_command->addItem(CommandIcon(ws, id), CommandLabel(ws, id), id);
        m_add = new QPushButton(FromUtf8(texts::kAddA), contextBox);
        m_add->setObjectName(QStringLiteral("addItem"));
        addRow->addWidget(addLabel);
        addRow->addWidget(m_command, 1);
        addRow->addWidget(m_add);
        contextLayout->addLayout(addRow, 3, 0, 1, 3);
        auto* contextNote = new QLabel(FromUtf8(texts::kContextMenuNote), contextBox);
        contextNote->setWordWrap(true);
        contextLayout->addWidget(contextNote, 4, 0, 1, 3);
        layout->addWidget(contextBox, 1);

        // The menu bar is reset by a call of its own on the workspace, and not through Change() as
        // the context menus are.
        QObject::connect(resetBar, &QPushButton::clicked, this, [this] {
            if (AfxMessageBox(texts::kAskResetMenuBar, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                m_ws.ResetMenuBar();
        });
        // The name of the chosen menu is placed between the two halves of the question, so the
        // user sees which menu will lose its changes.
        QObject::connect(m_resetMenu, &QPushButton::clicked, this, [this] {
            if (AfxMessageBox(texts::kAskResetContextMenuOpen +
                                  m_menus->currentText().toStdString() +
                                  texts::kAskResetContextMenuClose,
                              MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                m_ws.Change(QtWorkspace::Part::ContextMenus, [&](workspace::Workspace& model) {
                    model.ContextMenus().Reset(Menu());
                    return true;
                });
        });
        // Connected after the box was filled, so the first menu is shown by the explicit Fill()
        // below.
        QObject::connect(m_menus, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
        QObject::connect(m_items, &QListWidget::currentRowChanged, this,
                         [this] { UpdateButtons(); });
        QObject::connect(m_up, &QPushButton::clicked, this, [this] { Move(-1); });
        QObject::connect(m_down, &QPushButton::clicked, this, [this] { Move(+1); });
        // The item after the removed one moves up into its row, so the same row is chosen again.
        // If the last of five items goes, row 4 with four left gives min(4, 3) = 3. If the only
        // item goes, the result is -1, which Select() ignores.
        QObject::connect(m_remove, &QPushButton::clicked, this, [this] {
            const int row = m_items->currentRow();
            if (row >= 0 &&
                m_ws.Change(QtWorkspace::Part::ContextMenus, [&](workspace::Workspace& model) {
                    return model.ContextMenus().RemoveItem(Menu(), static_cast<std::size_t>(row));
                }))
                Select(std::min(row, m_items->count() - 1));
        });
        // A separator is inserted like a command, with ID_SEPARATOR as its id.
        QObject::connect(m_separator, &QPushButton::clicked, this,
                         [this] { Insert(ID_SEPARATOR); });
        // An empty box has no current data, which reads as 0, and nothing is inserted.
        QObject::connect(m_add, &QPushButton::clicked, this, [this] {
            if (const UINT command = m_command->currentData().toUInt(); command != 0)
                Insert(command);
        });
        // Any notification from the workspace rebuilds the list, including those caused by this
        // page's own edits.
        m_listener = ws.AddListener([this] { Fill(); });
        Fill();
    }
    // Takes the listener away before the widgets that Fill() writes to are destroyed.
    ~MenuPage() override { m_ws.RemoveListener(m_listener); }

  private:
    // The button starts without a parent, as its layout is not yet part of a widget; it gets one
    // when that layout is added to the group box's layout.
    static QPushButton* AddButton(QVBoxLayout* layout, const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        layout->addWidget(button);
        return button;
    }

    // Gives 0 when the definition has no context menus, because the box then has no current data.
    UINT Menu() const { return m_menus->currentData().toUInt(); }

    void Fill() {
        // Read before clear(), which loses the current row. It is later fitted to the new length:
        // row 6 with four items left becomes 3, and -1 becomes 0. In an empty list the result is
        // -1 and nothing is chosen. When another menu is chosen the row number carries over in the
        // same way.
        const int row = m_items->currentRow();
        m_items->clear();
        const UINT menu = Menu();
        // This copy has to live until the loop is done, as shown refers into it. When its top
        // level is a single popup, the real items are that popup's children, so those are used.
        const MenuResource effective = m_ws.Model().ContextMenus().Effective(menu);
        // The plain id list decides the rows; the effective menu only lends its texts.
        const std::vector<UINT> items = m_ws.Model().ContextMenus().Items(menu);
        // The texts as the menu shows them, found by command in its effective form.
        const std::vector<MenuItem>& shown =
            effective.items.size() == 1 && effective.items.front().IsPopup()
                ? effective.items.front().children
                : effective.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            QListWidgetItem* item = nullptr;
            if (items[i] == ID_SEPARATOR) {
                item = new QListWidgetItem(FromUtf8(texts::kSeparatorItem), m_items);
            } else {
                // The catalogue's label is the fallback. The menu's own text replaces it only if
                // the same position holds the same id: with 20 at index 2 in both lists the menu
                // text is taken, while a shifted position keeps the label.
                QString text = CommandLabel(m_ws, items[i]);
                if (i < shown.size() && shown[i].id == items[i])
                    text = FromUtf8(QtPlainMenuText(shown[i].text));
                item = new QListWidgetItem(CommandIcon(m_ws, items[i]), text, m_items);
            }
            item->setData(Qt::UserRole, items[i]);
        }
        // A menu that still has its original form offers nothing to reset.
        m_resetMenu->setEnabled(m_ws.Model().ContextMenus().IsCustomised(menu));
        // The item chosen before, or the first.
        Select(std::min(std::max(row, 0), m_items->count() - 1));
        // Called directly because an empty list sends no row change from Select(), and the buttons
        // must still be brought up to date.
        UpdateButtons();
    }

    // Rows out of range are ignored, so callers may pass the -1 that their arithmetic gives for an
    // empty list.
    void Select(int row) {
        if (row >= 0 && row < m_items->count()) m_items->setCurrentRow(row);
    }

    // Of three items, row 0 can only go down and row 2 only up, since 2 + 1 < 3 fails. Adding does
    // not depend on a current row, so a menu that has been emptied can be filled again.
    void UpdateButtons() {
        const int row = m_items->currentRow();
        m_up->setEnabled(row > 0);
        m_down->setEnabled(row >= 0 && row + 1 < m_items->count());
        m_remove->setEnabled(row >= 0);
        m_add->setEnabled(m_menus->count() > 0 && m_command->count() > 0);
        m_separator->setEnabled(m_menus->count() > 0);
    }

    // The step is -1 for up and +1 for down. A move past either end is refused before the casts,
    // where a negative target would turn into a huge index.
    void Move(int by) {
        const int row = m_items->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= m_items->count()) return;
        // The selection follows the item to its new row, so repeated clicks keep moving the same
        // item. Without this the old row would stay chosen, with its former neighbour in it.
        if (m_ws.Change(QtWorkspace::Part::ContextMenus, [&](workspace::Workspace& model) {
                return model.ContextMenus().MoveItem(Menu(), static_cast<std::size_t>(row),
                                                     static_cast<std::size_t>(to));
            }))
            Select(to);
    }

    // After the current item, or at the end when none is chosen.
    void Insert(UINT command) {
        // With row 2 current the new item goes to position 3; with no current row in a list of
        // four it goes to position 4, the end. The position is fixed before the change, because a
        // refill of the list alters the current row and the count.
        const int row = m_items->currentRow();
        const std::size_t at = row < 0 ? static_cast<std::size_t>(m_items->count())
                                       : static_cast<std::size_t>(row) + 1;
        // The inserted item is then chosen, so a series of additions lands in the order in which
        // they were made.
        if (m_ws.Change(QtWorkspace::Part::ContextMenus, [&](workspace::Workspace& model) {
                return model.ContextMenus().InsertItem(Menu(), at, command);
            }))
            Select(static_cast<int>(at));
    }

    QtWorkspace& m_ws;
    QComboBox* m_menus;
    QPushButton* m_resetMenu;
    QListWidget* m_items;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_remove;
    QPushButton* m_separator;
    QComboBox* m_command;
    QPushButton* m_add;
    // The handle from AddListener(), kept so the destructor can remove that same listener.
    int m_listener = 0;
};

} // namespace

// The parent owns the page and deletes it. The workspace is held by reference and must outlive the
// page, whose destructor still calls it.
QWidget* MakeMenuPage(QtWorkspace& ws, QWidget* parent) {
    return new MenuPage(ws, parent);
}
