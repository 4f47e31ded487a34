/*
 * Converts between command lists and layouts, fingerprints a resource layout, and filters or
 * merges the user's arrangement. ReconcileLayout works in two passes over one result list: the
 * first copies the saved entries that survive, the second inserts the resource's new commands next
 * to neighbours found in that list. Separators are command 0 throughout, and ShownCommands tidies
 * them only in its output, so the stored layout keeps its hidden entries and spare separators.
 */
#include "platform/core/workspace/layout.h"

#include "platform/core/workspace/definition.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace workspace {

namespace {

bool Contains(std::span<const UINT> list, UINT command) {
    return std::find(list.begin(), list.end(), command) != list.end();
}

// Hidden entries are found too, so a command the user hid counts as present and is not added
// again.
std::ptrdiff_t FindCommand(const Layout& layout, UINT command) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].command == command) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

} // namespace

Layout LayoutFromCommands(std::span<const UINT> commands) {
    Layout layout;
    layout.reserve(commands.size());
    for (UINT command : commands)
        layout.push_back({command, true});
    return layout;
}

std::vector<UINT> CommandsOf(const Layout& layout) {
    std::vector<UINT> commands;
    commands.reserve(layout.size());
    for (const LayoutEntry& entry : layout)
        commands.push_back(entry.command);
    return commands;
}

// Ids are mixed low byte first by shifting, so the text does not depend on the machine's byte
// order.
std::string LayoutFingerprint(std::span<const UINT> resourceLayout) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (UINT id : resourceLayout) {
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<std::uint8_t>(id >> shift));
    }
    // The length too, so that trailing separators count.
    for (int shift = 0; shift < 64; shift += 8)
        mix(static_cast<std::uint8_t>(static_cast<std::uint64_t>(resourceLayout.size()) >> shift));
    // Room for sixteen hex digits, zero-padded to a fixed width, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<UINT> ShownCommands(const Layout& layout) {
    std::vector<UINT> shown;
    shown.reserve(layout.size());
    for (const LayoutEntry& entry : layout) {
        if (!entry.visible) continue;
        // Tests what has been kept so far, not the neighbour in the layout: for 10, separator,
        // hidden 11, separator, 12 the second separator finds 0 at the back and is skipped, giving
        // 10, 0, 12.
        if (entry.IsSeparator() && (shown.empty() || shown.back() == 0u)) continue;
        shown.push_back(entry.command);
    }
    while (!shown.empty() && shown.back() == 0u)
        shown.pop_back();
    return shown;
}

Layout ReconcileLayout(const Layout& saved, std::span<const UINT> savedFrom,
                       std::span<const UINT> current, const WorkspaceDefinition& def) {
    Layout result;
    result.reserve(saved.size() + current.size());
    for (const LayoutEntry& entry : saved) {
        if (entry.IsSeparator()) {
            result.push_back({0, true});
            continue;
        }
        if (!def.IsKnownCommand(entry.command)) continue;
        // Goes only if the old resource had it and the new one does not; a command the user added
        // from elsewhere is in neither and stays.
        if (Contains(savedFrom, entry.command) && !Contains(current, entry.command)) continue;
        result.push_back(entry);
    }

    for (std::size_t i = 0; i < current.size(); ++i) {
        const UINT command = current[i];
        // A command in savedFrom but absent from the result was taken out by the user or is
        // unknown, so it must not come back.
        if (command == 0 || Contains(savedFrom, command) || FindCommand(result, command) >= 0)
            continue;
        if (!def.IsKnownCommand(command)) continue;

        // The nearest resource neighbour the list still holds, before the new command first.
        bool separatorBetween = false;
        std::ptrdiff_t anchor = -1;
        bool anchorBefore = true;
        // The search covers commands inserted on earlier rounds, so new neighbours keep their
        // order: with 1, 2 saved and 1, 5, 6, 2 current, 5 goes after 1 and 6 after 5.
        for (std::size_t j = i; j-- > 0;) {
            if (current[j] == 0) {
                separatorBetween = true;
                continue;
            }
            anchor = FindCommand(result, current[j]);
            if (anchor >= 0) break;
        }
        if (anchor < 0) {
            // Separators passed on the way back say nothing about the way forward, so the flag
            // starts afresh.
            separatorBetween = false;
            anchorBefore = false;
            for (std::size_t j = i + 1; j < current.size(); ++j) {
                if (current[j] == 0) {
                    separatorBetween = true;
                    continue;
                }
                anchor = FindCommand(result, current[j]);
                if (anchor >= 0) break;
            }
        }

        const LayoutEntry added{command, true};
        if (anchor < 0) {
            result.push_back(added);
            continue;
        }
        auto at = result.begin() + anchor;
        if (anchorBefore) {
            ++at;
            if (separatorBetween) {
                // Steps over a separator already there so as not to double it: 10, 0, 20 with 30
                // new after the gap becomes 10, 0, 30, 20.
                if (at != result.end() && at->IsSeparator())
                    ++at;
                else
                    at = result.insert(at, LayoutEntry{0, true}) + 1;
            }
            result.insert(at, added);
        } else {
            if (separatorBetween) {
                // The mirror case: the new command must land in front of the separator, so `at`
                // ends on the separator itself, whether found or just inserted.
                if (at != result.begin() && (at - 1)->IsSeparator())
                    --at;
                else
                    at = result.insert(at, LayoutEntry{0, true});
            }
            result.insert(at, added);
        }
    }
    return result;
}

} // namespace workspace
