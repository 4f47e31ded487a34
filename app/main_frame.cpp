#include "app/main_frame.h"

#include "app/tolvan_app.h"
#include "platform/core/command_ids.h"
#include "platform/core/services.h"
#include "platform/qt/workspace/customize_dialog.h"
#include "platform/qt/workspace/frame_workspace.h"
#include "res/commands.h"
#include "res/resource_ids.h"

#include <array>
#include <vector>

namespace {

// The status bar's panes: the message pane, then the three lock indicators.
constexpr std::array<UINT, 4> kIndicators{ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_INDICATOR_SCRL};

constexpr UINT kMenuBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE;
constexpr UINT kMenuBarExtraStyle = CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr UINT kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                               CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr UINT kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;

constexpr const char* kUserImagesFile = ".\\UserImages.bmp";

// The customization dialog offers menu shadows, text labels and menu animations, and no Help.
constexpr UINT kCustomizeFlags = AFX_CUSTOMIZE_MENU_SHADOWS | AFX_CUSTOMIZE_TEXT_LABELS |
                                 AFX_CUSTOMIZE_MENU_ANIMATIONS | AFX_CUSTOMIZE_NOHELP;

} // namespace

CMainFrame::CMainFrame() {
    BindCommand(ID_VIEW_CUSTOMIZE, [this] { OnCustomizeToolbars(); });
}

CMainFrame::~CMainFrame() {
    // The bars' settings outlive no frame.
    if (CMFCToolBar::m_pUserImages == &m_userImages) CMFCToolBar::SetUserImages(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWndEx::PreCreateWindow(cs)) return FALSE;
    // The framework never writes the document's name into the caption.
    cs.style &= ~FWS_ADDTOTITLE;
    cs.lpszName = "tolvan 1.1";
    return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT resId, UINT style, CWnd* parent, CCreateContext* context) {
    if (!CFrameWndEx::LoadFrame(resId, style, parent, context)) return FALSE;
    // Toolbars the user made, restored with the workspace, end in the customize button too.
    const std::string customize = AfxLoadString(IDS_TOOLBAR_CUSTOMIZE);
    for (int i = 0; i < 10; ++i)
        if (CMFCToolBar* userToolBar = GetUserToolBarByIndex(i))
            userToolBar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, customize);
    return TRUE;
}

std::unique_ptr<IFrameWorkspace> CMainFrame::MakeWorkspace() {
    return std::make_unique<QtFrameWorkspace>(*this);
}

int CMainFrame::OnCreate(CREATESTRUCT& cs) {
    if (CFrameWndEx::OnCreate(cs) == -1) return -1;

    if (!m_menuBar.Create(this, kMenuBarStyle, AFX_IDW_MENUBAR)) return -1;
    m_menuBar.SetPaneStyle(m_menuBar.GetPaneStyle() | kMenuBarExtraStyle);
    // Opening a popup menu leaves the keyboard focus where it was.
    CMFCPopupMenu::m_bForceMenuFocus = FALSE;

    const auto* app = dynamic_cast<const CtolvanApp*>(AfxGetApp());
    const bool highColour = !app || app->m_bHighColorToolbar;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect{1, 1, 1, 1},
                            AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(highColour ? IDR_MAINFRAME_256 : IDR_MAINFRAME))
        return -1;

    const std::string title = AfxLoadString(IDS_TOOLBAR_STANDARD);
    m_toolBar.SetWindowText(title);
    const std::string customize = AfxLoadString(IDS_TOOLBAR_CUSTOMIZE);
    m_toolBar.EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, customize);

    InitUserToolbars(nullptr, ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST);

    if (!m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR)) return -1;
    m_statusBar.SetIndicators(kIndicators.data(), static_cast<int>(kIndicators.size()));

    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockPane(&m_menuBar);
    DockPane(&m_toolBar);

    CDockingManager::SetDockingMode(DT_SMART);
    EnableAutoHidePanes(CBRS_ALIGN_ANY);
    EnablePaneContextMenu(TRUE, ID_VIEW_CUSTOMIZE, customize, ID_VIEW_TOOLBAR);

    CMFCToolBar::m_bAltCustomization = TRUE;

    // User-made button images, when the file is there; without it there are none to offer.
    if (CMFCToolBar::m_pUserImages == nullptr && m_userImages.Load(kUserImagesFile))
        CMFCToolBar::SetUserImages(&m_userImages);

    // The commands the menus always show, whatever the user used recently.
    CMFCToolBar::SetBasicCommands(BasicCommands());
    return 0;
}

void CMainFrame::OnCustomizeToolbars() {
    // Modeless; it frees itself when it closes.
    auto* dlgCust = new CMFCToolBarsCustomizeDialog(this, TRUE, kCustomizeFlags);
    dlgCust->EnableUserDefinedToolbars(TRUE);
    dlgCust->Create();
}

CMFCToolBar* CMainFrame::OnCreateUserToolbar(WPARAM wp, LPARAM lp) {
    CMFCToolBar* userToolbar = CFrameWndEx::OnToolbarCreateNew(wp, lp);
    if (!userToolbar) return nullptr;
    const std::string customize = AfxLoadString(IDS_TOOLBAR_CUSTOMIZE);
    userToolbar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, customize);
    return userToolbar;
}
