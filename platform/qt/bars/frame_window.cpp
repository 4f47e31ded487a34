#include "platform/qt/bars/frame_window.h"

#include "platform/core/app.h"
#include "platform/core/command_ids.h"
#include "platform/core/document.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/view.h"
#include "platform/qt/bars/accelerators.h"
#include "platform/qt/bars/resource_images.h"
#include "platform/qt/bars/toolbar.h"
#include "platform/qt/print/print_loader.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusTipEvent>
#include <QToolBar>

#include <algorithm>
#include <malloc.h>
#include <utility>

class CFrameWndEx::Window : public QMainWindow {
  public:
    explicit Window(CFrameWndEx* frame) : m_frame(frame) {}

    // The bar area's context menu is the frame's, when it offers one.
    QMenu* createPopupMenu() override { return m_frame->CreatePaneContextMenu(this); }

    // The window system gets the icon once the first frame is out. Each of its six sizes is
    // decoded and sent as pixels, 360 kB in all, which the window made with it waited for
    // before it was mapped; nothing in the window itself shows the icon. A window shown
    // minimized paints nothing, so it gets the icon at once.
    void SetIconAfterFirstFrame(QIcon icon) {
        if (m_painted) {
            setWindowIcon(icon);
            return;
        }
        m_pendingIcon = std::move(icon);
    }

  protected:
    bool event(QEvent* event) override {
        const bool firstPaint = event->type() == QEvent::Paint && !m_painted;
        if (firstPaint) m_painted = true;
        const bool result = QMainWindow::event(event);
        if (!m_pendingIcon.isNull()) {
            if (firstPaint)
                // Posted: the rest of the frame is drawn and sent before it runs.
                QMetaObject::invokeMethod(
                    this, [this] { ApplyPendingIcon(); }, Qt::QueuedConnection);
            else if (event->type() == QEvent::Show && isMinimized())
                ApplyPendingIcon();
        }
        return result;
    }
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        m_frame->OnClose();
    }

  private:
    void ApplyPendingIcon() {
        if (m_pendingIcon.isNull()) return;
        setWindowIcon(std::exchange(m_pendingIcon, QIcon()));
    }

    CFrameWndEx* m_frame;
    QIcon m_pendingIcon;
    bool m_painted = false;
};

// A floating bar is a window of its own, where the prompts of its buttons and menus would
// stop: they are handed to the main window, whose status bar shows them.
class CFrameWndEx::TipForwarder : public QObject {
  public:
    TipForwarder(QMainWindow* window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A status tip climbs from a widget to its parents until it meets a window. A docked bar
        // therefore lets it pass on to the main window by itself; the filter steps in just for a
        // bar that is a window, where the climb would end.
        if (event->type() != QEvent::StatusTip) return false;
        auto* bar = qobject_cast<QWidget*>(watched);
        if (!bar || !bar->isWindow()) return false;
        QStatusTipEvent tip(static_cast<QStatusTipEvent*>(event)->tip());
        // sendEvent delivers at once, so the copy can live on the stack. Returning true afterwards
        // stops the original at the bar.
        QCoreApplication::sendEvent(m_window, &tip);
        return true;
    }

  private:
    QMainWindow* m_window;
};

// The frame's own window services.
class CFrameWndEx::Host : public IWindowHost {
  public:
    explicit Host(QMainWindow* window) : m_window(window) {}
    // The whole window counts as the client area, bars included: a window of 800 by 600 gives {0,
    // 0, 800, 600}.
    CRect GetClientRect() const override { return {0, 0, m_window->width(), m_window->height()}; }
    void Invalidate(bool) override { m_window->update(); }
    void SetScrollInfo(int, const SCROLLINFO&, bool) override {}
    bool GetScrollInfo(int, SCROLLINFO&) const override { return false; }
    std::unique_ptr<CDC> GetDC() override { return nullptr; }
    CPoint ClientToScreen(CPoint p) const override {
        const QPoint q = m_window->mapToGlobal(QPoint(p.x, p.y));
        return {q.x(), q.y()};
    }
    LRESULT Default() override { return 0; }
    bool OpenClipboard() override {
        IClipboard* clipboard = AfxServices().clipboard;
        return clipboard && clipboard->Open();
    }

