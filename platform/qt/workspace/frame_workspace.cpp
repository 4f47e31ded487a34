/*
 * Makes the toolbar customizer and, for a frame with a menu bar, the menu personaliser, then hands
 * each workspace event to the one it concerns.
 */
#include "platform/qt/workspace/frame_workspace.h"

#include "platform/qt/bars/menu_bar.h"
#include "platform/qt/workspace/drag.h"
#include "platform/qt/workspace/menus.h"

QtFrameWorkspace::QtFrameWorkspace(CFrameWndEx& frame) : QtWorkspace(frame) {
    m_customizer = std::make_unique<QtToolbarCustomizer>(*this);
    if (auto* menuBar = dynamic_cast<CMFCMenuBar*>(frame.GetPane(AFX_IDW_MENUBAR)))
        m_menus = std::make_unique<QtMenuPersonaliser>(*this, *menuBar);
    SetFollower([this](Event event) { Follow(event); });
}

QtFrameWorkspace::~QtFrameWorkspace() {
    // The dialog tells the drags as it goes: it goes while they are here.
    CloseCustomizeDialog();
    // The base destructor still runs after the members here are gone; without a follower, nothing
    // it tells can reach them.
    SetFollower(nullptr);
}

void QtFrameWorkspace::Follow(Event event) {
    switch (event) {
    case Event::ShortcutTexts:
        if (m_menus) m_menus->UpdateShortcutTexts();
        break;
    case Event::Options:
        if (m_menus) m_menus->SetShadows(Model().Options().menuShadows);
        break;
    case Event::CustomizeMode:
        m_customizer->CustomizeModeChanged();
        break;
    }
}
