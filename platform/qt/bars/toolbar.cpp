#include "platform/qt/bars/toolbar.h"
#include "platform/core/framework_texts.h"

#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/qt/bars/command_catalogue.h"
#include "platform/qt/bars/resource_images.h"
#include "platform/qt/bars/tooltip.h"
#include "platform/qt/grid_colours.h"
#include "platform/qt/menu_accessible.h"
#include "platform/qt/qt_text.h"

#include <QAction>
#include <QHelpEvent>
#include <QIcon>
#include <QGuiApplication>
#include <QApplication>
#include <QStyleOption>
#include <QStyle>
#include <QPainter>
#include <QIconEngine>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

// The enhanced tooltip: the button's image and label in bold over a line, the status prompt
// beneath as the description.
class CMFCToolBar::TipFilter : public QObject {
  public:
    TipFilter(CMFCToolBar& owner, QObject* parent) : QObject(parent), m_owner(owner) {}
    // Returning false leaves the event to Qt's own handling, true ends it here. MakeButton put the
    // texts and the command id this reads into the action.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        QAction* action = button ? button->defaultAction() : nullptr;
        if (!action || action->toolTip().isEmpty()) return false;
        // With tooltips off the buttons show none, not even Qt's plain one.
        if (!m_bShowTooltips) return true;
        const UINT id = action->data().toUInt();
        // Stays empty, and the tip goes without a shortcut, when shortcuts are switched off or
        // there is no frame.
        QString keys;
        if (m_bShowShortcutKeys && m_owner.m_pFrame)
            keys = m_owner.m_pFrame->Commands().Shortcut(id);
        const QString html = QtEnhancedTooltip(action->toolTip(), keys, action->statusTip(),
                                               m_owner.ImageFor(id), QToolTip::font());
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), html, button);
        return true;
    }

  private:
    CMFCToolBar& m_owner;
};

CMFCToolBar::CMFCToolBar() = default;
CMFCToolBar::~CMFCToolBar() = default;

bool CMFCToolBar::IsBasicCommand(UINT id) {
    return std::find(m_basicCommands.begin(), m_basicCommands.end(), id) != m_basicCommands.end();
}

// Fails when the parent is no pane frame or has no main window. The two unnamed parameters, a UINT
// and the rectangle, have no effect.
BOOL CMFCToolBar::CreateEx(CWnd* parent, UINT, UINT style, CRect, UINT id) {
    auto* frame = dynamic_cast<IPaneFrame*>(parent);
    QMainWindow* window = frame ? frame->MainWindow() : nullptr;
    if (!window) return FALSE;
    // Set before the frame records the pane: it looks at the bar that docks.
    m_bar = new QToolBar(window);
    if (!AttachToFrame(parent, id, style, m_bar)) {
        // Back to null, so that LoadToolBar and the other methods that test m_bar do nothing after
        // a failed creation.
        m_bar = nullptr;
        return FALSE;
    }
    // QMainWindow saves and restores toolbar positions by object name, so bars of one window need
    // different ids.
    m_bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    m_bar->setMovable((style & CBRS_GRIPPER) != 0);
    m_bar->setFloatable(true);
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tipFilter = new TipFilter(*this, m_bar);
    // Any style without the bottom flag puts the bar at the top, left and right alignment
    // included.
    window->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea,
                       m_bar);
    return TRUE;
}

// All checks come before the first change, so on failure the bar keeps its old buttons and images.
BOOL CMFCToolBar::LoadToolBar(UINT resId, UINT, UINT, BOOL locked, UINT, UINT, UINT) {
    if (!m_bar) return FALSE;
    const IResourceTable* resources = AfxGetResources();
    const ToolbarResource* layout = resources ? resources->FindToolbar(resId) : nullptr;
    if (!layout) return FALSE;
    // Separators have no image in the strip: the ids 5, 0, 7 need two images. A strip with more is
    // accepted, one with fewer is refused.
    const int images = static_cast<int>(
        std::count_if(layout->buttons.begin(), layout->buttons.end(), [](UINT id) { return id; }));
    CMFCToolBarImages strip;
    strip.SetImageSize({layout->buttonWidth, layout->buttonHeight});
    if (!strip.LoadImage(QtLoadBitmapResource(resId)) || strip.GetCount() < images) return FALSE;

    // The customize action is not in m_actions and so survives the reload.
    for (QAction* action : m_actions) {
        m_bar->removeAction(action);
        delete action;
    }
    m_actions.clear();
    m_ids = layout->buttons;
    m_images = strip;
    m_nResId = resId;
    m_bLocked = locked;
    m_baseIconSize = QSize(layout->buttonWidth, layout->buttonHeight);
    m_bar->setIconSize(IconSize());

    // Each command's image, for whichever bar shows its button later.
    int image = 0;
    // Images are handed out in button order, skipping separators: for 5, 0, 7 command 5 gets image
    // 0 and command 7 image 1. This loop must finish before the next one, whose MakeButton reads
    // the icons back from the catalogue.
    for (const UINT id : m_ids)
        if (id != 0) m_pFrame->Commands().AddResourceImage(id, m_images.GetImage(image++));
    for (const UINT id : m_ids) {
        QAction* action = id == 0 ? m_bar->addSeparator() : MakeButton(id);
        if (id != 0) {
            m_bar->addAction(action);
            // Has to follow addAction: the bar makes the button widget only when the action is
            // added.
            AttachButtonWidget(action, id);
        }
        m_actions.push_back(action);
    }
    // The new buttons were appended behind the customize button, so it has to move to the end
    // again.
    PlaceCustomizeButton();
    if (m_pFrame) OnUpdateCmdUI(*m_pFrame);
    return TRUE;
}