  private:
    QMainWindow* m_window;
};

CFrameWndEx::CFrameWndEx() {
    // The status bar's id is the command that shows and hides it.
    BindCommand(AFX_IDW_STATUS_BAR, [this] { OnPaneCheck(AFX_IDW_STATUS_BAR); });
}

CFrameWndEx::~CFrameWndEx() {
    // The workspace (and the customization dialog with it) works on the bars: it goes first,
    // then the user toolbars, while the window they live in is still there.
    m_workspace.reset();
    // The plain pointers go before their owners, so none is left dangling. Both lists are still
    // live members while the toolbars are destroyed, as RemovePane may edit them then.
    m_userToolbars.clear();
    m_ownedUserToolbars.clear();
    // Closing the preview puts the view back and refreshes the panes, so it needs the window and
    // the accelerators, which are released further down.
    if (m_preview) ClosePrintPreview();
    // The presenter set in LoadFrame captures this frame; left in place, it would call into a
    // destroyed object.
    if (QtPrintingService* printing = QtPrintingService::Current(); printing && m_window)
        printing->SetPreviewPresenter(nullptr);
    // The windows go first: the view they host is the base's.
    QtSetFrameWindow(this, nullptr);
    // The base is given a plain pointer to the host, so it is detached before the host is
    // destroyed.
    AttachHost(nullptr);
    m_accelerators.reset();
    m_host.reset();
    m_window.reset();
}

