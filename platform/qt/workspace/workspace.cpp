#include "platform/qt/workspace/workspace.h"

#include "platform/core/app.h"
#include "platform/core/command_ids.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/bars/menu_bar.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/workspace/drag.h"
#include "platform/qt/workspace/menus.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QDialog>
#include <QGuiApplication>
#include <QIODevice>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The bar state blob: what the toolkit keeps of the bars, the status bar's visibility (it is
// no toolbar, so the toolkit leaves it out) and the user images chosen for commands.
constexpr quint32 kBarStateMagic = 0x54565753; // "TVWS"
constexpr quint32 kBarStateVersion = 1;
constexpr int kToolkitStateVersion = 1;
constexpr quint32 kMaxUserImages = 4096;

} // namespace

std::string QtPlainMenuText(const std::string& text) {
    std::string s = text.substr(0, text.find('\t'));
    // A Chinese text carries its access key in brackets after it: "(&O)".
    for (std::size_t at = s.find("(&"); at != std::string::npos; at = s.find("(&", at)) {
        if (at + 3 < s.size() && s[at + 3] == ')')
            s.erase(at, 4);
        else
            ++at;
    }
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            // "&&" is an ampersand; a single one only marks the next character.
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

namespace {

const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, UINT command) {
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            if (const MenuItem* found = FindMenuItem(item.children, command)) return found;
        } else if (!item.separator && item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

CContextMenuManager* ContextMenus() {
    auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp());
    return app ? app->GetContextMenuManager() : nullptr;
}

// Bars restored floating are windows of their own, made before the main window shows: where
// no window manager keeps them above it, the main window would cover them. They are raised
// once it is up.
class RaiseFloatingBars : public QObject {
  public:
    RaiseFloatingBars(QMainWindow* window, std::vector<QPointer<QToolBar>> bars)
        : QObject(window), m_bars(std::move(bars)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, this, [this] {
                for (const QPointer<QToolBar>& bar : m_bars)
                    if (bar && bar->isFloating() && bar->isVisible()) bar->raise();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::vector<QPointer<QToolBar>> m_bars;
};

std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace

QtWorkspace::QtWorkspace(CFrameWndEx& frame) : m_frame(frame) {
    workspace::WorkspaceSources sources;
    sources.menuId = frame.ResourceId();
    sources.acceleratorId = frame.ResourceId();
    if (auto* standard = dynamic_cast<CMFCToolBar*>(frame.GetPane(AFX_IDW_TOOLBAR))) {
        sources.toolbarResourceId = standard->GetResourceId();
        sources.standardToolbarTitle = standard->GetWindowText();
    }
    // The recent files stand for whatever the list holds: a menu always shows them, as it
    // always shows the basic commands.
    const std::vector<UINT> recentFiles = Range(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST);
    sources.basicCommands = CMFCToolBar::GetBasicCommands();
    sources.basicCommands.insert(sources.basicCommands.end(), recentFiles.begin(),
                                 recentFiles.end());
    if (CContextMenuManager* menus = ContextMenus()) sources.contextMenus = menus->Names();
    sources.extraCommands = recentFiles;
    if (frame.CustomizeCommand() != 0) sources.extraCommands.push_back(frame.CustomizeCommand());

    workspace::WorkspaceDefinition def;
    if (const IResourceTable* resources = AfxGetResources())
        def = workspace::BuildWorkspaceDefinition(*resources, sources);
    if (frame.UserToolbarFirstId() != 0) {
        def.firstUserToolbarId = frame.UserToolbarFirstId();
        def.lastUserToolbarId = frame.UserToolbarLastId();
    } else {
        // No ids were set aside: the user makes no toolbars.
        def.firstUserToolbarId = 1;
        def.lastUserToolbarId = 0;
    }
    m_ws = std::make_unique<workspace::Workspace>(std::move(def));
    m_customizer = std::make_unique<QtToolbarCustomizer>(*this);
    if (auto* menuBar = dynamic_cast<CMFCMenuBar*>(frame.GetPane(AFX_IDW_MENUBAR)))
        m_menus = std::make_unique<QtMenuPersonaliser>(*this, *menuBar);
}

QtWorkspace::~QtWorkspace() {
    // The dialog works on this; it goes first.
    delete m_dialog.data();
    m_listeners.clear();
}

// ---- the settings store --------------------------------------------------------------------

void QtWorkspace::Restore(ISettingsStore* store, bool reconcileResourceUpdates) {
    if (store)
        workspace::RestoreWorkspace(*m_ws, *store, reconcileResourceUpdates);
    else
        m_ws->ResetToDefaults();
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        if (!m_frame.GetPane(toolbar.id)) m_frame.CreateUserToolbarPane(toolbar.id, toolbar.title);
    for (CMFCToolBar* bar : Toolbars())
        RegisterToolbar(bar);
    ApplyAllToolbars();
    ApplyKeys();
    ApplyContextMenus();
    ApplyOptions();
    ApplyBarState();
    m_restored = true;
}

void QtWorkspace::Save(ISettingsStore* store) {
    if (!store || !m_restored) return;
    CaptureBarState();
    workspace::SaveWorkspace(*m_ws, *store);
}

void QtWorkspace::CaptureBarState() {
    QMainWindow* window = m_frame.MainWindow();
    if (!window) return;
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        const CBasePane* status = m_frame.GetPane(AFX_IDW_STATUS_BAR);
        out << kBarStateMagic << kBarStateVersion << window->saveState(kToolkitStateVersion)
            << bool(status == nullptr || status->IsVisible())
            << static_cast<quint32>(m_userImageOf.size());
        for (const auto& [command, image] : m_userImageOf)
            out << static_cast<quint32>(command) << static_cast<qint32>(image);
    }
    m_ws->Frame().barState = blob.toBase64().toStdString();

    const bool maximised = window->isMaximized() || window->isFullScreen();
    const QRect g = maximised ? window->normalGeometry() : window->geometry();
    if (g.width() > 0 && g.height() > 0)
        m_ws->Frame().placement =
            workspace::WindowPlacement{g.x(), g.y(), g.width(), g.height(), maximised};
}

void QtWorkspace::ApplyBarState() {
    QMainWindow* window = m_frame.MainWindow();
    if (!window) return;
    const workspace::FrameLayout& frame = m_ws->Frame();
    if (const auto& p = frame.placement) {
        const QRect wanted(p->x, p->y, p->width, p->height);
        // A window saved on a screen that is no longer there comes up where the system puts it.
        bool onScreen = false;
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(wanted);
        if (onScreen) window->setGeometry(wanted);
        if (p->maximised) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    if (frame.barState.empty()) return;
    const QByteArray blob = QByteArray::fromBase64(QByteArray::fromStdString(frame.barState),
                                                   QByteArray::Base64Encoding |
                                                       QByteArray::AbortOnBase64DecodingErrors);
    QDataStream in(blob);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    QByteArray toolkitState;
    bool statusShown = true;
    quint32 images = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kBarStateMagic || version != kBarStateVersion)
        return;
    in >> toolkitState >> statusShown >> images;
    if (in.status() != QDataStream::Ok) return;
    std::map<UINT, int> chosen;
    for (quint32 i = 0; i < std::min(images, kMaxUserImages); ++i) {
        quint32 command = 0;
        qint32 image = -1;
        in >> command >> image;
        if (in.status() != QDataStream::Ok) break;
        if (image >= 0 && m_ws->Definition().IsKnownCommand(command)) chosen[command] = image;
    }
    m_userImageOf = std::move(chosen);
    if (!m_userImageOf.empty()) ApplyAllToolbars();
    window->restoreState(toolkitState, kToolkitStateVersion);
    // The menu bar never lies at a side, whatever a saved state says.
    if (CBasePane* menuBar = m_frame.GetPane(AFX_IDW_MENUBAR))
        if (QToolBar* bar = menuBar->DockingBar(); bar && !bar->isFloating()) {
            const Qt::ToolBarArea area = window->toolBarArea(bar);
            if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea)
                window->addToolBar(Qt::TopToolBarArea, bar);
        }
    if (CBasePane* status = m_frame.GetPane(AFX_IDW_STATUS_BAR))
        status->ShowPane(statusShown ? TRUE : FALSE);
    std::vector<QPointer<QToolBar>> floating;
    for (CBasePane* pane : m_frame.GetPanes())
        if (QToolBar* bar = pane->DockingBar(); bar && bar->isFloating())
            floating.emplace_back(bar);
    if (!floating.empty() && !window->isVisible())
        new RaiseFloatingBars(window, std::move(floating));
}

// ---- toolbars ------------------------------------------------------------------------------

CMFCToolBar* QtWorkspace::ToolbarById(UINT id) const {
    if (id != m_ws->Definition().standardToolbarId && !m_ws->Definition().IsUserToolbarId(id))
        return nullptr;
    return dynamic_cast<CMFCToolBar*>(m_frame.GetPane(id));
}

std::vector<CMFCToolBar*> QtWorkspace::Toolbars() const {
    std::vector<CMFCToolBar*> bars;
    if (CMFCToolBar* standard = ToolbarById(m_ws->Definition().standardToolbarId))
        bars.push_back(standard);
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        if (CMFCToolBar* bar = ToolbarById(toolbar.id)) bars.push_back(bar);
    return bars;
}

void QtWorkspace::RegisterToolbar(CMFCToolBar* bar) {
    if (!bar || !bar->DockingBar()) return;
    bar->DockingBar()->setAcceptDrops(true);
}

void QtWorkspace::ApplyToolbar(UINT id) {
    const workspace::Toolbar* toolbar = m_ws->Toolbars().Find(id);
    CMFCToolBar* bar = ToolbarById(id);
    if (!toolbar || !bar) return;
    bar->ApplyLayout(toolbar->buttons);
    if (toolbar->IsUser() && bar->GetWindowText() != toolbar->title)
        bar->SetWindowText(toolbar->title);
}

void QtWorkspace::ApplyAllToolbars() {
    ApplyToolbar(m_ws->Definition().standardToolbarId);
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        ApplyToolbar(toolbar.id);
}

bool QtWorkspace::SetButtonVisible(UINT bar, std::size_t index, bool visible) {
    if (!m_ws->Toolbars().SetButtonVisible(bar, index, visible)) return false;
    ApplyToolbar(bar);
    Changed();
    return true;
}

bool QtWorkspace::MoveButton(UINT fromBar, std::size_t from, UINT toBar, std::size_t to) {
    if (fromBar == toBar) {
        if (to == from || to == from + 1) return true; // dropped where it was
        if (to > from) --to;
    }
    if (!m_ws->Toolbars().MoveButton(fromBar, from, toBar, to)) return false;
    ApplyToolbar(fromBar);
    if (toBar != fromBar) ApplyToolbar(toBar);
    Changed();
    return true;
}

bool QtWorkspace::InsertButton(UINT bar, std::size_t index, UINT command) {
    if (!m_ws->Toolbars().InsertButton(bar, index, command)) return false;
    ApplyToolbar(bar);
    Changed();
    return true;
}

bool QtWorkspace::RemoveButton(UINT bar, std::size_t index) {
    if (!m_ws->Toolbars().RemoveButton(bar, index)) return false;
    ApplyToolbar(bar);
    Changed();
    return true;
}

bool QtWorkspace::ResetToolbar(UINT bar) {
    if (!m_ws->Toolbars().Reset(bar)) return false;
    ApplyToolbar(bar);
    Changed();
    return true;
}

bool QtWorkspace::CanAddUserToolbar() const {
    return m_ws->Toolbars().UserToolbars().size() < m_ws->Toolbars().MaxUserToolbars();
}

std::optional<UINT> QtWorkspace::AddUserToolbar(const std::string& title) {
    const auto id = m_ws->Toolbars().CreateUserToolbar(title);
    if (!id) return std::nullopt;
    CMFCToolBar* bar = m_frame.CreateUserToolbarPane(*id, title);
    if (!bar) {
        m_ws->Toolbars().Delete(*id);
        return std::nullopt;
    }
    RegisterToolbar(bar);
    ApplyToolbar(*id);
    ApplyOptions();
    Changed();
    return id;
}

bool QtWorkspace::RenameToolbar(UINT id, const std::string& title) {
    if (!m_ws->Toolbars().Rename(id, title)) return false;
    ApplyToolbar(id);
    Changed();
    return true;
}

bool QtWorkspace::DeleteToolbar(UINT id) {
    if (!m_ws->Toolbars().Delete(id)) return false;
    m_frame.DestroyUserToolbarPane(id);
    Changed();
    return true;
}

QImage QtWorkspace::CommandImage(UINT command) const {
    if (const auto it = m_userImageOf.find(command);
        it != m_userImageOf.end() && CMFCToolBar::m_pUserImages)
        if (QImage image = CMFCToolBar::m_pUserImages->GetImage(it->second); !image.isNull())
            return image;
    return CMFCToolBar::GetCommandImage(command);
}

int QtWorkspace::UserImageOf(UINT command) const {
    const auto it = m_userImageOf.find(command);
    return it == m_userImageOf.end() ? -1 : it->second;
}

void QtWorkspace::SetUserImage(UINT command, int index) {
    if (index < 0)
        m_userImageOf.erase(command);
    else if (m_ws->Definition().IsKnownCommand(command))
        m_userImageOf[command] = index;
    ApplyAllToolbars();
    Changed();
}

// ---- keys ------------------------------------------------------------------------------------

bool QtWorkspace::AssignKey(BYTE flags, UINT key, UINT command) {
    if (!m_ws->Keyboard().Assign(flags, key, command)) return false;
    ApplyKeys();
    Changed();
    return true;
}

bool QtWorkspace::RemoveKey(BYTE flags, UINT key) {
    if (!m_ws->Keyboard().RemoveKey(flags, key)) return false;
    ApplyKeys();
    Changed();
    return true;
}

void QtWorkspace::ResetKeys() {
    m_ws->Keyboard().ResetAll();
    ApplyKeys();
    Changed();
}

QString QtWorkspace::KeyText(BYTE flags, UINT key) const {
    return QtAcceleratorKeys(AcceleratorEntry{flags, key, 0}).toString(QKeySequence::NativeText);
}

QString QtWorkspace::ShortcutText(UINT command) const {
    const auto keys = m_ws->Keyboard().KeysFor(command);
    if (keys.empty()) return {};
    return KeyText(keys.front().flags, keys.front().key);
}

void QtWorkspace::ApplyKeys() {
    if (QtAcceleratorTable* keys = m_frame.GetAccelerators())
        keys->SetEntries(m_ws->Keyboard().Table());
    if (m_menus) m_menus->UpdateShortcutTexts();
    ApplyContextMenus();
}

// ---- context menus ---------------------------------------------------------------------------

void QtWorkspace::ApplyContextMenus() {
    CContextMenuManager* manager = ContextMenus();
    if (!manager) return;
    for (const workspace::ContextMenuDefinition& menu : m_ws->Definition().contextMenus) {
        MenuResource effective = m_ws->ContextMenus().Effective(menu.resId);
        if (m_menus) m_menus->RewriteShortcutTexts(effective.items);
        manager->SetMenu(menu.resId, std::move(effective));
    }
}

bool QtWorkspace::InsertMenuItem(UINT menu, std::size_t index, UINT command) {
    if (!m_ws->ContextMenus().InsertItem(menu, index, command)) return false;
    ApplyContextMenus();
    Changed();
    return true;
}

bool QtWorkspace::RemoveMenuItem(UINT menu, std::size_t index) {
    if (!m_ws->ContextMenus().RemoveItem(menu, index)) return false;
    ApplyContextMenus();
    Changed();
    return true;
}

bool QtWorkspace::MoveMenuItem(UINT menu, std::size_t from, std::size_t to) {
    if (!m_ws->ContextMenus().MoveItem(menu, from, to)) return false;
    ApplyContextMenus();
    Changed();
    return true;
}

void QtWorkspace::ResetContextMenu(UINT menu) {
    m_ws->ContextMenus().Reset(menu);
    ApplyContextMenus();
    Changed();
}

void QtWorkspace::ResetMenuBar() {
    CBasePane* menuBar = m_frame.GetPane(AFX_IDW_MENUBAR);
    QMainWindow* window = m_frame.MainWindow();
    if (menuBar && window)
        if (QToolBar* bar = menuBar->DockingBar()) {
            // Back to the first row of the top edge: every top bar is taken out and put back
            // after it, in the order they had.
            std::vector<QToolBar*> top;
            for (CBasePane* pane : m_frame.GetPanes())
                if (QToolBar* b = pane->DockingBar(); b && b != bar && !b->isFloating() &&
                                                      window->toolBarArea(b) == Qt::TopToolBarArea)
                    top.push_back(b);
            std::sort(top.begin(), top.end(), [](QToolBar* a, QToolBar* b) {
                return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
            });
            window->removeToolBar(bar);
            window->addToolBar(Qt::TopToolBarArea, bar);
            bar->show();
            int lastY = -1;
            for (QToolBar* b : top) {
                const bool visible = b->isVisibleTo(window);
                const bool newRow = b->y() != lastY;
                lastY = b->y();
                window->removeToolBar(b);
                if (newRow) window->addToolBarBreak(Qt::TopToolBarArea);
                window->addToolBar(Qt::TopToolBarArea, b);
                b->setVisible(visible);
            }
        }
    if (m_menus) m_menus->UpdateShortcutTexts();
    Changed();
}

// ---- options and usage ---------------------------------------------------------------------

void QtWorkspace::SetOptions(const workspace::WorkspaceOptions& options) {
    m_ws->Options() = options;
    ApplyOptions();
    Changed();
}

void QtWorkspace::ApplyOptions() {
    const workspace::WorkspaceOptions& o = m_ws->Options();
    CMFCToolBar::m_bShowTooltips = o.tooltips ? TRUE : FALSE;
    CMFCToolBar::m_bShowShortcutKeys = o.shortcutsInTooltips ? TRUE : FALSE;
    CMFCToolBar::m_bLargeIcons = o.largeIcons ? TRUE : FALSE;
    CMFCToolBar::m_bShowTextLabels = o.textLabels ? TRUE : FALSE;
    for (CMFCToolBar* bar : Toolbars())
        bar->RefreshAppearance();
    if (m_menus) m_menus->SetShadows(o.menuShadows);
    // Qt has two menu effects: a roll (which stands for both unfolding and sliding) and a fade.
    const bool animate = o.menuAnimation != workspace::MenuAnimation::None;
    if (animate) QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu,
                                   o.menuAnimation == workspace::MenuAnimation::Fade);
}

