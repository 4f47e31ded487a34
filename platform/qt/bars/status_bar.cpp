/*
 * Builds the frame's status bar and keeps its lock panes in step with the keyboard. Create makes
 * the Qt bar and must succeed before SetIndicators, which fills m_ids and m_panes; the two run in
 * parallel, so one index serves both. A watcher shared by the whole program holds the bars that
 * were created and calls UpdateIndicators on them, which asks m_reader for the locks and rewrites
 * the labels that changed.
 */
#include "platform/qt/bars/status_bar.h"

#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/bars/frame_window.h"
#include "platform/qt/qt_text.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace {

// The status bars alive, told when the lights change or the program comes to the front.
class LockWatcher : public QObject, public QAbstractNativeEventFilter {
  public:
    // Made on first use and not deleted, so a bar destroyed late in the program's exit can still
    // call Remove.
    static LockWatcher& Instance() {
        static auto* watcher = new LockWatcher;
        return *watcher;
    }
    void Add(CMFCStatusBar* bar) {
        if (m_bars.empty()) Start();
        m_bars.push_back(bar);
    }
    // Does nothing for a bar that was not added, as when Create failed: the destructor calls this
    // either way.
    void Remove(CMFCStatusBar* bar) { std::erase(m_bars, bar); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The type is checked before the message is passed on, since its layout depends on it.
        if (m_eventBase >= 0 && type == "xcb_generic_event_t" &&
            X11IsLockKeyEvent(message, m_eventBase))
            UpdateAll();
        // The event is only observed: false lets Qt and the other filters handle it as usual.
        return false;
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // Without X11 reports this is the watcher's only trigger, so a lock switched meanwhile
        // shows once the program is activated.
        if (event->type() == QEvent::ApplicationActivate) UpdateAll();
        return false;
    }

  private:
    void Start() {
        // m_started is set only once an application exists, so a call made too early can be
        // repeated, while a later one does not install the filters twice.
        if (m_started || !QCoreApplication::instance()) return;
        m_started = true;
        m_eventBase = X11SelectLockKeyEvents();
        if (m_eventBase >= 0) QCoreApplication::instance()->installNativeEventFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    void UpdateAll() {
        // Walks a copy, so a change to m_bars during an update does not invalidate the loop.
        for (CMFCStatusBar* bar : std::vector<CMFCStatusBar*>(m_bars))
            bar->UpdateIndicators();
    }

    std::vector<CMFCStatusBar*> m_bars;
    // Negative while no X11 reports are selected; the native filter is then not installed.
    int m_eventBase = -1;
    bool m_started = false;
};

// The framework's idle text of the message pane.
constexpr UINT kIdleMessage = 57345;

bool IsLockIndicator(UINT id) {
    return id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL;
}

} // namespace

CMFCStatusBar::CMFCStatusBar() = default;

// Takes the bar off the watcher's list, which would otherwise keep a dangling pointer. The Qt bar
// belongs to the main window and is not deleted here.
CMFCStatusBar::~CMFCStatusBar() {
    LockWatcher::Instance().Remove(this);
}

BOOL CMFCStatusBar::Create(CWnd* parent, UINT style, UINT id) {
    auto* frame = dynamic_cast<CFrameWndEx*>(parent);
    QMainWindow* window = frame ? frame->MainWindow() : nullptr;
    if (!window) return FALSE;
    auto* bar = new QStatusBar(window);
    if (!AttachToFrame(parent, id, style, bar)) return FALSE;
    // Set only after attaching succeeded: after a failed Create, SetIndicators still finds null
    // and refuses.
    m_bar = bar;
    m_bar->setObjectName(QStringLiteral("StatusBar"));
    m_bar->setSizeGripEnabled(true);
    // The main window shows every status tip here.
    window->setStatusBar(m_bar);
    m_bar->setVisible((style & WS_VISIBLE) != 0);
    // Replaces a reader set before Create when the X11 locks can be read, so a reader of one's own
    // has to be set afterwards.
    if (X11LockKeysAvailable()) m_reader = &X11ReadLockKeys;
    LockWatcher::Instance().Add(this);
    return TRUE;
}

// Replaces all panes. Null ids are accepted only with a count of 0, which empties the bar.
BOOL CMFCStatusBar::SetIndicators(const UINT* ids, int count) {
    if (!m_bar || (!ids && count > 0) || count < 0) return FALSE;
    for (QLabel* pane : m_panes) {
        m_bar->removeWidget(pane);
        // removeWidget only takes the label off the bar and hides it; it would stay a child of the
        // bar if not deleted.
        delete pane;
    }
    m_panes.clear();
    m_ids.assign(ids, ids + count);
    for (const UINT id : m_ids) {
        auto* pane = new QLabel(m_bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        if (id == ID_SEPARATOR) {
            // The message pane takes the room the others leave.
            pane->setText(FromUtf8(AfxLoadString(kIdleMessage)));
            // A normal widget, which Qt hides while a temporary message shows. The other panes are
            // permanent widgets: they stay visible, at the right.
            m_bar->addWidget(pane, 1);
        } else {
            // A box as wide as its text, shown or not.
            const QString text = FromUtf8(AfxLoadString(id));
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setAlignment(Qt::AlignCenter);
            // A text 30 pixels wide gives a minimum of 42, so the pane keeps its width when a
            // lock's text is blanked.
            pane->setMinimumWidth(QFontMetrics(pane->font()).horizontalAdvance(text) + 12);
            if (!IsLockIndicator(id)) pane->setText(text);
            m_bar->addPermanentWidget(pane);
        }
        m_panes.push_back(pane);
    }
    UpdateIndicators();
    return TRUE;
}

// The 0 for an index out of range is also the id of the message pane, so check the index against
// GetCount first.
UINT CMFCStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_ids[static_cast<std::size_t>(index)] : 0;
}

QLabel* CMFCStatusBar::PaneLabel(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

std::string CMFCStatusBar::GetPaneText(int index) const {
    const QLabel* pane = PaneLabel(index);
    if (!pane) return {};
    // A prompt shown over the message pane.
    if (m_ids[static_cast<std::size_t>(index)] == ID_SEPARATOR && m_bar &&
        !m_bar->currentMessage().isEmpty())
        return m_bar->currentMessage().toStdString();
    return pane->text().toStdString();
}

void CMFCStatusBar::SetLockReader(LockReader reader) {
    m_reader = std::move(reader);
    UpdateIndicators();
}

void CMFCStatusBar::UpdateIndicators() {
    // One reading serves all panes, so they agree with each other.
    const LockKeyState state = m_reader ? m_reader() : LockKeyState{};
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        const UINT id = m_ids[i];
        if (!IsLockIndicator(id)) continue;
        const bool on = id == ID_INDICATOR_CAPS  ? state.caps
                        : id == ID_INDICATOR_NUM ? state.num
                                                 : state.scroll;
        const QString text = on ? FromUtf8(AfxLoadString(id)) : QString();
        // Unchanged labels are left alone, which spares them a new layout and repaint.
        if (m_panes[i]->text() != text) m_panes[i]->setText(text);
    }
}
