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

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "settings_restore: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) Broken(what);
}

MenuItem Item(const char* text, UINT id) {
    MenuItem item;
    item.text = text;
    item.id = id;
    return item;
}

MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
}

MenuItem Popup(const char* text, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = text;
    item.children = std::move(children);
    return item;
}

// The program's own workspace: toolbar 129, accelerators 128, menu 128 and popup 119.
std::shared_ptr<const WorkspaceDefinition> MakeDefinition() {
    WorkspaceDefinition def;
    def.standardToolbarTitle = "标准";
    def.standardButtons = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664};
    constexpr BYTE ctrl = FVIRTKEY | FCONTROL;
    constexpr BYTE shift = FVIRTKEY | FSHIFT;
    def.accelerators = {
        {ctrl, 'N', 57600},      {ctrl, 'O', 57601},   {ctrl, 'S', 57603},
        {ctrl, 'P', 57607},      {ctrl, 'Z', 57643},   {ctrl, 'X', 57635},
        {ctrl, 'C', 57634},      {ctrl, 'V', 57637},   {FVIRTKEY | FALT, 0x08, 57643},
        {shift, 0x2E, 57635},    {ctrl, 0x2D, 57634},  {shift, 0x2D, 57637},
        {FVIRTKEY, 0x75, 57680}, {shift, 0x75, 57681},
    };
    def.basicCommands = {57600, 57601, 57603, 57607, 57665, 57635,
                         57637, 57643, 57664, 59393, 59392};
    MenuResource popup;
    popup.id = 119;
    popup.items = {
        Popup("编辑", {Item("填充FF(&T)\tCtrl+X", 57635), Item("复制(&C)\tCtrl+C", 57634),
                       Item("粘贴(&P)\tCtrl+V", 57637)})};
    def.contextMenus.push_back({"编辑", 119, popup});
    MenuResource menu;
    menu.id = 128;
    menu.items = {
        Popup("文件(&F)",
              {Item("新建", 57600), Item("打开", 57601), Item("保存", 57603), Item("另存为", 57604),
               Separator(), Item("打印", 57607), Item("打印预览", 57609), Item("打印设置", 57606),
               Separator(), Item("最近的文件", 57616), Separator(), Item("退出", 57665)}),
        Popup("编辑(&E)", {Item("撤消", 57643), Separator(), Item("剪切", 57635),
                           Item("复制", 57634), Item("粘贴", 57637)}),
        Popup("视图(&V)", {Popup("工具栏和停靠窗口(&T)", {Item("<占位符>", 59392)}),
                           Item("状态栏(&S)", 59393)}),
        Popup("帮助(&H)", {Item("关于 tolvan(&A)...", 57664)}),
    };
    def.CollectCommands({&menu});
    return std::make_shared<const WorkspaceDefinition>(std::move(def));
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
