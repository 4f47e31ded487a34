// libFuzzer target for restoring the workspace from the settings store. The input is a list
// of records separated by line feeds; each record's first byte picks one of the keys the
// workspace reads (its value modulo the number of keys) and the rest of the record is that
// key's value. The store is then restored into a fresh workspace, which must hold only what
// the program can have: at most ten user toolbars with ids in their range, only known
// commands on bars, keys and menus, no key bound twice, values within their limits. Saving it
// and restoring the save must give the same workspace again.
#include "platform/core/workspace/workspace.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/testing/testing_backend.h"
#include "tests/support/workspace_sample.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace workspace;
using workspace_sample::MakeDefinition;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "settings_restore: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) Broken(what);
}

void CheckLayout(const Layout& layout, std::size_t limit, bool hiding,
                 const WorkspaceDefinition& def) {
    Check(layout.size() <= limit, "too many entries");
    for (const LayoutEntry& entry : layout) {
        Check(entry.IsSeparator() || def.IsKnownCommand(entry.command), "an unknown command");
        Check(entry.visible || (hiding && !entry.IsSeparator()), "a hidden separator");
    }
}

void CheckInvariants(const Workspace& ws) {
    const WorkspaceDefinition& def = ws.Definition();
    const ToolbarSet& toolbars = ws.Toolbars();
    Check(toolbars.Standard().id == def.standardToolbarId, "the standard toolbar's id");
    CheckLayout(toolbars.Standard().buttons, ToolbarSet::kMaxButtons, true, def);
    Check(toolbars.UserToolbars().size() <= 10, "more than ten user toolbars");
    UINT previous = 0;
    for (const Toolbar& t : toolbars.UserToolbars()) {
        Check(t.id >= 59432 && t.id <= 59441, "a user toolbar id out of range");
        Check(t.id > previous, "user toolbar ids out of order or doubled");
        Check(IsValidToolbarTitle(t.title), "a title that cannot be kept");
        CheckLayout(t.buttons, ToolbarSet::kMaxButtons, true, def);
        previous = t.id;
    }

    const auto& table = ws.Keyboard().Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        Check(def.IsKnownCommand(table[i].command), "a key runs an unknown command");
        const auto key = NormalizeKey(table[i].flags, table[i].key);
        Check(key && key->flags == table[i].flags, "a key not in its one form");
        for (std::size_t j = i + 1; j < table.size(); ++j)
            Check(table[i].flags != table[j].flags || table[i].key != table[j].key,
                  "a key bound to two commands");
    }

    for (const auto& [command, count] : ws.Usage().Counts())
        Check(def.IsKnownCommand(command) && count > 0, "a usage count that cannot be");
    for (const ContextMenuDefinition& menu : def.contextMenus)
        CheckLayout(LayoutFromCommands(ws.ContextMenus().Items(menu.resId)),
                    ContextMenuSet::kMaxItems, false, def);

    for (char c : ws.Frame().barState)
        Check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || c == '=',
              "a bar state that is not base64");
    if (const auto& p = ws.Frame().placement)
        Check(p->width > 0 && p->height > 0, "a window without a size");
}

bool Same(const Workspace& a, const Workspace& b) {
    return a.Toolbars().Standard() == b.Toolbars().Standard() &&
           a.Toolbars().UserToolbars() == b.Toolbars().UserToolbars() &&
           a.Keyboard().Table() == b.Keyboard().Table() &&
           a.Usage().Counts() == b.Usage().Counts() &&
           a.ContextMenus().Items(119) == b.ContextMenus().Items(119) &&
           a.Options() == b.Options() && a.Frame() == b.Frame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto def = MakeDefinition();
    static const std::vector<std::string> keys = WorkspaceKeys(*def);

    testing_backend::MemorySettings store;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view record = input.substr(0, end);
        if (!record.empty()) {
            const auto pick = static_cast<unsigned char>(record.front());
            store.values[keys[pick % keys.size()]] = std::string(record.substr(1));
        }
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }

    Workspace ws{def};
    RestoreWorkspace(ws, store);
    CheckInvariants(ws);

    testing_backend::MemorySettings saved;
    SaveWorkspace(ws, saved);
    Workspace again{def};
    RestoreWorkspace(again, saved);
    // Saving is a function of what Same compares, so the values would be the same again too.
    Check(Same(ws, again), "a saved workspace restores differently");
    return 0;
}