BOOL CFrameWndEx::PreCreateWindow(CREATESTRUCT& cs) {
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CFrameWndEx::LoadFrame(UINT resId, UINT style, CWnd*, CCreateContext* context) {
    m_nIDResource = resId;
    const std::string appTitle = AfxGetAppTitle();
    CREATESTRUCT cs;
    cs.style = style ? style : WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    cs.lpszName = appTitle.c_str();
    if (!PreCreateWindow(cs)) return FALSE;
    m_dwStyle = cs.style;
    m_strTitle = cs.lpszName ? cs.lpszName : "";

    auto window = std::make_unique<Window>(this);
    Window* made = window.get();
    m_window = std::move(window);
    QtSetFrameWindow(this, m_window.get());
    m_window->setWindowTitle(QString::fromUtf8(m_strTitle.c_str()));
    if (const QIcon icon = QtLoadIconResource(resId); !icon.isNull())
        made->SetIconAfterFirstFrame(icon);
    m_tipForwarder = new TipForwarder(m_window.get());
    m_host = std::make_unique<Host>(m_window.get());
    AttachHost(m_host.get());
    if (cs.cx > 0 && cs.cy > 0) {
        m_window->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Where the system picks the size: three quarters of the screen, centred.
        const QRect area = screen->availableGeometry();
        const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
        m_window->resize(size);
        m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    if (const IResourceTable* res = AfxGetResources())
        if (const AcceleratorTable* table = res->FindAccelerators(resId))
            m_accelerators = std::make_unique<QtAcceleratorTable>(
                m_window.get(), *table, [this](UINT id) { SendCommand(id); });

    m_pCreateContext = context;
    const int created = OnCreate(cs);
    m_pCreateContext = nullptr;
    if (created == -1) {
        QtSetFrameWindow(this, nullptr);
        AttachHost(nullptr);
        m_viewWindow = nullptr;
        m_accelerators.reset();
        m_host.reset();
        m_window.reset();
        return FALSE;
    }
    if (QtPrintingService* printing = QtPrintingService::Current())
        printing->SetPreviewPresenter([this](CView& view) { ShowPrintPreview(view); });
    UpdateCommandUI();
    auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp());
    if (app) app->LoadState();
    // The saved workspace, with the context menus the application registered just now.
    m_workspace = MakeWorkspace();
    if (m_workspace)
        m_workspace->Restore(app ? app->Settings() : nullptr, app && app->IsResourceSmartUpdate());
    return TRUE;
}

int CFrameWndEx::OnCreate(CREATESTRUCT&) {
    CView* view = CreateView(m_pCreateContext);
    if (!view) return -1;
    CREATESTRUCT viewCs;
    if (!view->PreCreateWindow(viewCs)) return -1;
    m_viewWindow = new QtViewWindow(view, m_window.get());
    m_window->setCentralWidget(m_viewWindow);
    m_viewWindow->setFocus();
    return 0;
}

void CFrameWndEx::ActivateFrame(int showCmd) {
    // The default of -1, like other negative values, means a plain SW_SHOW.
    ShowWindow(showCmd < 0 ? SW_SHOW : showCmd);
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
    OnUpdateFrameTitle();
}

BOOL CFrameWndEx::ShowWindow(int showCmd) {
    if (!m_window) return FALSE;
    // Read before the change, because the result tells whether the window was visible earlier, not
    // whether the call worked.
    const bool wasVisible = m_window->isVisible();
    switch (showCmd) {
    case SW_HIDE:
        m_window->hide();
        break;
    case SW_SHOWMINIMIZED:
        m_window->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_window->showMaximized();
        break;
    default:
        m_window->show();
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

void CFrameWndEx::UpdateWindow() {
    // repaint draws at once, where update would wait for the event loop.
    if (m_window && m_window->isVisible()) m_window->repaint();
}

void CFrameWndEx::OnUpdateFrameTitle() {
    if (!m_window) return;
    // Starts from the stored caption, not from the one on the window, so repeated calls do not
    // pile up document names.
    QString title = QString::fromUtf8(m_strTitle.c_str());
    if (m_dwStyle & FWS_ADDTOTITLE) {
        if (CDocument* doc = GetActiveDocument(); doc && !doc->GetPathName().empty()) {
            const std::string& path = doc->GetPathName();
            // "/data/log.bin" gives "log.bin", and the caption "log.bin - " plus the title. With
            // no slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
            const std::string name = path.substr(path.rfind('/') + 1);
            title = QString::fromUtf8(name.c_str()) + QStringLiteral(" - ") + title;
        }
    }
    m_window->setWindowTitle(title);
}

void CFrameWndEx::OnClose() {
    // The preview rests the bars; they are saved as the user had them.
    if (m_preview) ClosePrintPreview();
    // Saving comes before Quit, while the bars and the window still stand as the user left them.
    if (m_workspace)
        if (CWinApp* app = AfxGetApp()) m_workspace->Save(app->Settings());
    if (IApplicationBackend* backend = CWinApp::Backend()) backend->Quit();
}

void CFrameWndEx::DestroyWindow() {
    // The window is only hidden; it lives on until the destructor, so pointers to it and its
    // children stay valid.
    if (m_window) m_window->hide();
}

// ---- commands ------------------------------------------------------------------------------

void CFrameWndEx::SendCommand(UINT id) {
    // The personalised menus learn what the user runs.
    if (m_workspace) m_workspace->OnCommand(id);
    RouteCommand(id);
    UpdateCommandUI();
}

// The return value says whether the command has a check mark at all; checked is written only when
// it is true. A missing status bar still counts as checkable, but unset.
bool CFrameWndEx::GetCommandCheck(UINT id, bool& checked) const {
    if (id == AFX_IDW_STATUS_BAR) {
        const CBasePane* pane = GetPane(id);
        checked = pane && pane->IsVisible();
        return true;
    }
    return false;
}

void CFrameWndEx::UpdateCommandUI() {
    // Walks a copy, so that a pane added or removed during an update does not invalidate the
    // loop's iterators.
    for (CBasePane* pane : std::vector<CBasePane*>(m_panes))
        pane->OnUpdateCmdUI(*this);
}

// ---- bars ------------------------------------------------------------------------------------

void CFrameWndEx::AddPane(CBasePane* pane) {
    // Refusing a pane already listed keeps it from appearing twice in the menus.
    if (!pane || std::find(m_panes.begin(), m_panes.end(), pane) != m_panes.end()) return;
    m_panes.push_back(pane);
    if (QToolBar* bar = pane->DockingBar(); bar && m_tipForwarder)
        bar->installEventFilter(m_tipForwarder);
    // A bar's id is also the command of its entry in the bar lists.
    const UINT id = pane->GetDlgCtrlID();
    // The handler captures the id and looks the pane up when it runs, so it does no harm once the
    // pane has gone: OnPaneCheck finds nothing and returns.
    if (id != 0 && pane->CanBeClosed()) BindCommand(id, [this, id] { OnPaneCheck(id); });
}

// Only forgets the pane, whose owner destroys it. The second erase matters for user toolbars
// alone.
void CFrameWndEx::RemovePane(CBasePane* pane) {
    std::erase(m_panes, pane);
    std::erase(m_userToolbars, pane);
}

CBasePane* CFrameWndEx::GetPane(UINT id) const {
    for (CBasePane* pane : m_panes)
        if (pane->GetDlgCtrlID() == id) return pane;
    return nullptr;
}

BOOL CFrameWndEx::EnableDocking(UINT alignment) {
    m_dwDockAlignment = alignment & CBRS_ALIGN_ANY;
    if (m_window) m_window->setDockNestingEnabled(true);
    return TRUE;
}

void CFrameWndEx::DockPane(CBasePane* pane, UINT, const CRect*) {
    QToolBar* bar = pane ? pane->DockingBar() : nullptr;
    if (!bar || !m_window) return;
    // Any style without the bottom bit docks at the top, left and right included. The dock bar id
    // and the rectangle are not used.
    const Qt::ToolBarArea area =
        (pane->GetPaneStyle() & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
    // Each docked bar starts a row of its own after the bars already at that edge.
    bool others = false;
    for (CBasePane* p : m_panes)
        if (QToolBar* b = p->DockingBar();
            b && b != bar && !b->isFloating() && m_window->toolBarArea(b) == area)
            others = true;
    // Taken out first, so that the break below lands after the other bars and the bar follows it.
    // Removing a toolbar also hides it, which is why its visibility is set again from the style at
    // the end.
    m_window->removeToolBar(bar);
    if (others) m_window->addToolBarBreak(area);
    m_window->addToolBar(area, bar);
    bar->setVisible((pane->GetPaneStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWndEx::EnableAutoHidePanes(UINT alignment) {
    m_dwAutoHideAlignment = alignment & CBRS_ALIGN_ANY;
    return TRUE;
}

void CFrameWndEx::EnablePaneContextMenu(BOOL enable, UINT customizeCmd,
                                        const std::string& customizeText,
                                        UINT toolbarsMenuEntryId) {
    m_bPaneMenu = enable;
    m_nCustomizeCmd = customizeCmd;
    m_strCustomizeText = customizeText;
    m_nToolbarsMenuEntry = toolbarsMenuEntryId;
}

std::vector<QAction*> CFrameWndEx::MakePaneMenuActions(QMenu& menu) {
    std::vector<QAction*> actions;
    // The name must match kGeneratedProperty in menu_bar.cpp. QtUpdateFrameMenu deletes the
    // actions marked with it at the next opening; unmarked ones would pile up in the menu.
    const auto mark = [](QAction* a) { a->setProperty("tolvanGenerated", true); };
    for (CBasePane* pane : m_panes) {
        // A pane without a docking toolbar has no entry in this list.
        if (!pane->DockingBar()) continue;
        const UINT id = pane->GetDlgCtrlID();
        auto* entry = new QAction(QString::fromUtf8(pane->GetWindowText().c_str()), &menu);
        mark(entry);
        entry->setData(id);
        entry->setCheckable(true);
        entry->setChecked(pane->IsVisible());
        // A bar that cannot be closed is listed with its check mark, but greyed.
        entry->setEnabled(pane->CanBeClosed() != FALSE);
        // Captures the id, not the pane, so an entry does not touch a pane destroyed since. The
        // menu as context ends the connection with it.
        QObject::connect(entry, &QAction::triggered, &menu, [this, id] { SendCommand(id); });
        actions.push_back(entry);
    }
    if (m_nCustomizeCmd != 0 && !m_strCustomizeText.empty()) {
        auto* separator = new QAction(&menu);
        separator->setSeparator(true);
        mark(separator);
        actions.push_back(separator);
        auto* customize = new QAction(QString::fromUtf8(m_strCustomizeText.c_str()), &menu);
        mark(customize);
        customize->setData(m_nCustomizeCmd);
        customize->setEnabled(IsCommandEnabled(m_nCustomizeCmd));
        const UINT command = m_nCustomizeCmd;
        QObject::connect(customize, &QAction::triggered, &menu,
                         [this, command] { SendCommand(command); });
        actions.push_back(customize);
    }
    return actions;
}

QMenu* CFrameWndEx::CreatePaneContextMenu(QWidget* parent) {
    // No menu during a preview: its entries would toggle bars that are hidden for the moment and
    // due to be shown again.
    if (!m_bPaneMenu || m_preview) return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("paneContextMenu"));
    for (QAction* action : MakePaneMenuActions(*menu))
        menu->addAction(action);
    return menu;
}

void CFrameWndEx::OnPaneCheck(UINT id) {
    CBasePane* pane = GetPane(id);
    if (!pane || !pane->CanBeClosed()) return;
    pane->ShowPane(pane->IsVisible() ? FALSE : TRUE);
}

BOOL CFrameWndEx::InitUserToolbars(const char*, UINT firstId, UINT lastId) {
    // Both ends belong to the range, so equal ids allow one toolbar. A first id of 0 is accepted
    // here, but CreateUserToolbarPane reads it as no range.
    if (firstId > lastId) return FALSE;
    m_nUserToolbarFirst = firstId;
    m_nUserToolbarLast = lastId;
    return TRUE;
}

CMFCToolBar* CFrameWndEx::GetUserToolBarByIndex(int index) const {
    // The index follows the order of the ids, not the order in which the toolbars were made.
    if (index < 0 || index >= static_cast<int>(m_userToolbars.size())) return nullptr;
    return m_userToolbars[static_cast<std::size_t>(index)];
}

CMFCToolBar* CFrameWndEx::OnCreateUserToolbar(WPARAM wp, LPARAM lp) {
    return OnToolbarCreateNew(wp, lp);
}

CMFCToolBar* CFrameWndEx::OnToolbarCreateNew(WPARAM, LPARAM lp) {
    const char* name = reinterpret_cast<const char*>(lp);
    if (!m_workspace || !name) return nullptr;
    const auto id = m_workspace->AddUserToolbar(name);
    // The workspace chooses the id and reports it; the toolbar itself is then found among the
    // frame's panes.
    return id ? dynamic_cast<CMFCToolBar*>(GetPane(*id)) : nullptr;
}

CMFCToolBar* CFrameWndEx::CreateUserToolbarPane(UINT id, const std::string& title) {
    // With a range of 900 to 909, ids 900 and 909 pass and 910 is refused, as is any id a pane
    // already has.
    if (m_nUserToolbarFirst == 0 || id < m_nUserToolbarFirst || id > m_nUserToolbarLast ||
        GetPane(id))
        return nullptr;
    constexpr UINT kUserToolbarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER |
                                       CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    auto bar = std::make_unique<CMFCToolBar>();
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kUserToolbarStyle, CRect{1, 1, 1, 1}, id))
        return nullptr;
    bar->SetWindowText(title);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    // A bar added to a window already on the screen stays hidden until shown.
    bar->ShowPane(TRUE);
    // Kept before the move below empties bar.
    CMFCToolBar* made = bar.get();
    m_ownedUserToolbars.push_back(std::move(bar));
    m_userToolbars.push_back(made);
    // Keeps the list ordered by id: making 902 and then 901 leaves 901 at index 0.
    std::sort(m_userToolbars.begin(), m_userToolbars.end(),
              [](const CMFCToolBar* a, const CMFCToolBar* b) {
                  return a->GetDlgCtrlID() < b->GetDlgCtrlID();
              });
    return made;
}

void CFrameWndEx::DestroyUserToolbarPane(UINT id) {
    auto it = std::find_if(m_ownedUserToolbars.begin(), m_ownedUserToolbars.end(),
                           [id](const auto& bar) { return bar->GetDlgCtrlID() == id; });
    if (it == m_ownedUserToolbars.end()) return;
    // The pane leaves the frame's lists as it goes.
    std::unique_ptr<CMFCToolBar> bar = std::move(*it);
    // The emptied slot is erased before the toolbar is destroyed, so the owning list is already
    // consistent when the destruction calls back into the frame.
    m_ownedUserToolbars.erase(it);
    bar.reset();
}

// ---- print preview -------------------------------------------------------------------------

BOOL CFrameWndEx::IsPrintPreview() const {
    return m_preview ? TRUE : FALSE;
}

QWidget* CFrameWndEx::PrintPreviewWidget() const {
    return m_preview.data();
}

void CFrameWndEx::ShowPrintPreview(CView& view) {
    QtPrintingService* printing = QtPrintingService::Current();
    if (m_preview || !m_window || !printing) return;
    // Made before anything in the window changes, so a null result leaves the frame as it was. The
    // callback lets the preview ask for its own closing.
    std::unique_ptr<QWidget> pane = printing->MakePreview(view, [this] { ClosePrintPreview(); });
    if (!pane) return;
    // The bars rest while the preview shows: its own toolbar has what applies to it, and the
    // bytes being previewed cannot change under it. The status bar stays.
    m_panesHiddenForPreview.clear();
    for (CBasePane* p : m_panes)
        if (p->DockingBar() && p->IsVisible()) {
            // Just the bars visible now are noted, so those the user had hidden stay hidden
            // afterwards. Ids are kept, not pointers, in case a pane goes in the meantime.
            m_panesHiddenForPreview.push_back(p->GetDlgCtrlID());
            p->PaneWidget()->hide();
        }
    if (m_accelerators) m_accelerators->SetEnabled(false);
    // setCentralWidget deletes the widget it replaces, so the view's window has to be taken out
    // first.
    m_window->takeCentralWidget(); // the view's window, kept for the way back
    if (m_viewWindow) m_viewWindow->hide();
    m_preview = pane.release();
    m_window->setCentralWidget(m_preview);
    // The focus goes to it, so that its keys (Escape closes it) work at once.
    if (m_preview->focusPolicy() == Qt::NoFocus) m_preview->setFocusPolicy(Qt::StrongFocus);
    m_preview->show();
    m_preview->setFocus();
}

void CFrameWndEx::ClosePrintPreview() {
    if (!m_preview || !m_window) return;
    // Taking it out and deleting it ends the preview's print job.
    QWidget* preview = m_window->takeCentralWidget();
    delete preview;
    m_preview = nullptr;
    // Qt's preview records every page's drawing up front, some 26 kB a page in small blocks
    // (a 16 MB text of empty records: 18,383 pages, 670 MB); freed, they would stay with the
    // program's heap. They go back to the system now.
    ::malloc_trim(0);
    if (m_viewWindow) {
        m_window->setCentralWidget(m_viewWindow);
        m_viewWindow->show();
        m_viewWindow->setFocus();
    }
    for (UINT id : m_panesHiddenForPreview)
        if (CBasePane* p = GetPane(id); p && p->PaneWidget()) p->PaneWidget()->show();
    m_panesHiddenForPreview.clear();
    if (m_accelerators) m_accelerators->SetEnabled(true);
    UpdateCommandUI();
}
