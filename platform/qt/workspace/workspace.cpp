/*
 * Keeps a workspace model and a frame's toolbars, keys, menus and window in step. An edit goes
 * into the model first; if the model takes it, the matching Apply method carries the result to the
 * widgets and Changed tells the listeners. Restore fills the model and then applies all its parts,
 * the bar state last because the toolkit can only place bars that exist; Save first captures the
 * bar state back into the model. User images are an exception: they are held by the frame's
 * command catalogue and stored inside the bar state blob. One follower hears of shortcut texts,
 * options and the customize mode.
 */
#include "platform/qt/workspace/workspace.h"

#include "platform/core/app.h"
#include "platform/core/command_ids.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/workspace/keyboard.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/bars/command_catalogue.h"
#include "platform/qt/bars/toolbar.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QDialog>
#include <QGuiApplication>
#include <QIODevice>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The bar state blob: what the toolkit keeps of the bars, the status bar's visibility (it is
// no toolbar, so the toolkit leaves it out) and the user images chosen for commands.
constexpr quint32 kBarStateMagic = 0x54565753; // "TVWS"
// Goes with the order of fields that CaptureBarState writes and ApplyBarState reads. A blob with
// another number is dropped before the rest is read.
constexpr quint32 kBarStateVersion = 1;
// Given to both saveState and restoreState; the toolkit refuses a state saved under another
// number.
constexpr int kToolkitStateVersion = 1;
// Bounds the reading loop when a damaged blob claims a huge count.
constexpr quint32 kMaxUserImages = 4096;

} // namespace

// Shrinks first and moves second, so that the clamps never get an upper bound below the lower one.
// The + 1 is there because QRect's right and bottom lie on the last pixel. On a 1920 x 1080 screen
// at (0, 0), a 400 x 300 window wanted at (1800, -20) lands at (1520, 0), since 1919 - 400 + 1 =
// 1520.
QRect FitOnScreen(const QRect& wanted, const QRect& available) {
    QRect fit(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    fit.moveLeft(std::clamp(fit.left(), available.left(), available.right() - fit.width() + 1));
    fit.moveTop(std::clamp(fit.top(), available.top(), available.bottom() - fit.height() + 1));
    return fit;
}

// The text as a list shows it: "&Open\tCtrl+O" gives "Open", "Save(&S)" gives "Save" and "R&&D"
// gives "R&D". The bracketed keys go first, while their ampersand is still there to find them by.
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

// Every command's first name in the items, as a list shows it; a name already given stands.
void CollectNames(const std::vector<MenuItem>& items, std::map<UINT, std::string>& names) {
    for (const MenuItem& item : items) {
        if (item.IsPopup())
            CollectNames(item.children, names);
        else if (!item.separator)
            names.emplace(item.id, QtPlainMenuText(item.text));
    }
}

// index -1 gives the command its own image back.
void SetCatalogueUserImage(QtCommandCatalogue& commands, UINT command, int index) {
    // With no user images loaded the index is still recorded, with an empty image beside it.
    const CMFCToolBarImages* images = CMFCToolBar::m_pUserImages;
    commands.SetUserImage(command, index,
                          index >= 0 && images ? images->GetImage(index) : QImage());
}

// The text after each item's tab as the catalogue has it.
void RewriteShortcutTexts(const QtCommandCatalogue& commands, std::vector<MenuItem>& items) {
    // Changes the items in place, so the caller hands in a copy and keeps the original texts.
    for (MenuItem& item : items) {
        if (item.IsPopup())
            RewriteShortcutTexts(commands, item.children);
        else if (!item.separator && item.id != 0)
            item.text = commands.MenuText(item.id, item.text);
    }
}

// Null when there is no application object or it is not a CWinAppEx; callers then leave context
// menus alone.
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
            // The show event arrives while the window is still being shown, so the raising waits
            // for the event loop. Bars may have gone or docked by then, hence the checks. After
            // one round the object deletes itself; if the window never shows, it goes with the
            // window.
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

// Both ends are included; a first id above the last gives an empty list.
std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace

// Gathers what the frame and the application offer, builds the definition from it and makes the
// model over that. Nothing reaches the widgets yet except the command names; the rest waits for
// Restore.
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
    // Stays at the default keys, for ApplyKeys to compare with. The shared pointer has an empty
    // deleter because the definition belongs to m_ws, which must therefore stay alive as long as
    // this map uses it.
    m_defaultKeys = std::make_unique<workspace::KeyboardMap>(
        std::shared_ptr<const workspace::WorkspaceDefinition>(
            &m_ws->Definition(), [](const workspace::WorkspaceDefinition*) {}));
    // CommandNames reads the model's definition, so this comes after m_ws is made.
    frame.Commands().SetNames(CommandNames());
}