void QtWorkspace::ResetUsage() {
    m_ws->Usage().Reset();
    Changed();
}

void QtWorkspace::OnCommand(UINT id) {
    m_ws->Usage().RecordUse(id);
}

// ---- the dialog and listeners --------------------------------------------------------------

void QtWorkspace::SetCustomizeDialog(QDialog* dialog) {
    m_dialog = dialog;
    m_customizer->CustomizeModeChanged();
}

void QtWorkspace::CustomizeDialogGone(const QObject* dialog) {
    if (m_dialog.data() != dialog && !m_dialog.isNull()) return;
    m_dialog = nullptr;
    m_customizer->CustomizeModeChanged();
}

int QtWorkspace::AddListener(std::function<void()> listener) {
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void QtWorkspace::RemoveListener(int id) {
    m_listeners.erase(id);
}

void QtWorkspace::Changed() {
    // A listener may remove itself or others while it runs.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        if (m_listeners.count(id) != 0 && listener) listener();
}

std::string QtWorkspace::CommandName(UINT command) const {
    const IResourceTable* resources = AfxGetResources();
    if (const MenuResource* menu = resources ? resources->FindMenu(m_frame.ResourceId()) : nullptr)
        if (const MenuItem* item = FindMenuItem(menu->items, command))
            return QtPlainMenuText(item->text);
    for (const workspace::ContextMenuDefinition& menu : m_ws->Definition().contextMenus)
        if (const MenuItem* item = FindMenuItem(menu.resource.items, command))
            return QtPlainMenuText(item->text);
    if (command == m_frame.CustomizeCommand()) return QtPlainMenuText(m_frame.CustomizeText());
    // The tooltip label of the command's string.
    const std::string text = AfxLoadString(command);
    if (const auto cut = text.find('\n'); cut != std::string::npos) return text.substr(cut + 1);
    return {};
}
