// CMFCToolBar: a toolbar made from a toolbar resource (the buttons' commands in order, with
// separators) and the bitmap of the same id (the buttons' images side by side). Every button
// shows its command's tooltip label, with the status prompt beneath it in the tooltip, and
// puts the prompt in the status bar while the pointer rests on it; a click sends the command
// along the frame's route, and a command nobody handles leaves its button greyed.
//
// With the customize button on, the bar ends in a drop-down that lists the bar's buttons with
// check boxes to show or hide them, a reset entry and the customize entry.
#pragma once

#include "platform/core/workspace/layout.h"
#include "platform/qt/bars/base_pane.h"
#include "platform/qt/bars/toolbar_images.h"

#include <QSize>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QToolButton;

class CMFCToolBar : public CBasePane {
  public:
    CMFCToolBar();
    ~CMFCToolBar() override;

    BOOL CreateEx(CWnd* parent, UINT ctrlStyle = TBSTYLE_FLAT, UINT style = 0x50402834,
                  CRect borders = {1, 1, 1, 1}, UINT id = 59392 /* AFX_IDW_TOOLBAR */);
    // The buttons of toolbar resource resId and their images from the bitmap of that id. The
    // other image sets are not used on this system; locked bars are not customised.
    BOOL LoadToolBar(UINT resId, UINT coldId = 0, UINT menuId = 0, BOOL locked = FALSE,
                     UINT disabledId = 0, UINT menuDisabledId = 0, UINT hotId = 0);

    void EnableCustomizeButton(BOOL enable, int customizeCmd, const std::string& text,
                               BOOL quickCustomize = TRUE);
    BOOL IsCustomizeButtonOn() const { return m_customizeAction ? TRUE : FALSE; }
    QToolButton* CustomizeButton() const { return m_customizeButton; }

    QToolBar* DockingBar() const override { return m_bar; }
    void OnUpdateCmdUI(const IPaneFrame& frame) override;

    // The resource's entries, separators (id 0) included, and their actions on the bar.
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const;
    QAction* GetButtonAction(int index) const;
    // The image of the entry's button; a null image for a separator.
    QImage GetButtonImage(int index) const;
    // Shows every button again, as the resource lays them out (the arranger's reset, when the
    // bar has one).
    void RestoreOriginalState();
    // Who keeps this bar's buttons as the user arranges them (the workspace). With one, the
    // drop-down's check boxes and reset ask it, and it lays the bar out again; without one
    // they show and hide the buttons here.
    struct Arranger {
        std::function<void(std::size_t index, bool shown)> showButton;
        std::function<void()> reset;
    };
    void SetArranger(Arranger arranger) { m_arranger = std::move(arranger); }
    // The buttons as the workspace arranges them: commands in order (0 for a separator), each
    // shown or hidden. Buttons already on the bar keep their actions.
    void ApplyLayout(const std::vector<workspace::LayoutEntry>& layout);
    // Icon size, text labels and images follow the settings below.
    void RefreshAppearance();
    UINT GetResourceId() const { return m_nResId; }

    // Settings the customisation machinery reads.
    static inline BOOL m_bAltCustomization = FALSE;
    static void SetUserImages(CMFCToolBarImages* images) { m_pUserImages = images; }
    static inline CMFCToolBarImages* m_pUserImages = nullptr;
    // The commands the menus always show, whatever the user used recently.
    static void SetBasicCommands(const std::vector<UINT>& commands) { m_basicCommands = commands; }
    static const std::vector<UINT>& GetBasicCommands() { return m_basicCommands; }
    static bool IsBasicCommand(UINT id);
    // The customization options of every toolbar.
    static inline BOOL m_bShowTooltips = TRUE;
    static inline BOOL m_bShowShortcutKeys = TRUE;
    static inline BOOL m_bLargeIcons = FALSE;
    static inline BOOL m_bShowTextLabels = FALSE;

  private:
    void BuildCustomizeMenu(QMenu& menu);
    void PlaceCustomizeButton();
    QAction* MakeButton(UINT id);
    void AttachButtonWidget(QAction* action, UINT id);
    QImage ImageFor(UINT id) const;
    QIcon IconFor(UINT id) const;
    QSize IconSize() const;

    QToolBar* m_bar = nullptr; // owned by the main window
    UINT m_nResId = 0;
    BOOL m_bLocked = FALSE;
    std::vector<UINT> m_ids;
    std::vector<QAction*> m_actions;
    CMFCToolBarImages m_images;
    QSize m_baseIconSize{16, 15};
    QAction* m_customizeAction = nullptr;
    QToolButton* m_customizeButton = nullptr;
    UINT m_nCustomizeCmd = 0;
    std::string m_strCustomizeText;
    BOOL m_bQuickCustomize = FALSE;
    Arranger m_arranger;
    class TipFilter;
    TipFilter* m_tipFilter = nullptr; // owned by m_bar

    static inline std::vector<UINT> m_basicCommands;
};
