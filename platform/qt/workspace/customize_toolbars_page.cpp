// 工具栏: every bar with a check box that shows or hides it; toolbars of the user's own made,
// renamed and deleted; a toolbar's buttons reset.
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/workspace/customize_common.h"
#include "platform/qt/workspace/customize_pages.h"
#include "platform/qt/workspace/workspace.h"
#include "platform/core/framework_texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Each row of the list carries its bar's control ID under Qt::UserRole, and the handlers look the
// bar or toolbar up again by that ID instead of keeping pointers. The list is a snapshot that Fill
// rebuilds whenever the workspace notifies, the page is shown or a listed bar changes its
// visibility.
class ToolbarsPage : public QWidget {
  public:
    ToolbarsPage(QtWorkspace& ws, bool userToolbars, QWidget* parent)
        : QWidget(parent), m_ws(ws), m_userToolbars(userToolbars) {
        setObjectName(QStringLiteral("toolbarsPage"));
        auto* layout = new QGridLayout(this);
        auto* label = new QLabel(FromUtf8(texts::kToolbarsA), this);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("toolbars"));
        label->setBuddy(m_list);
        layout->addWidget(label, 0, 0);
        layout->addWidget(m_list, 1, 0);

        auto* buttons = new QVBoxLayout;
        m_new =
            AddButton(buttons, FromUtf8(texts::kNewToolbarButton), QStringLiteral("newToolbar"));
        m_rename = AddButton(buttons, FromUtf8(texts::kRenameToolbarButton),
                             QStringLiteral("renameToolbar"));
        m_delete = AddButton(buttons, FromUtf8(texts::kDeleteD), QStringLiteral("deleteToolbar"));
        m_reset = AddButton(buttons, FromUtf8(texts::kResetR), QStringLiteral("resetToolbar"));
        buttons->addStretch();
        layout->addLayout(buttons, 1, 1);
        m_limit = new QLabel(this);
        m_limit->setObjectName(QStringLiteral("toolbarLimit"));
        layout->addWidget(m_limit, 2, 0, 1, 2);
        // Hidden rather than left out, so that UpdateButtons can use the pointers without tests.
        // This comes after the column has joined the page's grid: showing a button that still has
        // no parent would open it as a window of its own.
        m_new->setVisible(m_userToolbars);
        m_rename->setVisible(m_userToolbars);
        m_delete->setVisible(m_userToolbars);