QtWorkspace::~QtWorkspace() {
    // The dialog works on this; it goes first.
    CloseCustomizeDialog();
    m_listeners.clear();
}

void QtWorkspace::CloseCustomizeDialog() {
    // Deleting null does nothing, so this may be called with no dialog open.
    delete m_dialog.data();
}

// ---- the settings store --------------------------------------------------------------------

void QtWorkspace::Restore(ISettingsStore* store, bool reconcileResourceUpdates) {
    // Without a store the model starts from its defaults, and the steps below are the same either
    // way.
    if (store)
        workspace::RestoreWorkspace(*m_ws, *store, reconcileResourceUpdates);
    else
        m_ws->ResetToDefaults();
    // The model may know user toolbars the frame has no pane for yet. They are made here, before
    // any layout or saved position is applied to them.
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        if (!m_frame.GetPane(toolbar.id)) m_frame.CreateUserToolbarPane(toolbar.id, toolbar.title);
    for (CMFCToolBar* bar : Toolbars())
        RegisterToolbar(bar);
    ApplyAllToolbars();
    ApplyKeys();
    ApplyContextMenus();
    ApplyOptions();
    ApplyBarState();
    // Until this is set Save does nothing, so a frame closed before it was restored does not
    // overwrite the stored settings with a bare model.
    m_restored = true;
}

void QtWorkspace::Save(ISettingsStore* store) {
    if (!store || !m_restored) return;
    // Positions, sizes and user images are not tracked as they change; they are read off the
    // window now, just before the model is written.
    CaptureBarState();
    workspace::SaveWorkspace(*m_ws, *store);
}

void QtWorkspace::CaptureBarState() {
    QMainWindow* window = m_frame.MainWindow();
    if (!window) return;
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        // Fixed, so that the blob reads the same whichever later Qt wrote it; ApplyBarState sets
        // the same one.
        out.setVersion(QDataStream::Qt_6_0);
        // A frame without a status bar is saved as showing it.
        const CBasePane* status = m_frame.GetPane(AFX_IDW_STATUS_BAR);
        out << kBarStateMagic << kBarStateVersion << window->saveState(kToolkitStateVersion)
            << bool(status == nullptr || status->IsVisible())
            << static_cast<quint32>(m_frame.Commands().UserImages().size());
        for (const auto& [command, image] : m_frame.Commands().UserImages())
            out << static_cast<quint32>(command) << static_cast<qint32>(image);
    }
    m_ws->Frame().barState = blob.toBase64().toStdString();

    const bool maximised = window->isMaximized() || window->isFullScreen();
    // For a maximised window the size it would return to is kept. Full screen is saved as
    // maximised. An empty rectangle is not stored, and the earlier placement stands.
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
        // The screen the window opens on is the one holding most of it. A window saved on a
        // screen that is no longer there comes up where the system puts it.
        const QScreen* on = nullptr;
        // Starting from 0 means that a screen sharing nothing with the window is never chosen, and
        // of two equal shares the first listed wins. A window with 600 of its 1000 columns on one
        // screen and 400 on the next opens on the first, if both show its full height.
        qint64 most = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect common = screen->availableGeometry().intersected(wanted);
            const qint64 area = qint64(common.width()) * common.height();
            if (area > most) most = area, on = screen;
        }
        // Sizes are kept in the toolkit's pixels, which grow with the scale factor: a window
        // saved at 1200 x 750 is 2400 x 1500 device pixels at QT_SCALE_FACTOR=2. It is made
        // to fit the screen it opens on, whole.
        // The frame the system draws around the window goes on the screen too, as far as it
        // is known yet.
        if (on) {
            const QRect frameNow = window->frameGeometry();
            const QRect clientNow = window->geometry();
            const QMargins frame(
                clientNow.left() - frameNow.left(), clientNow.top() - frameNow.top(),
                frameNow.right() - clientNow.right(), frameNow.bottom() - clientNow.bottom());
            // The margins are added for the fit and taken off again, as setGeometry wants the area
            // inside the frame. With a 30 pixel title bar, a window wanted at y 0 reaches up to
            // -30; it is moved down to 0, and the inside starts at 30.
            window->setGeometry(FitOnScreen(wanted + frame, on->availableGeometry()) - frame);
        }
        // Comes after setGeometry, so that the saved size is the one the window returns to.
        if (p->maximised) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    if (frame.barState.empty()) return;
    // Broken base64 decodes to nothing; the reads below then fail and the bars keep their present
    // places.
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
    // A blob cut short ends the loop, and the images read before that are kept.
    for (quint32 i = 0; i < std::min(images, kMaxUserImages); ++i) {
        quint32 command = 0;
        qint32 image = -1;
        in >> command >> image;
        if (in.status() != QDataStream::Ok) break;
        // A command the definition no longer knows loses its image here, as does an entry with a
        // negative index.
        if (image >= 0 && m_ws->Definition().IsKnownCommand(command)) chosen[command] = image;
    }
    m_frame.Commands().ClearUserImages();
    for (const auto& [command, image] : chosen)
        SetCatalogueUserImage(m_frame.Commands(), command, image);
    // Restore laid out the buttons before the images were known, so they are laid out once more.
    if (!chosen.empty()) ApplyAllToolbars();
    // Finds the bars by their object names, so the user toolbars have to exist by now.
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
    // A window already on screen needs no help. The new object belongs to the window.
    if (!floating.empty() && !window->isVisible())
        new RaiseFloatingBars(window, std::move(floating));
}

