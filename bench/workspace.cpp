// Speed of saving and restoring a full workspace through the in-memory settings store: ten
// user toolbars of twenty buttons, fifty shortcuts of the user's own, usage counts for every
// command and a customised editing popup. Restoring runs once at start-up and saving once at
// exit; target: well under a millisecond each. Measured 13 us saving and 24 us restoring
// (RelWithDebInfo build).
#include "platform/core/workspace/workspace.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/testing/testing_backend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workspace;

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

// The program's toolbar 129, accelerator table 128, menu 128 and popup 119.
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

Workspace FullWorkspace(const std::shared_ptr<const WorkspaceDefinition>& def) {
    Workspace ws{def};
    const std::vector<UINT>& commands = def->commands;
    for (int t = 0; t < 10; ++t) {
        const UINT id = *ws.Toolbars().CreateUserToolbar("工具栏 " + std::to_string(t + 1));
        for (std::size_t b = 0; b < 20; ++b) {
            const UINT command = b % 5 == 4 ? 0u : commands[(b + t) % commands.size()];
            ws.Toolbars().InsertButton(id, b, command);
        }
        ws.Toolbars().SetButtonVisible(id, 1, false);
    }
    int assigned = 0;
    for (UINT key = 'A'; assigned < 50; ++key)
        for (BYTE flags : {BYTE(FVIRTKEY | FALT), BYTE(FVIRTKEY | FALT | FSHIFT)})
            if (assigned < 50 && ws.Keyboard().Assign(flags, key, commands[key % commands.size()]))
                ++assigned;
    for (std::size_t i = 0; i < commands.size(); ++i)
        for (std::size_t n = 0; n <= i; ++n)
            ws.Usage().RecordUse(commands[i]);
    ws.ContextMenus().InsertItem(119, 3, 0);
    ws.ContextMenus().InsertItem(119, 4, 57604);
    ws.Frame().barState = std::string(600, 'A');
    ws.Frame().placement = WindowPlacement{10, 10, 1280, 800, false};
    return ws;
}

void BM_SaveWorkspace(benchmark::State& state) {
    const auto def = MakeDefinition();
    const Workspace ws = FullWorkspace(def);
    testing_backend::MemorySettings store;
    for (auto _ : state) {
        SaveWorkspace(ws, store);
        benchmark::DoNotOptimize(store.values.size());
    }
    state.counters["keys"] = static_cast<double>(store.values.size());
}
BENCHMARK(BM_SaveWorkspace)->Unit(benchmark::kMicrosecond);

void BM_RestoreWorkspace(benchmark::State& state) {
    const auto def = MakeDefinition();
    testing_backend::MemorySettings store;
    SaveWorkspace(FullWorkspace(def), store);
    Workspace ws{def};
    for (auto _ : state) {
        RestoreWorkspace(ws, store);
        benchmark::DoNotOptimize(ws.Toolbars().UserToolbars().size());
    }
    if (ws.Toolbars().UserToolbars().size() != 10 || ws.Keyboard().Assigned().size() != 50)
        state.SkipWithError("the workspace did not come back whole");
}
BENCHMARK(BM_RestoreWorkspace)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