// Makes the action without putting it on the bar; the caller adds it and then attaches the widget.
// The text is the command's tooltip, or the catalogue's label if that is empty.
QAction* CMFCToolBar::MakeButton(UINT id) {
    const CommandStrings strings = LoadCommandStrings(id);
    QString text = FromUtf8(strings.tooltip);
    if (text.isEmpty() && m_pFrame) text = m_pFrame->Commands().Label(id);
    auto* action = new QAction(IconFor(id), text, m_bar);
    action->setToolTip(text);
    action->setStatusTip(FromUtf8(strings.prompt));
    action->setData(id);
    // The frame is captured as it is now: a later change of m_pFrame does not reach buttons
    // already made. With m_bar as context, the connection ends when the bar is destroyed.
    IPaneFrame* frame = m_pFrame;
    QObject::connect(action, &QAction::triggered, m_bar, [frame, id] {
        if (frame) frame->SendCommand(id);
    });
    return action;
}

// Needed each time an action is put on the bar, since the bar then makes a new button widget
// without the tooltip filter and the name.
void CMFCToolBar::AttachButtonWidget(QAction* action, UINT id) {
    if (QWidget* button = m_bar->widgetForAction(action)) {
        button->installEventFilter(m_tipFilter);
        button->setObjectName(QStringLiteral("button%1").arg(id));
    }
}

QImage CMFCToolBar::ImageFor(UINT id) const {
    return m_pFrame ? m_pFrame->Commands().Image(id) : QImage();
}

namespace {

// The images are drawn in black and dark outlines for the light grey bars they were made for.
// On a bar they would not stand out from (less than 3:1, the least for a picture that must be
// seen), each stands on a plate of that grey, the colour its background was drawn in, with a
// rim of one pixel (at 1x) round it, as some drawings reach their edges: then an image looks
// as it does on a light bar, and the plate stands out from the dark bar around it.
const QColor kPlate(192, 192, 192);
constexpr double kImageMinimumContrast = 3.0;

bool BarsAreDark() {
    const QPalette palette = QGuiApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        if (ContrastRatio(Qt::black, palette.color(QPalette::Active, role)) < kImageMinimumContrast)
            return true;
    return false;
}

} // namespace

QSize CMFCToolBar::IconSize() const {
    // On a dark bar a rim of the plate goes round each image (see PixelIconEngine).
    const QSize size = BarsAreDark() ? m_baseIconSize + QSize(2, 2) : m_baseIconSize;
    return m_bLargeIcons ? size * 2 : size;
}

namespace {

// A toolbar image, drawn pixel for pixel: at a whole multiple of its size (the large icons, a
// screen scaled by 2 or 3, or both) every pixel is repeated, so the image stays as sharp as it
// was drawn; other sizes are made smoothly from the nearest whole multiple above. The plate, on
// a dark bar, is decided as the image is drawn, so a change of the desktop's palette is followed.
class PixelIconEngine : public QIconEngine {
  public:
    explicit PixelIconEngine(QImage image) : m_image(std::move(image)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return QtIconPixmapInMode(QPixmap::fromImage(Scaled(size, BarsAreDark())), mode);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {m_image.size(), m_image.size() * 2};
    }
    QIconEngine* clone() const override { return new PixelIconEngine(m_image); }
    QString key() const override { return QStringLiteral("tolvan-pixel"); }

