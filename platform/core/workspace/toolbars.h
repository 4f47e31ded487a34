// The contents of the toolbars: the standard toolbar, laid out from the toolbar resource, and
// up to ten toolbars the user makes, each with a title and a list of buttons. This is what the
// customisation dialog, Alt-dragging and the quick-customisation check boxes change; the bar
// windows only draw it.
#pragma once

#include "platform/core/workspace/layout.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace workspace {

struct WorkspaceDefinition;

struct Toolbar {
    UINT id = 0;
    std::string title;
    Layout buttons;
    bool IsUser() const { return !standard; }
    // The commands the bar shows, separators tidied.
    std::vector<UINT> Shown() const { return ShownCommands(buttons); }

    bool standard = false;
    friend bool operator==(const Toolbar&, const Toolbar&) = default;
};

// Whether a toolbar title can be kept: non-empty UTF-8 text without control characters, at
// most kMaxTitleBytes bytes.
bool IsValidToolbarTitle(const std::string& title);

class ToolbarSet {
  public:
    static constexpr std::size_t kMaxButtons = 256;
    static constexpr std::size_t kMaxTitleBytes = 255;

    explicit ToolbarSet(std::shared_ptr<const WorkspaceDefinition> def);

    const Toolbar& Standard() const { return m_standard; }
    // Ordered by id.
    const std::vector<Toolbar>& UserToolbars() const { return m_user; }
    const Toolbar* Find(UINT id) const;
    std::size_t MaxUserToolbars() const;

    // A new empty toolbar with the lowest free id; nothing when all ids are taken or the
    // title cannot be kept.
    std::optional<UINT> CreateUserToolbar(const std::string& title);
    // Only toolbars the user made can be renamed or deleted.
    bool Rename(UINT id, const std::string& title);
    bool Delete(UINT id);
    // A user toolbar empties; the standard one goes back to its resource layout.
    bool Reset(UINT id);
    // The standard layout and no user toolbars.
    void ResetAll();

    // Command ID_SEPARATOR inserts a separator. index may be the size (append). Unknown
    // commands and full toolbars are refused.
    bool InsertButton(UINT id, std::size_t index, UINT command);
    bool RemoveButton(UINT id, std::size_t index);
    // `to` is the place in the destination once the button has been taken out of its source.
    bool MoveButton(UINT fromId, std::size_t from, UINT toId, std::size_t to);
    // Separators have no check box and cannot be hidden.
    bool SetButtonVisible(UINT id, std::size_t index, bool visible);

    // For restoring: the whole list of a toolbar, after validation by the caller; entries
    // beyond kMaxButtons, unknown commands and hidden separators are dropped.
    bool SetButtons(UINT id, Layout buttons);
    // A user toolbar with a given id, as restored; refused when the id is out of range or taken.
    bool AddUserToolbar(UINT id, const std::string& title, Layout buttons);

    const WorkspaceDefinition& Definition() const { return *m_def; }

  private:
    Toolbar* FindMutable(UINT id);
    Layout Clean(Layout buttons) const;

    std::shared_ptr<const WorkspaceDefinition> m_def;
    Toolbar m_standard;
    std::vector<Toolbar> m_user;
};

} // namespace workspace
