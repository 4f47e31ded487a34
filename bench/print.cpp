// Speed of printing a whole 64 KiB image (4096 records of 16 bytes) on a 600 dpi printer with
// 60 lines a page: OnBeginPrinting (the device capabilities, the page count, the Intel HEX
// text built by BuildHexText, the start of every page), and the same followed by OnPrint of
// every page onto a context that draws nothing, which is the view's whole share of a job.
// Target: OnBeginPrinting under 5 ms.
#include "tests/unit/editor_fixture.h"

#include <benchmark/benchmark.h>

namespace {

// A printer page that only counts what it is given, so the view's work is all that is timed.
class CountingDC : public CDC {
  public:
    const CFont* SelectObject(const CFont*) override { return nullptr; }
    CSize GetTextExtent(std::string_view text) override {
        return {static_cast<int>(text.size()), 1};
    }
    COLORREF SetTextColor(COLORREF) override { return 0; }
    COLORREF SetBkColor(COLORREF) override { return 0; }
    BOOL TextOut(int, int y, std::string_view text) override {
        chars += text.size();
        lastY = y;
        return TRUE;
    }
    void FillSolidRect(const CRect&, COLORREF) override {}
    int GetDeviceCaps(int index) const override {
        return index == LOGPIXELSY ? 600 : index == VERTRES ? 6000 : 0;
    }
    std::unique_ptr<CDC> CreateCompatibleSurface(int, int) override { return nullptr; }
    BOOL BitBlt(int, int, int, int, CDC&, int, int, UINT) override { return FALSE; }
    bool IsPrinting() const override { return true; }

    std::size_t chars = 0;
    int lastY = 0;
};

struct Loaded : Editor {
    Loaded() {
        if (Load(UniformRecords(4096, 16)) != 1) std::abort();
    }
};

void BM_OnBeginPrinting64KiB(benchmark::State& state) {
    Loaded e;
    CountingDC printer;
    CPrintInfo info;
    for (auto _ : state) {
        e.view.OnBeginPrinting(&printer, &info);
        benchmark::DoNotOptimize(e.view.m_apPageStart.data());
    }
    state.counters["pages"] = static_cast<double>(info.GetMaxPage());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(HexTextLength(e.doc, 4096)));
}
BENCHMARK(BM_OnBeginPrinting64KiB)->Unit(benchmark::kMicrosecond);

void BM_PrintEveryPage64KiB(benchmark::State& state) {
    Loaded e;
    CountingDC printer;
    CPrintInfo info;
    for (auto _ : state) {
        e.view.OnBeginPrinting(&printer, &info);
        CountingDC page;
        for (UINT p = 1; p <= info.GetMaxPage(); ++p) {
            info.m_nCurPage = p;
            e.view.OnPrint(&page, &info);
        }
        benchmark::DoNotOptimize(page.chars);
    }
    state.counters["pages"] = static_cast<double>(info.GetMaxPage());
}
BENCHMARK(BM_PrintEveryPage64KiB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