  private:
    QImage Scaled(const QSize& size, bool plate) const {
        if (m_image.isNull() || size.isEmpty()) return {};
        QImage image = m_image;
        if (plate) {
            // With its rim where the size asked has room for it (the bar's icon size does).
            const QSize rimmed = m_image.size() + QSize(2, 2);
            const bool rim = size.width() % rimmed.width() == 0 &&
                             size.height() % rimmed.height() == 0 &&
                             size.width() / rimmed.width() == size.height() / rimmed.height();
            image = QImage(rim ? rimmed : m_image.size(), QImage::Format_ARGB32);
            image.fill(kPlate);
            QPainter painter(&image);
            painter.drawImage(rim ? 1 : 0, rim ? 1 : 0, m_image);
        }
        const int times =
            std::max(1, std::min((size.width() + image.width() - 1) / image.width(),
                                 (size.height() + image.height() - 1) / image.height()));
        QImage whole =
            image.scaled(image.size() * times, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (whole.size() == size) return whole;
        return whole.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QImage m_image;
};

} // namespace

QIcon CMFCToolBar::IconFor(UINT id) const {
    QImage image = ImageFor(id);
    if (image.isNull()) return {};
    // Icons are never scaled up by themselves: every size is made here, pixel for pixel.
    return QIcon(new PixelIconEngine(std::move(image)));
}

// Makes the bar match the layout in four steps: collect an action for each entry, delete those
// left over, put the actions in order on the bar, then set what is visible. With ids 5, 0, 7 and a
// layout of 7, 5, both buttons are reused and swapped and the separator is deleted.
void CMFCToolBar::ApplyLayout(const std::vector<workspace::LayoutEntry>& layout) {
    if (!m_bar) return;
    // Buttons already on the bar keep their actions: whoever holds one still has the button.
    std::vector<QAction*> spare = m_actions;
    std::vector<UINT> spareIds = m_ids;
    std::vector<QAction*> actions;
    std::vector<UINT> ids;
    for (const workspace::LayoutEntry& entry : layout) {
        QAction* action = nullptr;
        for (std::size_t k = 0; k < spare.size(); ++k)
            if (spare[k] && spareIds[k] == entry.command) {
                action = spare[k];
                // Cleared once taken, so a second entry with the same command, such as another
                // separator, gets an action of its own.
                spare[k] = nullptr;
                break;
            }
        if (!action) {
            if (entry.IsSeparator()) {
                action = new QAction(m_bar);
                action->setSeparator(true);
            } else {
                action = MakeButton(entry.command);
            }
        }
        actions.push_back(action);
        ids.push_back(entry.command);
    }
    for (QAction* action : spare)
        if (action) {
            m_bar->removeAction(action);
            delete action;
        }

    QList<QAction*> onBar = m_bar->actions();
    // The layout does not know the customize button; left in, it would make the orders differ
    // every time.
    onBar.removeAll(m_customizeAction);
    // When the order already fits, the actions stay on the bar and keep their button widgets. A
    // newly made action is not on the bar yet, so it leads to a rebuild.
    const bool sameOrder = onBar.size() == static_cast<qsizetype>(actions.size()) &&
                           std::equal(actions.begin(), actions.end(), onBar.begin());
    if (!sameOrder) {
        for (QAction* action : onBar)
            m_bar->removeAction(action);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            // Inserts before the customize button, which stays last; with no such button the
            // action is null and Qt appends.
            m_bar->insertAction(m_customizeAction, actions[i]);
            if (ids[i] != 0) AttachButtonWidget(actions[i], ids[i]);
        }
    }
    m_actions = std::move(actions);
    m_ids = std::move(ids);

    // Hidden buttons keep their places; a separator shows only between shown buttons.
    QAction* pending = nullptr;
    bool buttonBefore = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        QAction* action = m_actions[i];
        if (m_ids[i] == 0) {
            action->setVisible(false);
            if (buttonBefore && !pending) pending = action;
            continue;
        }
        // Each layout entry added exactly one action above, so index i means the same button in
        // both.
        action->setVisible(layout[i].visible);
        if (!layout[i].visible) continue;
        if (pending) pending->setVisible(true);
        pending = nullptr;
        buttonBefore = true;
    }
    RefreshAppearance();
    if (m_pFrame) OnUpdateCmdUI(*m_pFrame);
}

// Applies the icon size and text label settings to the existing buttons; icons are fetched anew,
// so a changed catalogue image shows as well.
void CMFCToolBar::RefreshAppearance() {
    if (!m_bar) return;
    m_bar->setIconSize(IconSize());
    m_bar->setToolButtonStyle(m_bShowTextLabels ? Qt::ToolButtonTextUnderIcon
                                                : Qt::ToolButtonIconOnly);
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_ids[i] != 0) m_actions[i]->setIcon(IconFor(m_ids[i]));
}

