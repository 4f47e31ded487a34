/*
 * Keeps two tables, the cleaned-up defaults and the one in effect, and runs lookups and edits on
 * the second. Keys pass through NormalizeKey on the way in, so entries can be compared field by
 * field. Assigned and Removed derive the user's changes by comparing the two tables, so no
 * separate record of edits has to be kept in step.
 */
#include "platform/core/workspace/keyboard.h"

#include "platform/core/workspace/definition.h"

#include <algorithm>

namespace workspace {

namespace {

constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;

bool SameKey(const AcceleratorEntry& entry, const KeyStroke& stroke) {
    return entry.flags == stroke.flags && entry.key == stroke.key;
}

} // namespace

std::optional<KeyStroke> NormalizeKey(BYTE flags, UINT key) {
    // Another flag bit rejects the key outright and is not masked off; 0xFE is the last code
    // accepted, so 0xFF fails.
    if ((flags & ~(kModifiers | FVIRTKEY)) != 0 || key == 0 || key > 0xFE) return std::nullopt;
    return KeyStroke{static_cast<BYTE>(flags | FVIRTKEY), key};
}

KeyboardMap::KeyboardMap(std::shared_ptr<const WorkspaceDefinition> def) : m_def(std::move(def)) {
    for (const AcceleratorEntry& entry : m_def->accelerators) {
        const auto stroke = NormalizeKey(entry.flags, entry.key);
        if (!stroke || !m_def->IsKnownCommand(entry.command)) continue;
        // The first entry for a key wins and later ones are dropped, which gives the table its one
        // command per key from the start.
        const bool taken =
            std::any_of(m_defaults.begin(), m_defaults.end(),
                        [&](const AcceleratorEntry& e) { return SameKey(e, *stroke); });
        if (!taken) m_defaults.push_back({stroke->flags, stroke->key, entry.command});
    }
    m_table = m_defaults;
}

std::optional<UINT> KeyboardMap::CommandFor(BYTE flags, UINT key) const {
    const auto stroke = NormalizeKey(flags, key);
    if (!stroke) return std::nullopt;
    for (const AcceleratorEntry& entry : m_table)
        if (SameKey(entry, *stroke)) return entry.command;
    return std::nullopt;
}

std::vector<KeyStroke> KeyboardMap::KeysFor(UINT command) const {
    std::vector<KeyStroke> keys;
    for (const AcceleratorEntry& entry : m_table)
        if (entry.command == command) keys.push_back({entry.flags, entry.key});
    return keys;
}

bool KeyboardMap::Assign(BYTE flags, UINT key, UINT command) {
    const auto stroke = NormalizeKey(flags, key);
    if (!stroke || !m_def->IsKnownCommand(command)) return false;
    // The checks above come first so that a refused call changes nothing. Erasing before placing
    // keeps the key unique; it also means that assigning one of the user's own keys again moves it
    // to the end.
    std::erase_if(m_table, [&](const AcceleratorEntry& e) { return SameKey(e, *stroke); });
    Place({stroke->flags, stroke->key, command});
    return true;
}

bool KeyboardMap::RemoveKey(BYTE flags, UINT key) {
    const auto stroke = NormalizeKey(flags, key);
    if (!stroke) return false;
    return std::erase_if(m_table, [&](const AcceleratorEntry& e) { return SameKey(e, *stroke); }) >
           0;
}

void KeyboardMap::ResetAll() {
    m_table = m_defaults;
}

// The command is part of the comparison, so a default key that now runs another command gives -1
// and counts as the user's own.
std::ptrdiff_t KeyboardMap::DefaultIndex(const AcceleratorEntry& entry) const {
    const auto it = std::find(m_defaults.begin(), m_defaults.end(), entry);
    return it == m_defaults.end() ? -1 : it - m_defaults.begin();
}

// A key given back to its default command returns to its default place, so the table reads
// the same whichever way the user got there (and the same after a restart).
void KeyboardMap::Place(const AcceleratorEntry& entry) {
    const auto index = DefaultIndex(entry);
    if (index < 0) {
        m_table.push_back(entry);
        return;
    }
    // With defaults A, B, C and a table of A, C, X, where X is the user's, giving back B (index 1)
    // stops at C (index 2) and yields A, B, C, X.
    auto at = std::find_if(m_table.begin(), m_table.end(), [&](const AcceleratorEntry& e) {
        const auto other = DefaultIndex(e);
        return other < 0 || other > index;
    });
    m_table.insert(at, entry);
}

std::vector<AcceleratorEntry> KeyboardMap::Assigned() const {
    std::vector<AcceleratorEntry> assigned;
    for (const AcceleratorEntry& entry : m_table)
        if (DefaultIndex(entry) < 0) assigned.push_back(entry);
    return assigned;
}

std::vector<KeyStroke> KeyboardMap::Removed() const {
    std::vector<KeyStroke> removed;
    for (const AcceleratorEntry& entry : m_defaults) {
        const KeyStroke stroke{entry.flags, entry.key};
        // Only the key is compared: a default key given to another command is still held, so it
        // appears in Assigned and not here.
        const bool held =
            std::any_of(m_table.begin(), m_table.end(),
                        [&](const AcceleratorEntry& e) { return SameKey(e, stroke); });
        if (!held) removed.push_back(stroke);
    }
    return removed;
}

} // namespace workspace
