/*
 * Ties the parts of the workspace to one shared definition, combines menu usage with the user's
 * options, and resets all parts together.
 */
#include "platform/core/workspace/workspace.h"

namespace workspace {

Workspace::Workspace(WorkspaceDefinition def)
    : Workspace(std::make_shared<const WorkspaceDefinition>(std::move(def))) {}

// The definition must not be null: the toolbars read it while being constructed.
Workspace::Workspace(std::shared_ptr<const WorkspaceDefinition> def)
    : m_def(std::move(def)), m_toolbars(m_def), m_keyboard(m_def), m_usage(m_def),
      m_contextMenus(m_def) {}

std::vector<MenuItem> Workspace::ShownMenuItems(const std::vector<MenuItem>& items,
                                                bool expanded) const {
    // The qualified name selects the free function; unqualified, the call would find this member
    // instead.
    return workspace::ShownMenuItems(items, m_usage, m_options.personalisedMenus, expanded);
}

bool Workspace::HasHiddenMenuItems(const std::vector<MenuItem>& items) const {
    return workspace::HasHiddenMenuItems(items, m_usage, m_options.personalisedMenus);
}

void Workspace::ResetToDefaults() {
    m_toolbars.ResetAll();
    m_keyboard.ResetAll();
    m_usage.Reset();
    m_contextMenus.ResetAll();
    m_options = WorkspaceOptions{};
    m_frame = FrameLayout{};
}

} // namespace workspace
