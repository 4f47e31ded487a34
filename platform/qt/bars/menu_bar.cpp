#include "platform/qt/bars/menu_bar.h"
#include "platform/core/framework_texts.h"

#include "platform/core/app.h"
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/qt_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QToolBar>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Actions a menu gets as it opens (recent files, bar lists), taken out again the next time.
constexpr const char* kGeneratedProperty = "tolvanGenerated";

std::string PromptOf(UINT id) {
    return LoadCommandStrings(id).prompt;
}

void RemoveGenerated(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->property(kGeneratedProperty).toBool()) {
            menu.removeAction(action);
            delete action;
        }
}

QAction* MakeGenerated(QMenu& menu, const QString& text, UINT id) {
    auto* action = new QAction(text, &menu);
    action->setProperty(kGeneratedProperty, true);
    action->setData(id);
    return action;
}

// "&1 name" for the first nine, "1&0" for the tenth, as the recent-file list numbers them.
QString RecentFileMenuText(int index, const std::string& path) {
    QString name = FromUtf8(RecentFileDisplayName(path, QDir::currentPath().toStdString()));
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const int n = index + 1;
    const QString number = n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
    return number + QLatin1Char(' ') + name;
}

void UpdateRecentFiles(QMenu& menu, QAction& placeholder, CFrameWndEx& frame) {
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    const int count = list ? std::min(list->GetCount(), list->GetSize()) : 0;
    if (count == 0) {
        // Stands greyed until there is something to list.
        placeholder.setVisible(true);
        placeholder.setEnabled(false);
        return;
    }
    placeholder.setVisible(false);
    for (int i = 0; i < count; ++i) {
        const UINT id = list->FirstCommand() + static_cast<UINT>(i);
        QAction* entry = MakeGenerated(menu, RecentFileMenuText(i, (*list)[i]), id);
        entry->setStatusTip(FromUtf8(PromptOf(id)));
        entry->setEnabled(frame.IsCommandEnabled(id));
        QObject::connect(entry, &QAction::triggered, &menu,
                         [&frame, id] { frame.SendCommand(id); });
        menu.insertAction(&placeholder, entry);
    }
}

// A menu shows the prompt of an enabled item itself, but passes over greyed ones: their
// prompts say what the command would do, so they are shown too, after the menu's own
// handling of the move.
class GreyedItemTips : public QObject {
  public:
    GreyedItemTips(QMenu* menu, QWidget* window) : QObject(menu), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove) return false;
        auto* menu = static_cast<QMenu*>(watched);
        const QAction* action =
            menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool greyed = action && !action->isSeparator() && !action->isEnabled();
        if (greyed && action != m_shown) {
            QCoreApplication::postEvent(m_window, new QStatusTipEvent(action->statusTip()));
            m_shown = action;
        } else if (!greyed && m_shown) {
            if (!action || action->isSeparator())
                QCoreApplication::postEvent(m_window, new QStatusTipEvent(QString()));
            m_shown = nullptr;
        }
        return false;
    }

  private:
    QPointer<QWidget> m_window;
    const QAction* m_shown = nullptr;
};

// A folder's path with "." names, empty names and the ".." that follow a name taken out, as
// std::filesystem's lexically_normal does, ending in "/" ("" for an empty path). Plain string
// work: the recent-file menu is built at start-up, and std::filesystem's code would be paged
// in for it.
std::string NormalFolder(std::string_view folder) {
    const bool absolute = !folder.empty() && folder.front() == '/';
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= folder.size();) {
        std::size_t end = folder.find('/', at);
        if (end == std::string_view::npos) end = folder.size();
        const std::string_view part = folder.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(part);
    }
    std::string normal = absolute ? "/" : "";
    for (std::string_view part : parts) {
        normal += part;
        normal += '/';
    }
    return normal;
}

} // namespace

std::string RecentFileDisplayName(const std::string& path, const std::string& currentDir,
                                  int maxChars) {
    const std::size_t slash = path.rfind('/');
    const QString name = FromUtf8(path.substr(slash == std::string::npos ? 0 : slash + 1));
    if (!currentDir.empty() && slash != std::string::npos &&
        NormalFolder(currentDir) == NormalFolder(std::string_view(path).substr(0, slash + 1)))
        return name.toStdString();
    const QString full = FromUtf8(path);
    if (full.size() <= maxChars) return path;
    if (name.size() > maxChars) return name.toStdString();
    // Keep the root and the first folder, then as many of the last parts as fit.
    const QChar sep = QLatin1Char('/');
    const QStringList parts = full.split(sep);
    // parts[0] is empty for an absolute path.
    const int headParts = (!parts.isEmpty() && parts[0].isEmpty()) ? 2 : 1;
    if (parts.size() <= headParts + 1) return name.toStdString();
    QString head = parts.mid(0, headParts).join(sep) + sep + QStringLiteral("...");
    QString tail = sep + name;
    for (qsizetype i = parts.size() - 2; i >= headParts; --i) {
        const QString longer = sep + parts[i] + tail;
        if (head.size() + longer.size() > maxChars) break;
        tail = longer;
    }
    if (head.size() + tail.size() > maxChars) return name.toStdString();
    return (head + tail).toStdString();
}

