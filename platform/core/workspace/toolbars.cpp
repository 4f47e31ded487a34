/*
 * Holds the standard toolbar and the user's own toolbars, and applies the rules for changing them.
 * Edits look up a toolbar by id, check their arguments, and only then change it, so a refused call
 * returns false or nothing and leaves the set as it was. Whole button lists pass through one
 * filter, whether they come from the resource or from saved settings, while single insertions make
 * their own checks. The user toolbars stay sorted by id, which the search for a free id depends
 * on.
 */
#include "platform/core/workspace/toolbars.h"

#include "platform/core/workspace/definition.h"

#include <algorithm>
#include <cstdint>

namespace workspace {

// Decodes the title one UTF-8 sequence at a time: the lead byte gives the length and the first
// bits, and each continuation byte adds six more. The size limit counts bytes, not characters.
bool IsValidToolbarTitle(const std::string& title) {
    if (title.empty() || title.size() > ToolbarSet::kMaxTitleBytes) return false;
    std::size_t i = 0;
    while (i < title.size()) {
        const auto c = static_cast<unsigned char>(title[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the string is refused here, before the loop below could
        // read past it.
        if (i + length > title.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(title[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode's end are not text.
        static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length. The bytes C0 AF, for example, decode to 0x2F
        // with length 2, which is below 0x80 and so refused as overlong.
        if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // Both control ranges are excluded, as is DEL: 0x00 to 0x1F and 0x80 to 0x9F. Tabs and
        // line breaks therefore make a title invalid.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return false;
        i += length;
    }
    return true;
}

ToolbarSet::ToolbarSet(std::shared_ptr<const WorkspaceDefinition> def) : m_def(std::move(def)) {
    ResetAll();
}

// The pointer leads into this object. One to a user toolbar must not be kept across a call that
// adds or deletes toolbars, since the vector may move its elements.
const Toolbar* ToolbarSet::Find(UINT id) const {
    if (id == m_standard.id) return &m_standard;
    for (const Toolbar& toolbar : m_user)
        if (toolbar.id == id) return &toolbar;
    return nullptr;
}

Toolbar* ToolbarSet::FindMutable(UINT id) {
    return const_cast<Toolbar*>(static_cast<const ToolbarSet*>(this)->Find(id));
}

std::size_t ToolbarSet::MaxUserToolbars() const {
    // An inverted range means no user toolbars; without this test the unsigned subtraction would
    // wrap to a huge count. Both ends count, so ids 100 to 109 give 10.
    if (m_def->lastUserToolbarId < m_def->firstUserToolbarId) return 0;
    return static_cast<std::size_t>(m_def->lastUserToolbarId - m_def->firstUserToolbarId) + 1;
}

std::optional<UINT> ToolbarSet::CreateUserToolbar(const std::string& title) {
    if (!IsValidToolbarTitle(title) || m_user.size() >= MaxUserToolbars()) return std::nullopt;
    // With ids 100, 101 and 103 in use and 100 the first, the loop stops at 103 with id at 102.
    UINT id = m_def->firstUserToolbarId;
    for (const Toolbar& toolbar : m_user) { // ordered by id: the first gap is the lowest free id
        if (toolbar.id != id) break;
        ++id;
    }
    if (!AddUserToolbar(id, title, {})) return std::nullopt;
    return id;
}

bool ToolbarSet::Rename(UINT id, const std::string& title) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar || toolbar->standard || !IsValidToolbarTitle(title)) return false;
    toolbar->title = title;
    return true;
}

bool ToolbarSet::Delete(UINT id) {
    // Only the user list is searched, so the standard toolbar's id is simply not found.
    auto it = std::find_if(m_user.begin(), m_user.end(),
                           [id](const Toolbar& toolbar) { return toolbar.id == id; });
    if (it == m_user.end()) return false;
    m_user.erase(it);
    return true;
}

bool ToolbarSet::Reset(UINT id) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar) return false;
    // The title is kept; only the buttons change.
    toolbar->buttons =
        toolbar->standard ? Clean(LayoutFromCommands(m_def->standardButtons)) : Layout{};
    return true;
}

void ToolbarSet::ResetAll() {
    m_standard = Toolbar{};
    m_standard.id = m_def->standardToolbarId;
    m_standard.title = m_def->standardToolbarTitle;
    m_standard.standard = true;
    m_standard.buttons = Clean(LayoutFromCommands(m_def->standardButtons));
    m_user.clear();
}

bool ToolbarSet::InsertButton(UINT id, std::size_t index, UINT command) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar || index > toolbar->buttons.size() || toolbar->buttons.size() >= kMaxButtons)
        return false;
    if (command != ID_SEPARATOR && !m_def->IsKnownCommand(command)) return false;
    toolbar->buttons.insert(toolbar->buttons.begin() + static_cast<std::ptrdiff_t>(index),
                            LayoutEntry{command, true});
    return true;
}

