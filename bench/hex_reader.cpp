// Speed of the Intel HEX reader on the largest image it accepts (64 KiB of data), in text
// bytes per second. The document and its view are set up once; each iteration converts the
// same text into the scratch buffer, as a load does after the file has been read.
#include "tests/unit/editor_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void Convert(benchmark::State& state, int count) {
    const std::string text = hex_text::SplitImage(static_cast<int>(kMaxImageSize), count);
    Editor e;
    if (ConvertHexText(&e.doc, text.c_str(), e.doc.m_pScratch) != static_cast<int>(kMaxImageSize)) {
        state.SkipWithError("the text was not read as a 64 KiB image");
        return;
    }
    for (auto _ : state) {
        const int n = ConvertHexText(&e.doc, text.c_str(), e.doc.m_pScratch);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["records"] = static_cast<double>(e.view.m_nRecCount);
}

void BM_Convert64KiB_16ByteRecords(benchmark::State& state) {
    Convert(state, 16);
}
void BM_Convert64KiB_255ByteRecords(benchmark::State& state) {
    Convert(state, 255);
}

BENCHMARK(BM_Convert64KiB_16ByteRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert64KiB_255ByteRecords)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
