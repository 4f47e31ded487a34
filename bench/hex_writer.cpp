// Speed of the Intel HEX writer on the largest image a load accepts (64 KiB of data), in text
// bytes per second: building the text in the document's text buffer (what printing and saving
// share), and a whole save through a temporary file renamed over the target.
#include "doc/tolvan_doc.h"
#include "platform/testing/testing_backend.h"
#include "view/tolvan_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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

    // Loads the text as Open would; false when it is not a whole image.
    bool Load(const std::string& text) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("tolvan-bench-in-" + std::to_string(::getpid()) + ".hex");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        const int loaded = doc.LoadHexFile(path.c_str());
        std::filesystem::remove(path);
        return loaded == 1;
    }

    testing_backend::ScopedTestServices services;
    testing_backend::TestWindowHost host;
    CtolvanDoc doc;
    CtolvanView view;
};

void Build(benchmark::State& state, int count) {
    const std::string text = ImageText(static_cast<int>(kMaxImageSize), count);
    Editor e;
    if (!e.Load(text)) {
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
    const std::string text = ImageText(static_cast<int>(kMaxImageSize), 16);
    Editor e;
    if (!e.Load(text)) {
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