// ---- toolbars ------------------------------------------------------------------------------

CMFCToolBar* QtWorkspace::ToolbarById(UINT id) const {
    // Other panes, such as the menu bar, are turned away even if the frame has one with that id,
    // so the workspace arranges only the standard and the user toolbars.
    if (id != m_ws->Definition().standardToolbarId && !m_ws->Definition().IsUserToolbarId(id))
        return nullptr;
    return dynamic_cast<CMFCToolBar*>(m_frame.GetPane(id));
}

std::vector<CMFCToolBar*> QtWorkspace::Toolbars() const {
    std::vector<CMFCToolBar*> bars;
    // The standard toolbar comes first, then the user's in the model's order; one without a pane
    // is left out.
    if (CMFCToolBar* standard = ToolbarById(m_ws->Definition().standardToolbarId))
        bars.push_back(standard);
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        if (CMFCToolBar* bar = ToolbarById(toolbar.id)) bars.push_back(bar);
    return bars;
}

void QtWorkspace::RegisterToolbar(CMFCToolBar* bar) {
    if (!bar || !bar->DockingBar()) return;
    // Without this the toolkit sends the bar no drag or drop events.
    bar->DockingBar()->setAcceptDrops(true);
    // The bar's drop-down shows, hides and resets through the model.
    const UINT id = bar->GetDlgCtrlID();
    // The calls carry the bar's id, not a pointer to it, and look the toolbar up in the model each
    // time. Change then lays the bars out again, but only if the model accepted the edit.
    bar->SetArranger(
        CMFCToolBar::Arranger{[this, id](std::size_t index, bool shown) {
                                  Change(Part::Toolbars, [&](workspace::Workspace& ws) {
                                      return ws.Toolbars().SetButtonVisible(id, index, shown);
                                  });
                              },
                              [this, id] {
                                  Change(Part::Toolbars, [&](workspace::Workspace& ws) {
                                      return ws.Toolbars().Reset(id);
                                  });
                              }});
}

void QtWorkspace::ApplyToolbar(UINT id) {
    const workspace::Toolbar* toolbar = m_ws->Toolbars().Find(id);
    CMFCToolBar* bar = ToolbarById(id);
    // Either side may be missing: a toolbar without a pane has nothing to draw on, and a pane
    // unknown to the model has no layout.
    if (!toolbar || !bar) return;
    bar->ApplyLayout(toolbar->buttons);
    // Only user toolbars take their title from the model.
    if (toolbar->IsUser() && bar->GetWindowText() != toolbar->title)
        bar->SetWindowText(toolbar->title);
}

void QtWorkspace::ApplyAllToolbars() {
    ApplyToolbar(m_ws->Definition().standardToolbarId);
    for (const workspace::Toolbar& toolbar : m_ws->Toolbars().UserToolbars())
        ApplyToolbar(toolbar.id);
}

