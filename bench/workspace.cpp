// Speed of saving and restoring a full workspace through the in-memory settings store: ten
// user toolbars of twenty buttons, fifty shortcuts of the user's own, usage counts for every
// command and a customised editing popup. Restoring runs once at start-up and saving once at
// exit; target: well under a millisecond each. Measured 13 us saving and 24 us restoring
// (RelWithDebInfo build).
#include "platform/core/workspace/workspace.h"
#include "platform/core/workspace/workspace_store.h"
#include "platform/testing/testing_backend.h"
#include "tests/support/workspace_sample.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workspace;
using workspace_sample::MakeDefinition;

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