bool ToolbarSet::RemoveButton(UINT id, std::size_t index) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar || index >= toolbar->buttons.size()) return false;
    toolbar->buttons.erase(toolbar->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool ToolbarSet::MoveButton(UINT fromId, std::size_t from, UINT toId, std::size_t to) {
    Toolbar* source = FindMutable(fromId);
    Toolbar* target = FindMutable(toId);
    if (!source || !target || from >= source->buttons.size()) return false;
    // Within one toolbar the list is one shorter after the removal. Moving index 0 of A B C to 2
    // gives B C A, and 3 is refused. A full toolbar can still be rearranged, as its size does not
    // grow.
    const std::size_t targetSize = target->buttons.size() - (source == target ? 1 : 0);
    if (to > targetSize || (source != target && targetSize >= kMaxButtons)) return false;
    // Copied first, because the erase invalidates references into the source list.
    const LayoutEntry button = source->buttons[from];
    source->buttons.erase(source->buttons.begin() + static_cast<std::ptrdiff_t>(from));
    target->buttons.insert(target->buttons.begin() + static_cast<std::ptrdiff_t>(to), button);
    return true;
}

bool ToolbarSet::SetButtonVisible(UINT id, std::size_t index, bool visible) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar || index >= toolbar->buttons.size() || toolbar->buttons[index].IsSeparator())
        return false;
    toolbar->buttons[index].visible = visible;
    return true;
}

Layout ToolbarSet::Clean(Layout buttons) const {
    Layout kept;
    kept.reserve(std::min(buttons.size(), kMaxButtons));
    for (const LayoutEntry& entry : buttons) {
        // The limit counts kept entries, so unknown commands do not use up room. Separators are
        // rewritten as visible, whatever their flag was.
        if (kept.size() >= kMaxButtons) break;
        if (entry.IsSeparator()) {
            kept.push_back({0, true});
        } else if (m_def->IsKnownCommand(entry.command)) {
            kept.push_back(entry);
        }
    }
    return kept;
}

bool ToolbarSet::SetButtons(UINT id, Layout buttons) {
    Toolbar* toolbar = FindMutable(id);
    if (!toolbar) return false;
    toolbar->buttons = Clean(std::move(buttons));
    return true;
}

bool ToolbarSet::AddUserToolbar(UINT id, const std::string& title, Layout buttons) {
    if (!m_def->IsUserToolbarId(id) || id == m_standard.id || Find(id) ||
        m_user.size() >= MaxUserToolbars() || !IsValidToolbarTitle(title))
        return false;
    Toolbar toolbar;
    toolbar.id = id;
    toolbar.title = title;
    toolbar.buttons = Clean(std::move(buttons));
    // Inserts before the first larger id to keep the list sorted, which CreateUserToolbar needs to
    // find gaps.
    auto at = std::lower_bound(m_user.begin(), m_user.end(), id,
                               [](const Toolbar& t, UINT key) { return t.id < key; });
    m_user.insert(at, std::move(toolbar));
    return true;
}

} // namespace workspace
