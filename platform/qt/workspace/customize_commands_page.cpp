// 命令: the commands by menu; one dragged onto a toolbar becomes a button there.
#include "platform/qt/workspace/customize_common.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"
#include "platform/core/framework_texts.h"
#include "platform/qt/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Selection drives the page in a chain: a category row refills m_commands, and the item that
// becomes current there sets the description. Ids travel with the list items, so the page keeps no
// selected command of its own.
class CommandsPage : public QWidget {
  public:
    CommandsPage(QtWorkspace& ws, QWidget* parent) : QWidget(parent), m_ws(ws) {
        setObjectName(QStringLiteral("commandsPage"));
        auto* layout = new QGridLayout(this);
        auto* hint = new QLabel(FromUtf8(texts::kCommandsHint), this);
        hint->setWordWrap(true);
        layout->addWidget(hint, 0, 0, 1, 2);

        auto* categoriesLabel = new QLabel(FromUtf8(texts::kCategoriesG), this);
        m_categories = new QListWidget(this);
        m_categories->setObjectName(QStringLiteral("categories"));
        categoriesLabel->setBuddy(m_categories);
        auto* commandsLabel = new QLabel(FromUtf8(texts::kCommandsD), this);
        m_commands = new QtCommandList(ws, this);
        m_commands->setObjectName(QStringLiteral("commands"));
        commandsLabel->setBuddy(m_commands);
        layout->addWidget(categoriesLabel, 1, 0);
        layout->addWidget(commandsLabel, 1, 1);
        layout->addWidget(m_categories, 2, 0);
        layout->addWidget(m_commands, 2, 1);
        layout->setColumnStretch(0, 2);
        layout->setColumnStretch(1, 3);

        auto* box = new QGroupBox(FromUtf8(texts::kDescription), this);
        auto* boxLayout = new QVBoxLayout(box);
        m_description = new QLabel(box);
        m_description->setObjectName(QStringLiteral("description"));
        m_description->setWordWrap(true);
        // Room for two lines of text is reserved, so a short prompt coming or going does not shift
        // the layout.
        m_description->setMinimumHeight(m_description->fontMetrics().height() * 2);
        boxLayout->addWidget(m_description);
        layout->addWidget(box, 3, 0, 1, 2);

        // Row numbers of m_categories are used as indexes into this vector, so the two must stay
        // in the same order and length.
        m_categoryList = CommandCategories(ws);
        for (const CommandCategory& category : m_categoryList)
            m_categories->addItem(category.name);
        // The row is -1 when the list has no current item, hence the lower bound before the cast
        // to an unsigned index.
        QObject::connect(m_categories, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0 && row < static_cast<int>(m_categoryList.size()))
                m_commands->SetCommands(m_categoryList[static_cast<std::size_t>(row)].commands);
        });
        // An id of 0 means that no command is current, and the description is then blanked.
        QObject::connect(m_commands, &QListWidget::currentItemChanged, this, [this] {
            const UINT id = m_commands->CurrentCommand();
            m_description->setText(id ? CommandPrompt(m_ws, id) : QString());
        });
        // This comes after both connects, so that the change from no row to row 0 fills the
        // commands and the description. Row 0 exists even without a menu, because
        // CommandCategories() ends with the list of all commands.
        m_categories->setCurrentRow(0);
        // A user image chosen for a command shows here too.
        m_listener = ws.AddListener([this] { RefreshIcons(); });
    }
    // The listener captures this page, so it has to be gone from the workspace before the page is.
    ~CommandsPage() override { m_ws.RemoveListener(m_listener); }

  private:
    // Replaces the icons in place instead of calling SetCommands() again, which would clear the
    // list and move the selection back to the first row.
    void RefreshIcons() {
        for (int i = 0; i < m_commands->count(); ++i) {
            QListWidgetItem* item = m_commands->item(i);
            item->setIcon(CommandIcon(m_ws, item->data(Qt::UserRole).toUInt()));
        }
    }

    QtWorkspace& m_ws;
    std::vector<CommandCategory> m_categoryList;
    QListWidget* m_categories;
    QtCommandList* m_commands;
    QLabel* m_description;
    int m_listener = 0;
};

} // namespace

QWidget* MakeCommandsPage(QtWorkspace& ws, QWidget* parent) {
    return new CommandsPage(ws, parent);
}