UINT CMFCToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_ids[static_cast<std::size_t>(index)] : 0;
}

QAction* CMFCToolBar::GetButtonAction(int index) const {
    return index >= 0 && index < GetCount() ? m_actions[static_cast<std::size_t>(index)] : nullptr;
}

QImage CMFCToolBar::GetButtonImage(int index) const {
    if (index < 0 || index >= GetCount() || m_ids[static_cast<std::size_t>(index)] == 0) return {};
    return ImageFor(m_ids[static_cast<std::size_t>(index)]);
}

// With a reset callback the whole job is left to it. Without one, all buttons and separators are
// shown again but their order stays as it is.
void CMFCToolBar::RestoreOriginalState() {
    if (m_arranger.reset) {
        m_arranger.reset();
        return;
    }
    for (QAction* action : m_actions)
        action->setVisible(true);
}

// Asks the frame about each command; separators have none and are skipped.
void CMFCToolBar::OnUpdateCmdUI(const IPaneFrame& frame) {
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_ids[i] != 0) m_actions[i]->setEnabled(frame.IsCommandEnabled(m_ids[i]));
}

void CMFCToolBar::EnableCustomizeButton(BOOL enable, int customizeCmd, const std::string& text,
                                        BOOL quickCustomize) {
    if (!m_bar) return;
    if (!enable) {
        delete m_customizeAction;
        m_customizeAction = nullptr;
        m_customizeButton = nullptr;
        return;
    }
    m_nCustomizeCmd = static_cast<UINT>(customizeCmd);
    m_strCustomizeText = text;
    m_bQuickCustomize = quickCustomize;
    if (!m_customizeButton) {
        m_customizeButton = new QToolButton(m_bar);
        m_customizeButton->setObjectName(QStringLiteral("customizeButton"));
        m_customizeButton->setArrowType(Qt::DownArrow);
        m_customizeButton->setAutoRaise(true);
        m_customizeButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_customizeButton);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            menu->clear();
            BuildCustomizeMenu(*menu);
        });
        m_customizeButton->setMenu(menu);
        m_customizeAction = m_bar->addWidget(m_customizeButton);
    }
    m_customizeButton->setToolTip(FromUtf8(text));
    // The arrow alone says nothing to a screen reader: the button is named by its command.
    m_customizeButton->setAccessibleName(AccessibleMenuItemName(FromUtf8(text)));
    PlaceCustomizeButton();
}

void CMFCToolBar::PlaceCustomizeButton() {
    if (!m_customizeAction) return;
    // Always the last item, whatever was added after it.
    m_bar->removeAction(m_customizeAction);
    m_bar->addAction(m_customizeAction);
}

void CMFCToolBar::BuildCustomizeMenu(QMenu& menu) {
    // On a locked bar the list of buttons and the reset entry are left out; the customize entry
    // below remains.
    if (m_bQuickCustomize && !m_bLocked) {
        QMenu* buttons = menu.addMenu(FromUtf8(texts::kAddOrRemoveButtons));
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            if (m_ids[i] == 0) continue;
            QAction* button = m_actions[i];
            QAction* entry = buttons->addAction(button->icon(), button->text());
            entry->setCheckable(true);
            // Set before toggled is connected, so filling the menu does not itself show or hide a
            // button.
            entry->setChecked(button->isVisible());
            entry->setData(m_ids[i]);
            // The position in m_actions, separators counted, not the position in this menu: for 5,
            // 0, 7 the entry of command 7 passes 2.
            const std::size_t index = i;
            QObject::connect(entry, &QAction::toggled, m_bar, [this, button, index](bool shown) {
                // With a callback, showing the button is left to it; otherwise only this action
                // changes, and the separators around it are not worked out again.
                if (m_arranger.showButton)
                    m_arranger.showButton(index, shown);
                else
                    button->setVisible(shown);
            });
        }
        buttons->addSeparator();
        QAction* reset = buttons->addAction(FromUtf8(texts::kResetToolbar));
        reset->setObjectName(QStringLiteral("resetToolbar"));
        QObject::connect(reset, &QAction::triggered, m_bar, [this] { RestoreOriginalState(); });
        menu.addSeparator();
    }
    QAction* customize = menu.addAction(FromUtf8(m_strCustomizeText));
    customize->setData(m_nCustomizeCmd);
    // Command and frame are copied, so the entry sends the command that was set when the menu
    // opened.
    const UINT command = m_nCustomizeCmd;
    IPaneFrame* frame = m_pFrame;
    QObject::connect(customize, &QAction::triggered, m_bar, [frame, command] {
        if (frame) frame->SendCommand(command);
    });
}
