// Speed of the Intel HEX reader on the largest image it accepts (64 KiB of data), in text
// bytes per second. Convert: the document and its view are set up once; each iteration
// converts the same text into the scratch buffer, as a load does after the file has been read.
// Parse: the reader alone, with its fast decoder and with the plain one beside it.
#include "doc/hex_parse.h"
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

void Parse(benchmark::State& state, int count, HexDecoder decoder) {
    const std::string text = hex_text::SplitImage(static_cast<int>(kMaxImageSize), count);
    HexParse parse;
    const HexParseOptions options{false, decoder};
    ParseHexText(text.c_str(), parse, options);
    if (parse.Length() != static_cast<int>(kMaxImageSize)) {
        state.SkipWithError("the text was not read as a 64 KiB image");
        return;
    }
    for (auto _ : state) {
        ParseHexText(text.c_str(), parse, options);
        benchmark::DoNotOptimize(parse.image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_Parse64KiB_16ByteRecords_Fast(benchmark::State& state) {
    Parse(state, 16, HexDecoder::kFast);
}
void BM_Parse64KiB_16ByteRecords_Plain(benchmark::State& state) {
    Parse(state, 16, HexDecoder::kPlain);
}
void BM_Parse64KiB_255ByteRecords_Fast(benchmark::State& state) {
    Parse(state, 255, HexDecoder::kFast);
}
void BM_Parse64KiB_255ByteRecords_Plain(benchmark::State& state) {
    Parse(state, 255, HexDecoder::kPlain);
}

BENCHMARK(BM_Convert64KiB_16ByteRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert64KiB_255ByteRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse64KiB_16ByteRecords_Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse64KiB_16ByteRecords_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse64KiB_255ByteRecords_Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse64KiB_255ByteRecords_Plain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
