// Speed of the Intel HEX reader on the largest image it accepts (64 KiB of data), in text
// bytes per second. The document and its view are set up once; each iteration converts the
// same text into the scratch buffer, as a load does after the file has been read.
#include "doc/tolvan_doc.h"
#include "platform/testing/testing_backend.h"
#include "view/tolvan_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Records of `count` data bytes each until `total` data bytes are written (the last record
// takes the rest), addresses counting up from 0, with correct checksums and CR LF.
std::string ImageText(int total, int count) {
    std::string text;
    unsigned address = 0;
    char buf[24];
    for (int left = total; left > 0; left -= count) {
        const int c = left < count ? left : count;
        unsigned sum = static_cast<unsigned>(c) + (address >> 8 & 0xFF) + (address & 0xFF);
        std::snprintf(buf, sizeof buf, ":%02X%04X00", c, address & 0xFFFF);
        text += buf;
        for (int j = 0; j < c; ++j) {
            const unsigned v = (address + static_cast<unsigned>(j) * 7u) & 0xFF;
            std::snprintf(buf, sizeof buf, "%02X", v);
            text += buf;
            sum += v;
        }
        std::snprintf(buf, sizeof buf, "%02X\r\n", (256 - sum % 256) % 256);
        text += buf;
        address += static_cast<unsigned>(c);
    }
    return text + ":00000001FF\r\n";
}

struct Editor {
    Editor() {
        view.AttachHost(&host);
        view.SetDocument(&doc);
    }
    ~Editor() { view.SetDocument(nullptr); }

    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    CtolvanView view;
};

void Convert(benchmark::State& state, int count) {
    const std::string text = ImageText(static_cast<int>(kMaxImageSize), count);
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
