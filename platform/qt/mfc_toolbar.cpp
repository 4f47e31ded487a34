/*
 * Builds a frame's tool bar as a QToolBar whose buttons send command ids back to the frame.
 * CreateEx has to come first, because it makes the bar that LoadToolBar and EnableCustomizeButton
 * need; LoadToolBar then turns a toolbar resource and its bitmap strip into actions and may be
 * called again to replace them. The ids, actions and image indexes are kept as parallel lists, one
 * entry per slot with separators included, and the lookups, the enabling of buttons and the
 * customize menu rely on that. Clicks go from an action through the frame's SendCommand, while
 * enabled states come back through OnUpdateCmdUI.
 */
#include "platform/qt/mfc_toolbar.h"

#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/qt/frame_wnd_ex.h"
#include "platform/qt/resource_images.h"

#include <QAction>
#include <QHelpEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A command string: the status prompt, then after a line feed the tooltip label.
std::pair<std::string, std::string> CommandTexts(UINT id) {
    const std::string text = AfxLoadString(id);
    // "Open a file\nOpen" gives the prompt "Open a file" and the label "Open". Without a line feed
    // the whole text is the prompt and the label stays empty, so the button gets no enhanced
    // tooltip.
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos) return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 1)};
}

} // namespace

// The enhanced tooltip: the label in bold over a line, the status prompt beneath.
class CMFCToolBar::TipFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false leaves the event to Qt's normal handling; true, at the end, keeps Qt
        // from showing its own plain tooltip over this one.
        if (event->type() != QEvent::ToolTip) return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        QAction* action = button ? button->defaultAction() : nullptr;
        if (!action || action->toolTip().isEmpty()) return false;
        // Both texts go into rich text, so a "<" or "&" in them must be escaped or it would be
        // read as markup.
        const QString label = action->toolTip().toHtmlEscaped();
        const QString prompt = action->statusTip().toHtmlEscaped();
        // A thin grey row between the two stands for the separator line.
        QString html = QStringLiteral("<table cellspacing='0' cellpadding='1'>"
                                      "<tr><td><b>%1</b></td></tr>")
                           .arg(label);
        // The prompt is filled into its own piece before it is appended, so a "%1" inside the
        // label is not taken for a placeholder.
        if (!prompt.isEmpty())
            html += QStringLiteral("<tr><td bgcolor='#a0a0a0' style='font-size:1px'>&nbsp;</td>"
                                   "</tr><tr><td>%1</td></tr>")
                        .arg(prompt);
        html += QStringLiteral("</table>");
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), html, button);
        return true;
    }
};

CMFCToolBar::CMFCToolBar() = default;
CMFCToolBar::~CMFCToolBar() = default;

bool CMFCToolBar::IsBasicCommand(UINT id) {
    return std::find(m_basicCommands.begin(), m_basicCommands.end(), id) != m_basicCommands.end();
}

BOOL CMFCToolBar::CreateEx(CWnd* parent, UINT, UINT style, CRect, UINT id) {
    auto* frame = dynamic_cast<CFrameWndEx*>(parent);
    QMainWindow* window = frame ? frame->MainWindow() : nullptr;
    if (!window) return FALSE;
    // Set before the frame records the pane: it looks at the bar that docks.
    m_bar = new QToolBar(window);
    // On failure m_bar goes back to null, which is what LoadToolBar and EnableCustomizeButton test
    // before they do anything.
    if (!AttachToFrame(parent, id, style, m_bar)) {
        m_bar = nullptr;
        return FALSE;
    }
    // QMainWindow's saveState and restoreState match tool bars by object name, so the name has to
    // differ from bar to bar.
    m_bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    m_bar->setMovable((style & CBRS_GRIPPER) != 0);
    m_bar->setFloatable(true);
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One filter serves the buttons of every later LoadToolBar; as a child of the bar it is
    // destroyed with it.
    m_tipFilter = new TipFilter(m_bar);
    window->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea,
                       m_bar);
    return TRUE;
}

BOOL CMFCToolBar::LoadToolBar(UINT resId, UINT, UINT, BOOL locked, UINT, UINT, UINT) {
    if (!m_bar) return FALSE;
    const IResourceTable* resources = AfxGetResources();
    const ToolbarResource* layout = resources ? resources->FindToolbar(resId) : nullptr;
    if (!layout) return FALSE;
    // Separators have id 0 and take no picture from the strip, so the ids 100, 0, 101 need two
    // images.
    const int images = static_cast<int>(
        std::count_if(layout->buttons.begin(), layout->buttons.end(), [](UINT id) { return id; }));
    // The strip is loaded and checked in a local first. Nothing of the current tool bar has been
    // touched up to here, so a failed load leaves it as it was.
    CMFCToolBarImages strip;
    strip.SetImageSize({layout->buttonWidth, layout->buttonHeight});
    if (!strip.LoadImage(QtLoadBitmapResource(resId)) || strip.GetCount() < images) return FALSE;

    // Separators are in m_actions too and go with the rest. The customize button's action is not,
    // so it survives a reload.
    for (QAction* action : m_actions) {
        m_bar->removeAction(action);
        delete action;
    }
    m_actions.clear();
    m_ids = layout->buttons;
    m_imageIndex.clear();
    m_images = strip;
    m_nResId = resId;
    m_bLocked = locked;
    m_bar->setIconSize(QSize(layout->buttonWidth, layout->buttonHeight));

    // Counts pictures, not slots: the ids 100, 0, 101 get the image indexes 0, -1, 1.
    int image = 0;
    for (const UINT id : m_ids) {
        if (id == 0) {
            m_actions.push_back(m_bar->addSeparator());
            m_imageIndex.push_back(-1);
            continue;
        }
        const auto [prompt, label] = CommandTexts(id);
        auto* action = new QAction(QIcon(QPixmap::fromImage(m_images.GetImage(image))),
                                   FromUtf8(label), m_bar);
        action->setToolTip(FromUtf8(label));
        action->setStatusTip(FromUtf8(prompt));
        action->setData(id);
        // The frame pointer is copied into the handler, so a click goes to the frame known when
        // the bar was loaded.
        CFrameWndEx* frame = m_pFrame;
        QObject::connect(action, &QAction::triggered, m_bar, [frame, id] {
            if (frame) frame->SendCommand(id);
        });
        m_bar->addAction(action);
        // The bar creates the button when the action is added, so it can be looked up only after
        // addAction. Tooltip events arrive at the button, hence a filter on it and not on the bar.
        if (QWidget* button = m_bar->widgetForAction(action)) {
            button->installEventFilter(m_tipFilter);
            button->setObjectName(QStringLiteral("button%1").arg(id));
        }
        m_actions.push_back(action);
        m_imageIndex.push_back(image++);
    }
    // The new actions were appended behind a customize button that already existed, so it is moved
    // to the end again.
    PlaceCustomizeButton();
    if (m_pFrame) OnUpdateCmdUI(*m_pFrame);
    return TRUE;
}