bool QtWorkspace::MoveButton(UINT fromBar, std::size_t from, UINT toBar, std::size_t to) {
    // `to` counts with the button still in its place. Taking it out moves the later ones down by
    // one, so for A B C D E a move from 1 to 4 becomes 1 to 3: without B the list is A C D E, and
    // place 3 is still just before E.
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

bool QtWorkspace::CanAddUserToolbar() const {
    return m_ws->Toolbars().UserToolbars().size() < m_ws->Toolbars().MaxUserToolbars();
}

std::optional<UINT> QtWorkspace::AddUserToolbar(const std::string& title) {
    const auto id = m_ws->Toolbars().CreateUserToolbar(title);
    if (!id) return std::nullopt;
    CMFCToolBar* bar = m_frame.CreateUserToolbarPane(*id, title);
    if (!bar) {
        // The id was taken in the model before the pane was tried. Giving it back keeps the model
        // from listing a toolbar that has no pane.
        m_ws->Toolbars().Delete(*id);
        return std::nullopt;
    }
    RegisterToolbar(bar);
    ApplyToolbar(*id);
    // Refreshes the look of all the bars, the new one included.
    ApplyOptions();
    Changed();
    return id;
}

bool QtWorkspace::DeleteToolbar(UINT id) {
    // The model decides whether the toolbar can go; if it refuses, the pane stays.
    if (!m_ws->Toolbars().Delete(id)) return false;
    m_frame.DestroyUserToolbarPane(id);
    Changed();
    return true;
}

void QtWorkspace::SetUserImage(UINT command, int index) {
    // Giving a command its own image back is allowed for any id, choosing a user image only for
    // known commands, the same rule ApplyBarState follows.
    if (index < 0 || m_ws->Definition().IsKnownCommand(command))
        SetCatalogueUserImage(m_frame.Commands(), command, index);
    ApplyAllToolbars();
    Changed();
}

// ---- keys ------------------------------------------------------------------------------------

void QtWorkspace::ApplyKeys() {
    if (QtAcceleratorTable* keys = m_frame.GetAccelerators())
        keys->SetEntries(m_ws->Keyboard().Table());
    std::map<UINT, QtCommandCatalogue::Keys> shown;
    for (const UINT command : m_ws->Definition().commands) {
        const auto keys = m_ws->Keyboard().KeysFor(command);
        QtCommandCatalogue::Keys& entry = shown[command];
        if (!keys.empty()) entry.first = QtKeyText(keys.front().flags, keys.front().key);
        // Compares the whole list of keys, so a command that lost its default keys counts as
        // changed although it has no first key to show.
        entry.changed = keys != m_defaultKeys->KeysFor(command);
    }
    // The catalogue gets the keys before the follower and the context menus are told to refresh,
    // because both take their shortcut texts from it.
    m_frame.Commands().SetKeys(std::move(shown));
    Tell(Event::ShortcutTexts);
    ApplyContextMenus();
}

// ---- context menus ---------------------------------------------------------------------------

void QtWorkspace::ApplyContextMenus() {
    CContextMenuManager* manager = ContextMenus();
    if (!manager) return;
    for (const workspace::ContextMenuDefinition& menu : m_ws->Definition().contextMenus) {
        // Each time a fresh copy from the model, so the texts are rewritten from the model's own
        // and not from the last rewriting.
        MenuResource effective = m_ws->ContextMenus().Effective(menu.resId);
        RewriteShortcutTexts(m_frame.Commands(), effective.items);
        manager->SetMenu(menu.resId, std::move(effective));
    }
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
            // Reading order: by row, then from left to right within a row.
            std::sort(top.begin(), top.end(), [](QToolBar* a, QToolBar* b) {
                return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
            });
            window->removeToolBar(bar);
            window->addToolBar(Qt::TopToolBarArea, bar);
            bar->show();
            // No bar starts at -1, so the first one always opens a row below the menu bar. Bars at
            // y 24, 24 and 50 get a break before the first and the third.
            int lastY = -1;
            for (QToolBar* b : top) {
                // Asked before the bar is taken out, because removeToolBar hides it.
                const bool visible = b->isVisibleTo(window);
                const bool newRow = b->y() != lastY;
                lastY = b->y();
                window->removeToolBar(b);
                if (newRow) window->addToolBarBreak(Qt::TopToolBarArea);
                window->addToolBar(Qt::TopToolBarArea, b);
                b->setVisible(visible);
            }
        }
    Tell(Event::ShortcutTexts);
    Changed();
}

