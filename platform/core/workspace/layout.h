// Button and item lists as the user arranges them, and how a saved list is carried over to a
// newer resource layout of the program.
#pragma once

#include "platform/core/types.h"

#include <span>
#include <string>
#include <vector>

namespace workspace {

struct WorkspaceDefinition;

// One toolbar button or context-menu item; command 0 is a separator. A hidden entry keeps
// its place so that showing it again puts it back where it was.
struct LayoutEntry {
    UINT command = 0;
    bool visible = true;
    bool IsSeparator() const { return command == 0; }
    friend bool operator==(const LayoutEntry&, const LayoutEntry&) = default;
};

using Layout = std::vector<LayoutEntry>;

Layout LayoutFromCommands(std::span<const UINT> commands);
std::vector<UINT> CommandsOf(const Layout& layout);

// A short text that changes whenever the resource layout does: FNV-1a 64 of its command ids.
std::string LayoutFingerprint(std::span<const UINT> resourceLayout);

// The entries as they show: hidden ones left out, and no separator at either end or next to
// another, so that hiding a whole group leaves no stray gap.
std::vector<UINT> ShownCommands(const Layout& layout);

// A list the user arranged from resource layout `savedFrom`, carried over to the program's
// `current` layout: commands the program no longer knows, or that the resource dropped, go;
// commands new in the resource come in beside their resource neighbours (with the separator
// the resource puts between them); everything else the user did stays as it was. Pass
// savedFrom == current when the old layout is unknown: then only unknown commands go.
Layout ReconcileLayout(const Layout& saved, std::span<const UINT> savedFrom,
                       std::span<const UINT> current, const WorkspaceDefinition& def);

} // namespace workspace