// 0 means a separator as well as an index out of range; GetButtonAction tells them apart, giving
// null just for the latter.
UINT CMFCToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_ids[static_cast<std::size_t>(index)] : 0;
}

QAction* CMFCToolBar::GetButtonAction(int index) const {
    return index >= 0 && index < GetCount() ? m_actions[static_cast<std::size_t>(index)] : nullptr;
}

QImage CMFCToolBar::GetButtonImage(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_images.GetImage(m_imageIndex[static_cast<std::size_t>(index)]);
}

// Undoes the hiding done from the customize menu. Order, pictures and enabled states are not
// touched.
void CMFCToolBar::RestoreOriginalState() {
    for (QAction* action : m_actions)
        action->setVisible(true);
}

void CMFCToolBar::OnUpdateCmdUI(const CFrameWndEx& frame) {
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_ids[i] != 0) m_actions[i]->setEnabled(frame.IsCommandEnabled(m_ids[i]));
}

void CMFCToolBar::EnableCustomizeButton(BOOL enable, int customizeCmd, const std::string& text,
                                        BOOL quickCustomize) {
    if (!m_bar) return;
    if (!enable) {
        // The action owns the button as its default widget and deletes it too, and the menu is the
        // button's child; hence both pointers are cleared.
        delete m_customizeAction;
        m_customizeAction = nullptr;
        m_customizeButton = nullptr;
        return;
    }
    m_nCustomizeCmd = static_cast<UINT>(customizeCmd);
    m_strCustomizeText = text;
    m_bQuickCustomize = quickCustomize;
    // A repeated call keeps the button and just changes the settings, which take effect when the
    // menu is next opened.
    if (!m_customizeButton) {
        m_customizeButton = new QToolButton(m_bar);
        m_customizeButton->setObjectName(QStringLiteral("customizeButton"));
        m_customizeButton->setArrowType(Qt::DownArrow);
        m_customizeButton->setAutoRaise(true);
        m_customizeButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_customizeButton);
        // The menu is rebuilt on each opening, so its check marks follow the buttons' present
        // visibility and a reloaded tool bar shows its new buttons.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            menu->clear();
            BuildCustomizeMenu(*menu);
        });
        m_customizeButton->setMenu(menu);
        m_customizeAction = m_bar->addWidget(m_customizeButton);
    }
    m_customizeButton->setToolTip(FromUtf8(text));
    PlaceCustomizeButton();
}

void CMFCToolBar::PlaceCustomizeButton() {
    if (!m_customizeAction) return;
    // Always the last item, whatever was added after it.
    m_bar->removeAction(m_customizeAction);
    // removeAction does not delete the action, so adding it again simply moves it behind the
    // others.
    m_bar->addAction(m_customizeAction);
}

void CMFCToolBar::BuildCustomizeMenu(QMenu& menu) {
    // A locked bar, or one without quick customizing, offers just the customize command.
    if (m_bQuickCustomize && !m_bLocked) {
        QMenu* buttons = menu.addMenu(QStringLiteral("添加或删除按钮(&A)"));
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            if (m_ids[i] == 0) continue;
            QAction* button = m_actions[i];
            QAction* entry = buttons->addAction(button->icon(), button->text());
            entry->setCheckable(true);
            entry->setChecked(button->isVisible());
            entry->setData(m_ids[i]);
            // Connected after setChecked, so filling in the initial state toggles nothing. With
            // the button's action as context, the connection ends when LoadToolBar deletes that
            // action.
            QObject::connect(entry, &QAction::toggled, button,
                             [button](bool shown) { button->setVisible(shown); });
        }
        buttons->addSeparator();
        QAction* reset = buttons->addAction(QStringLiteral("重置工具栏(&R)"));
        reset->setObjectName(QStringLiteral("resetToolbar"));
        QObject::connect(reset, &QAction::triggered, m_bar, [this] { RestoreOriginalState(); });
        menu.addSeparator();
    }
    QAction* customize = menu.addAction(FromUtf8(m_strCustomizeText));
    customize->setData(m_nCustomizeCmd);
    const UINT command = m_nCustomizeCmd;
    CFrameWndEx* frame = m_pFrame;
    QObject::connect(customize, &QAction::triggered, m_bar, [frame, command] {
        if (frame) frame->SendCommand(command);
    });
}