        QObject::connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
        QObject::connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
        QObject::connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
        QObject::connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
        QObject::connect(m_list, &QListWidget::currentRowChanged, this,
                         [this] { UpdateButtons(); });
        // The signal reports any change to an item, including the data, flags and check state that
        // Fill sets, hence the m_filling test. Showing or hiding the bar then raises its
        // visibility signal, which refills the list by way of ScheduleFill and not from inside
        // this handler, where clearing the list would destroy the item being reported.
        QObject::connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (m_filling) return;
            if (CBasePane* pane = m_ws.Frame().GetPane(item->data(Qt::UserRole).toUInt());
                pane && pane->CanBeClosed())
                pane->ShowPane(item->checkState() == Qt::Checked ? TRUE : FALSE);
        });
        m_listener = ws.AddListener([this] { Fill(); });
        Fill();
    }
    // The listener captures this page and must not outlast it.
    ~ToolbarsPage() override { m_ws.RemoveListener(m_listener); }

  protected:
    void showEvent(QShowEvent* event) override {
        Fill(); // the bars may have been shown or hidden from their menus meanwhile
        QWidget::showEvent(event);
    }

  private:
    // The button starts without a parent; it becomes a child of the page when the column layout is
    // added to the grid.
    static QPushButton* AddButton(QVBoxLayout* layout, const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        layout->addWidget(button);
        return button;
    }

    // Gives 0 when no row is current; callers pass that on as an ID and rely on the lookup to find
    // nothing for it.
    UINT Selected() const {
        const QListWidgetItem* item = m_list->currentItem();
        return item ? item->data(Qt::UserRole).toUInt() : 0;
    }

    // Rebuilds the list from the frame's panes and keeps the selection by ID, as the items
    // themselves are replaced. The ID has to be read before the list is cleared.
    void Fill() {
        m_filling = true;
        const UINT selected = Selected();
        // The connections of the last filling go with its watcher.
        delete m_watch;
        // It serves as the context of the visibility connections below. Without a fresh one each
        // time, a bar would gain a further connection per filling, and after three fillings one
        // change would call ScheduleFill three times.
        m_watch = new QObject(this);
        m_list->clear();
        for (CBasePane* pane : m_ws.Frame().GetPanes()) {
            QToolBar* bar = pane->DockingBar();
            // Panes that are not backed by a QToolBar have no place in this list.
            if (!bar) continue;
            auto* item = new QListWidgetItem(FromUtf8(pane->GetWindowText()), m_list);
            item->setData(Qt::UserRole, pane->GetDlgCtrlID());
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            // A bar that cannot be closed still shows its check mark, but the user cannot change
            // it.
            if (pane->CanBeClosed()) flags |= Qt::ItemIsUserCheckable;
            item->setFlags(flags);
            item->setCheckState(pane->IsVisible() ? Qt::Checked : Qt::Unchecked);
            if (pane->GetDlgCtrlID() == selected) m_list->setCurrentItem(item);
            // Shown or hidden from elsewhere (the bar lists, a floating bar's close box).
            QObject::connect(bar, &QToolBar::visibilityChanged, m_watch,
                             [this] { ScheduleFill(); });
        }
        // Falls back to the first row when the earlier selection is gone, for instance after its
        // toolbar was deleted.
        if (!m_list->currentItem() && m_list->count() > 0) m_list->setCurrentRow(0);
        const std::size_t made = m_ws.Model().Toolbars().UserToolbars().size();
        const std::size_t most = m_ws.Model().Toolbars().MaxUserToolbars();
        // The first arg fills the lowest-numbered marker of the text and the second the next one,
        // so with 2 toolbars made of 10 allowed they insert 2 and then 10.
        m_limit->setText(FromUtf8(texts::kUserToolbarCount).arg(made).arg(most));
        m_limit->setVisible(m_userToolbars);
        m_filling = false;
        UpdateButtons();
    }

    // Puts off the refill until control is back in the event loop and merges requests: three bars
    // hidden in one go raise three signals but cause one Fill. The flag is cleared before Fill
    // runs, so a change reported during the refill can ask for another.
    void ScheduleFill() {
        if (m_refillPending) return;
        m_refillPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refillPending = false;
                Fill();
            },
            Qt::QueuedConnection);
    }

    // Rename and delete apply to the user's own toolbars alone, while reset applies to any toolbar
    // the workspace can find by ID. A listed bar that it does not know as a toolbar leaves all
    // three off.
    void UpdateButtons() {
        const UINT id = Selected();
        const bool user = m_ws.Definition().IsUserToolbarId(id);
        m_rename->setEnabled(user);
        m_delete->setEnabled(user);
        m_reset->setEnabled(m_ws.ToolbarById(id) != nullptr);
    }

    void OnNew() {
        if (!m_ws.CanAddUserToolbar()) {
            AfxMessageBox(texts::kTooManyToolbarsOpen +
                          std::to_string(m_ws.Model().Toolbars().MaxUserToolbars()) +
                          texts::kTooManyToolbarsClose);
            return;
        }
        // The first number not yet in a toolbar's name.
        QString name;
        // Counts up until a name is free among the user toolbars' titles: with numbers 1 and 3 in
        // use, n = 1 is taken and n = 2 is proposed. The loop ends because the list of toolbars is
        // finite.
        for (int n = 1;; ++n) {
            name = FromUtf8(texts::kUserToolbarNamePrefix) + QString::number(n);
            bool taken = false;
            for (const workspace::Toolbar& t : m_ws.Model().Toolbars().UserToolbars())
                taken = taken || FromUtf8(t.title) == name;
            if (!taken) break;
        }
        // Keeps the chosen text alive to the end of the function; the frame's handler below is
        // called directly and receives just a pointer to its characters.
        const auto chosen = AskToolbarName(this, FromUtf8(texts::kNewToolbarTitle), name);
        if (!chosen) return;
        // The frame's own handler makes the toolbar, as for any toolbar the user creates.
        CMFCToolBar* made =
            m_ws.Frame().OnCreateUserToolbar(0, reinterpret_cast<LPARAM>(chosen->c_str()));
        if (!made) {
            AfxMessageBox(texts::kCannotMakeToolbarOpen + *chosen + texts::kQuotedNameClose);
            return;
        }
        // Fill restores the earlier selection, so the new toolbar's row has to be looked up by ID
        // afterwards and made current.
        Fill();
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->data(Qt::UserRole).toUInt() == made->GetDlgCtrlID())
                m_list->setCurrentRow(i);
    }

    void OnRename() {
        const UINT id = Selected();
        const workspace::Toolbar* toolbar = m_ws.Model().Toolbars().Find(id);
        if (!toolbar || !toolbar->IsUser()) return;
        const auto chosen =
            AskToolbarName(this, FromUtf8(texts::kRenameToolbarTitle), FromUtf8(toolbar->title));
        // An unchanged name ends here like a cancelled dialog, so no change is made and no refusal
        // is shown.
        if (!chosen || *chosen == toolbar->title) return;
        // Rename's answer comes back through Change, and a false result brings up the message that
        // the name cannot be used.
        if (!m_ws.Change(QtWorkspace::Part::Toolbars, [&](workspace::Workspace& model) {
                return model.Toolbars().Rename(id, *chosen);
            }))
            AfxMessageBox(texts::kCannotUseNameOpen + *chosen + texts::kQuotedNameClose);
    }

    // Goes through the workspace's DeleteToolbar instead of editing the model here. The button is
    // greyed for other bars, and the IsUser test repeats that rule at the point of use.
    void OnDelete() {
        const UINT id = Selected();
        const workspace::Toolbar* toolbar = m_ws.Model().Toolbars().Find(id);
        if (!toolbar || !toolbar->IsUser()) return;
        if (AfxMessageBox(texts::kAskDeleteToolbarOpen + toolbar->title +
                              texts::kAskDeleteToolbarClose,
                          MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        m_ws.DeleteToolbar(id);
    }

    void OnReset() {
        const UINT id = Selected();
        const workspace::Toolbar* toolbar = m_ws.Model().Toolbars().Find(id);
        if (!toolbar) return;
        // Both kinds of toolbar go to the same Reset call; the question differs because resetting
        // one of the user's own toolbars is put to them as emptying it.
        const std::string question =
            toolbar->IsUser()
                ? texts::kAskDeleteToolbarOpen + toolbar->title + texts::kAskEmptyToolbarClose
                : texts::kAskResetToolbarOpen + toolbar->title + texts::kAskResetToolbarClose;
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        m_ws.Change(QtWorkspace::Part::Toolbars,
                    [&](workspace::Workspace& model) { return model.Toolbars().Reset(id); });
    }

    QtWorkspace& m_ws;
    bool m_userToolbars;
    QListWidget* m_list;
    QPushButton* m_new;
    QPushButton* m_rename;
    QPushButton* m_delete;
    QPushButton* m_reset;
    QLabel* m_limit;
    int m_listener = 0;
    // True while Fill builds the rows, so that its own item changes are not taken for clicks on
    // the check boxes.
    bool m_filling = false;
    bool m_refillPending = false;
    // Context object of the current filling's visibility connections; a child of the page,
    // replaced by each Fill.
    QObject* m_watch = nullptr;
};

} // namespace

QWidget* MakeToolbarsPage(QtWorkspace& ws, bool userToolbars, QWidget* parent) {
    return new ToolbarsPage(ws, userToolbars, parent);
}