void QtUpdateFrameMenu(QMenu& menu, CFrameWndEx& frame) {
    RemoveGenerated(menu);
    const UINT barList = frame.ToolbarsMenuEntryId();
    const auto actions = menu.actions();
    for (QAction* action : actions) {
        if (action->isSeparator() || action->menu()) continue;
        const UINT id = action->data().toUInt();
        if (id == 0) continue;
        if (id == ID_FILE_MRU_FILE1) {
            UpdateRecentFiles(menu, *action, frame);
            continue;
        }
        if (barList != 0 && id == barList) {
            // The placeholder gives its place to the list of bars.
            action->setVisible(false);
            for (QAction* entry : frame.MakePaneMenuActions(menu))
                menu.insertAction(action, entry);
            continue;
        }
        action->setEnabled(frame.IsCommandEnabled(id));
        bool checked = false;
        const bool checkable = frame.GetCommandCheck(id, checked);
        action->setCheckable(checkable);
        if (checkable) action->setChecked(checked);
    }
}

CMFCMenuBar::CMFCMenuBar() = default;
CMFCMenuBar::~CMFCMenuBar() {
    for (const QPointer<QShortcut>& key : m_floatingKeys)
        delete key.data();
}

BOOL CMFCMenuBar::Create(CWnd* parent, UINT style, UINT id) {
    auto* frame = dynamic_cast<CFrameWndEx*>(parent);
    QMainWindow* window = frame ? frame->MainWindow() : nullptr;
    const IResourceTable* resources = AfxGetResources();
    const MenuResource* menu =
        resources && frame ? resources->FindMenu(frame->ResourceId()) : nullptr;
    if (!window || !menu) return FALSE;

    // Set before the frame records the pane: it looks at the bar that docks.
    m_host = new QToolBar(window);
    if (!AttachToFrame(parent, id, style, m_host)) {
        m_host = nullptr;
        return FALSE;
    }
    m_frame = frame;
    m_host->setObjectName(QStringLiteral("MenuBar"));
    m_host->setMovable((style & CBRS_GRIPPER) != 0);
    m_host->setFloatable(true);
    m_host->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    SetWindowText(texts::kMenuBarTitle);

    // The menus stay in the window's own bar, never in a desktop's global menu. Said before the
    // QMenuBar is made: otherwise it asks the session bus whether the desktop offers one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    m_menuBar = new QMenuBar(m_host);
    m_menuBar->setObjectName(QStringLiteral("MenuBarMenus"));
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_host->addWidget(m_menuBar);
    Build(*menu);

    QObject::connect(m_host, &QToolBar::topLevelChanged, m_host,
                     [this](bool floating) { OnFloatingChanged(floating); });
    window->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea,
                       m_host);
    return TRUE;
}

void CMFCMenuBar::EnableDocking(UINT alignment) {
    CBasePane::EnableDocking(alignment);
    // Lying across whatever edge it docks at, the bar only fits the top and the bottom.
    if (m_host) m_host->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
}

void CMFCMenuBar::Build(const MenuResource& menu) {
    CFrameWndEx* frame = m_frame;
    for (const MenuItem& item : menu.items) {
        if (!item.IsPopup()) {
            // A command straight on the bar.
            QAction* action = m_menuBar->addAction(FromUtf8(item.text));
            action->setData(item.id);
            action->setStatusTip(FromUtf8(PromptOf(item.id)));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, m_menuBar,
                             [frame, id] { frame->SendCommand(id); });
            continue;
        }
        QMenu* popup = m_menuBar->addMenu(FromUtf8(item.text));
        AddItems(popup, item.children);
        m_menus.push_back(popup);

        // While the bar floats it is a window of its own, and the main window's Alt+letter
        // would no longer reach it.
        const QKeySequence keys = QKeySequence::mnemonic(FromUtf8(item.text));
        if (!keys.isEmpty()) {
            auto* shortcut = new QShortcut(keys, frame->MainWindow());
            shortcut->setEnabled(false);
            QObject::connect(shortcut, &QShortcut::activated, m_menuBar,
                             [this, popup] { m_menuBar->setActiveAction(popup->menuAction()); });
            m_floatingKeys.push_back(shortcut);
        }
    }
}

void CMFCMenuBar::AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
    CFrameWndEx* frame = m_frame;
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, frame] { QtUpdateFrameMenu(*menu, *frame); });
    menu->installEventFilter(new GreyedItemTips(menu, frame->MainWindow()));
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(FromUtf8(item.text));
            sub->setEnabled(!item.grayed);
            AddItems(sub, item.children);
        } else {
            // Qt shows what follows the tab at the right edge, as the shortcut text.
            QAction* action = menu->addAction(FromUtf8(item.text));
            action->setData(item.id);
            action->setEnabled(!item.grayed);
            action->setStatusTip(FromUtf8(PromptOf(item.id)));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, menu,
                             [frame, id] { frame->SendCommand(id); });
        }
    }
}

void CMFCMenuBar::OnFloatingChanged(bool floating) {
    for (const QPointer<QShortcut>& key : m_floatingKeys)
        if (key) key->setEnabled(floating);
}
