// Speed of the Intel HEX writer on the largest image a load accepts (64 KiB of data), in text
// bytes per second: building the text in the document's text buffer (what printing and saving
// share), and a whole save through a temporary file renamed over the target.
#include "tests/unit/editor_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void Build(benchmark::State& state, int count) {
    const std::string text = hex_text::SplitImage(static_cast<int>(kMaxImageSize), count);
    Editor e;
    if (e.Load(text) != 1) {
        state.SkipWithError("the text was not read as a 64 KiB image");
        return;
    }
    BuildHexText(&e.view); // grows the text buffer once
    if (std::string(e.doc.TextBuffer(0)) != text) {
        state.SkipWithError("the text built is not the text read");
        return;
    }
    for (auto _ : state) {
        BuildHexText(&e.view);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_BuildHexText64KiB_16ByteRecords(benchmark::State& state) {
    Build(state, 16);
}
void BM_BuildHexText64KiB_255ByteRecords(benchmark::State& state) {
    Build(state, 255);
}

// A whole save, flushed to the disk: mostly the file system's cost, for comparison.
void BM_WriteHexFile64KiB_16ByteRecords(benchmark::State& state) {
    const std::string text = hex_text::SplitImage(static_cast<int>(kMaxImageSize), 16);
    Editor e;
    if (e.Load(text) != 1) {
        state.SkipWithError("the text was not read as a 64 KiB image");
        return;
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("tolvan-bench-out-" + std::to_string(::getpid()) + ".hex");
    for (auto _ : state) {
        if (!e.doc.WriteHexFile(path.c_str())) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_BuildHexText64KiB_16ByteRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildHexText64KiB_255ByteRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteHexFile64KiB_16ByteRecords)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
