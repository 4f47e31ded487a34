// The workspace: everything about the program's bars, menus and keys that the user can change
// and that lasts from one run to the next. It is plain data with the rules of each part; the
// bar windows draw it and forward the user's changes to it, and SaveWorkspace /
// RestoreWorkspace (workspace_store.h) carry it through the settings store.
#pragma once

#include "platform/core/workspace/definition.h"
#include "platform/core/workspace/keyboard.h"
#include "platform/core/workspace/menus.h"
#include "platform/core/workspace/toolbars.h"

#include <memory>
#include <optional>
#include <string>

namespace workspace {

enum class MenuAnimation { None, Unfold, Slide, Fade };

struct WorkspaceOptions {
    bool tooltips = true;
    bool shortcutsInTooltips = true;
    bool largeIcons = false;
    bool personalisedMenus = true;
    bool menuShadows = true;
    bool textLabels = false;
    MenuAnimation menuAnimation = MenuAnimation::None;
    friend bool operator==(const WorkspaceOptions&, const WorkspaceOptions&) = default;
};

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// What the bar windows keep of their own: the bars' places, order and visibility as the
// toolkit saves them (base64 text, carried untouched), and the main window's placement.
struct FrameLayout {
    std::string barState;
    std::optional<WindowPlacement> placement;
    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

class Workspace {
  public:
    explicit Workspace(WorkspaceDefinition def);
    explicit Workspace(std::shared_ptr<const WorkspaceDefinition> def);

    const WorkspaceDefinition& Definition() const { return *m_def; }

    ToolbarSet& Toolbars() { return m_toolbars; }
    const ToolbarSet& Toolbars() const { return m_toolbars; }
    KeyboardMap& Keyboard() { return m_keyboard; }
    const KeyboardMap& Keyboard() const { return m_keyboard; }
    MenuUsage& Usage() { return m_usage; }
    const MenuUsage& Usage() const { return m_usage; }
    ContextMenuSet& ContextMenus() { return m_contextMenus; }
    const ContextMenuSet& ContextMenus() const { return m_contextMenus; }
    WorkspaceOptions& Options() { return m_options; }
    const WorkspaceOptions& Options() const { return m_options; }
    FrameLayout& Frame() { return m_frame; }
    const FrameLayout& Frame() const { return m_frame; }

    // A popup of the menu bar as it opens (expanded = false) or once expanded, following the
    // personalised-menus option.
    std::vector<MenuItem> ShownMenuItems(const std::vector<MenuItem>& items, bool expanded) const;
    bool HasHiddenMenuItems(const std::vector<MenuItem>& items) const;

    // Everything back to the program's defaults.
    void ResetToDefaults();

  private:
    std::shared_ptr<const WorkspaceDefinition> m_def;
    ToolbarSet m_toolbars;
    KeyboardMap m_keyboard;
    MenuUsage m_usage;
    ContextMenuSet m_contextMenus;
    WorkspaceOptions m_options;
    FrameLayout m_frame;
};

} // namespace workspace
