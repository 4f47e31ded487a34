// The keyboard shortcuts: the program's default accelerator table plus the user's changes.
// A key (modifier flags and virtual key) runs at most one command; a command may have several
// keys. Assigning a key that another command holds takes it from that command.
#pragma once

#include "platform/core/resources.h"
#include "platform/core/types.h"

#include <memory>
#include <optional>
#include <vector>

namespace workspace {

struct WorkspaceDefinition;

struct KeyStroke {
    BYTE flags = FVIRTKEY; // FVIRTKEY with any of FSHIFT, FCONTROL, FALT
    UINT key = 0;          // virtual-key code, 1 to 254
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The key in the one form the table keeps (FVIRTKEY always set), or nothing when the flags
// carry other bits or the key is no virtual key.
std::optional<KeyStroke> NormalizeKey(BYTE flags, UINT key);

class KeyboardMap {
  public:
    explicit KeyboardMap(std::shared_ptr<const WorkspaceDefinition> def);

    // The table in effect: the defaults still in place, in their order, then the user's own
    // keys in the order they were assigned.
    const std::vector<AcceleratorEntry>& Table() const { return m_table; }
    std::optional<UINT> CommandFor(BYTE flags, UINT key) const;
    std::vector<KeyStroke> KeysFor(UINT command) const;

    // False for an invalid key or an unknown command.
    bool Assign(BYTE flags, UINT key, UINT command);
    // False when the key runs nothing.
    bool RemoveKey(BYTE flags, UINT key);
    void ResetAll();

    // The user's changes measured against the defaults: keys that run another command than
    // by default, or that have no default, and default keys the user took away.
    std::vector<AcceleratorEntry> Assigned() const;
    std::vector<KeyStroke> Removed() const;

  private:
    void Place(const AcceleratorEntry& entry);
    std::ptrdiff_t DefaultIndex(const AcceleratorEntry& entry) const;

    std::shared_ptr<const WorkspaceDefinition> m_def;
    std::vector<AcceleratorEntry> m_defaults; // normalised and without clashes
    std::vector<AcceleratorEntry> m_table;
};

} // namespace workspace