// ---- options and usage ---------------------------------------------------------------------

void QtWorkspace::ApplyOptions() {
    // The four flags are shared by all toolbars, so they are set before any bar is told to
    // refresh.
    const workspace::WorkspaceOptions& o = m_ws->Options();
    CMFCToolBar::m_bShowTooltips = o.tooltips ? TRUE : FALSE;
    CMFCToolBar::m_bShowShortcutKeys = o.shortcutsInTooltips ? TRUE : FALSE;
    CMFCToolBar::m_bLargeIcons = o.largeIcons ? TRUE : FALSE;
    CMFCToolBar::m_bShowTextLabels = o.textLabels ? TRUE : FALSE;
    for (CMFCToolBar* bar : Toolbars())
        bar->RefreshAppearance();
    Tell(Event::Options);
    // Qt has two menu effects: a roll (which stands for both unfolding and sliding) and a fade.
    const bool animate = o.menuAnimation != workspace::MenuAnimation::None;
    // Menu effects work only while the general switch is on. It is never switched off here, as
    // other effects depend on it too.
    if (animate) QApplication::setEffectEnabled(Qt::UI_General, true);
    // Fade needs both switches; with only this one on, menus roll.
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu,
                                   o.menuAnimation == workspace::MenuAnimation::Fade);
}

void QtWorkspace::OnCommand(UINT id) {
    // Nothing is redrawn and no listener called: the menus read the usage the next time they open.
    m_ws->Usage().RecordUse(id);
}

// ---- the dialog and listeners --------------------------------------------------------------

void QtWorkspace::SetCustomizeDialog(QDialog* dialog) {
    m_dialog = dialog;
    // Told after the pointer is set, so that a follower asking for the dialog sees the new state.
    Tell(Event::CustomizeMode);
}

void QtWorkspace::CustomizeDialogGone(const QObject* dialog) {
    // A late word from an earlier dialog must not end the mode while another one is open. If the
    // pointer is already empty, the follower is still told.
    if (m_dialog.data() != dialog && !m_dialog.isNull()) return;
    m_dialog = nullptr;
    Tell(Event::CustomizeMode);
}

int QtWorkspace::AddListener(std::function<void()> listener) {
    // Ids count up and are not given out again, so an old id cannot remove a newer listener.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void QtWorkspace::RemoveListener(int id) {
    m_listeners.erase(id);
}

void QtWorkspace::Tell(Event event) const {
    if (m_follower) m_follower(event);
}

bool QtWorkspace::Change(Part part, const std::function<bool(workspace::Workspace&)>& change) {
    // False means that the model is as it was: nothing is applied and no listener hears of it.
    if (!change(*m_ws)) return false;
    switch (part) {
    case Part::Toolbars:
        ApplyAllToolbars();
        break;
    case Part::Keys:
        ApplyKeys();
        break;
    case Part::ContextMenus:
        ApplyContextMenus();
        break;
    case Part::Options:
        ApplyOptions();
        break;
    // The menus ask for the usage as they open, so there is no widget to bring up to date.
    case Part::Usage:
        break;
    }
    Changed();
    return true;
}

void QtWorkspace::Changed() {
    // A listener may remove itself or others while it runs.
    const auto listeners = m_listeners;
    // Runs over the copy but checks the live map: if listener 1 removes listener 2, the copy still
    // holds 2 and it is skipped. One added meanwhile waits for the next change.
    for (const auto& [id, listener] : listeners)
        if (m_listeners.count(id) != 0 && listener) listener();
}

std::map<UINT, std::string> QtWorkspace::CommandNames() const {
    // The menu bar's texts first, then the context menus', then the customize entry's; a
    // command no menu names goes by its tooltip (the catalogue's fallback).
    std::map<UINT, std::string> names;
    const IResourceTable* resources = AfxGetResources();
    // Without resources, or a menu under the frame's id, the names start with the context menus.
    if (const MenuResource* menu = resources ? resources->FindMenu(m_frame.ResourceId()) : nullptr)
        CollectNames(menu->items, names);
    for (const workspace::ContextMenuDefinition& menu : m_ws->Definition().contextMenus)
        CollectNames(menu.resource.items, names);
    if (m_frame.CustomizeCommand() != 0)
        names.emplace(m_frame.CustomizeCommand(), QtPlainMenuText(m_frame.CustomizeText()));
    return names;
}
