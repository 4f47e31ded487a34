// Painting the grid on Qt: one full OnDraw of a 1920 x 1080 client with the 64 KiB sample
// loaded, through the Qt device contexts into an off-screen image as the window paints it (a
// painter on a 32-bit backing image, the surface drawn in place, text through the glyph
// atlas), the same with the surface apart and copied, the same after a one-row scroll, the
// window's whole paint event, and a one-row move as far as the screen (grid and scroll bar).
// Then the one-row scroll and repaint on a file of 257 records of 255 bytes, whose rows are
// wider than the client: 75 bytes of each in view, a frame nearly all glyphs, with the caches
// as warm as repeated frames leave them and emptied before each frame.
//
//   ninja -C build bench_qt_paint && build/bench/bench_qt_paint
//
// 67 rows of 16 bytes at the 8 x 16 cell; the target is under 1 ms per frame. Medians of 5
// repetitions, three runs, on the development machine (Debian 12, Qt 6.4.2, offscreen, a
// shared 15-core VM, load average 1 to 10): full repaint 0.34 to 0.65 ms (the surface apart
// and copied: 0.87 to 1.2 ms), one-row scroll and repaint 0.36 to 0.38 ms, paint event 0.38 to
// 0.42 ms, one-row move to the screen 0.41 to 0.43 ms (1.8 ms when the whole bar was repainted
// on every row and the surface was copied). The 255-byte rows (3 interleaved runs against the
// build before, 15 repetitions each, load average 5 to 8), medians: 1.05 ms warm (0.98 before),
// 1.25 ms with the caches emptied (1.65 before, when the frame was filled first and the cells
// then copied over it). With the last frame kept (kept:1, as the window keeps it), only what
// changed is written (about 14:00, load average under 1): the sample's one-row scroll 0.21 ms against
// 0.43 written whole; the 255-byte rows 0.59 against 1.17 ms warm, 0.93 against 1.01 cold.
//   build/bench/bench_qt_paint --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include "doc/tolvan_doc.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_view_window.h"
#include "tests/support/hex_text.h"
#include "view/tolvan_view.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Editor {
    explicit Editor(const std::filesystem::path& file) {
        view.SetDocument(&doc);
        // The client area, beside the bars, is exactly the size measured.
        window.show();
        window.resize(kWidth + window.ScrollBar(SB_VERT)->sizeHint().width(),
                      kHeight + window.ScrollBar(SB_HORZ)->sizeHint().height());
        QApplication::processEvents();
        if (!doc.LoadHexFile(file.string().c_str())) std::abort();
    }
    ~Editor() { view.SetDocument(nullptr); }

    CtolvanDoc doc;
    CtolvanView view;
    QtViewWindow window{&view};
};

std::unique_ptr<Editor> g_editor;
// 257 records of 255 bytes: each row is wider than the window, which shows 75 bytes of it.
std::unique_ptr<Editor> g_wide;

// What the rest of a key press does to the caches between two frames (the X server copying
// the frame out, the event loop): here, writing more than the last-level cache holds.
void EvictCaches() {
    static std::vector<unsigned char> junk(64u << 20);
    static unsigned char value = 0;
    std::memset(junk.data(), ++value, junk.size());
    benchmark::DoNotOptimize(junk.data());
}

// OnDraw as the window's paint gives it: through a painter on a 32-bit backing image (the
// format of Qt's raster backing store), the grid's surface drawn in place.
// With memory, only what changed since the last frame is written, as in the window.
void DrawInPlace(QImage& target, QImage& surface, Editor& editor = *g_editor,
                 QtFrameMemory* memory = nullptr) {
    QPainter painter(&target);
    QtPainterDC dc(&painter, &surface, QtPainterDC::kSurfaceInPlace, memory);
    editor.view.OnDraw(&dc);
}

// OnDraw into an off-screen image, the surface apart from it and copied in one block.
void DrawApart(QImage& target, QImage& surface) {
    QtImageDC dc(&target, 96, 96, &surface);
    g_editor->view.OnDraw(&dc);
}

void BM_FullRepaint(benchmark::State& state) {
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage surface;
    CRect client;
    g_editor->view.GetClientRect(&client);
    for (auto _ : state) {
        DrawInPlace(target, surface);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["rows"] = g_editor->view.m_nRowsVisible;
    state.counters["client_w"] = client.Width();
    state.counters["client_h"] = client.Height();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FullRepaintApart(benchmark::State& state) {
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    QImage surface;
    for (auto _ : state) {
        DrawApart(target, surface);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FullRepaintApart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One-row moves, down and up in turn, each frame drawn in place. kept: the last frame is kept
// (QtFrameMemory), as the window keeps it; cold: the caches are emptied before each frame (not
// timed), as a key press finds them.
void ScrollOneRowAndRepaint(benchmark::State& state, Editor& editor, bool kept, bool cold) {
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage surface;
    QtFrameMemory memory;
    bool down = true;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        if (down)
            editor.view.LineDown();
        else
            editor.view.LineUp();
        down = !down;
        DrawInPlace(target, surface, editor, kept ? &memory : nullptr);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_ScrollOneRowAndRepaint(benchmark::State& state) {
    ScrollOneRowAndRepaint(state, *g_editor, state.range(0) != 0, false);
}
BENCHMARK(BM_ScrollOneRowAndRepaint)
    ->ArgName("kept")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The same on the 255-byte rows, 75 bytes of each in view: the frame is nearly all glyphs.
void BM_WideRowsScrollOneRowAndRepaint(benchmark::State& state) {
    ScrollOneRowAndRepaint(state, *g_wide, state.range(1) != 0, state.range(0) != 0);
}
BENCHMARK(BM_WideRowsScrollOneRowAndRepaint)
    ->ArgNames({"cold", "kept"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The whole paint event of the window: OnDraw into the backing store, over the same frame.
void BM_PaintEvent(benchmark::State& state) {
    QWidget* canvas = g_editor->window.Canvas();
    for (auto _ : state)
        canvas->repaint();
}
BENCHMARK(BM_PaintEvent)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A one-row move as the arrow keys make it, to the screen: the grid and what the vertical
// bar has to repaint of itself.
void BM_OneRowToTheScreen(benchmark::State& state) {
    bool down = true;
    for (auto _ : state) {
        if (down)
            g_editor->view.LineDown();
        else
            g_editor->view.LineUp();
        down = !down;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OneRowToTheScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QtApplicationBackend backend(argc, argv);
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
    g_editor = std::make_unique<Editor>(root / "samples/image64k.hex");
    const QTemporaryDir folder;
    const QString wide = folder.filePath("wide.hex");
    {
        QFile file(wide);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) std::abort();
        file.write(QByteArray::fromStdString(
            hex_text::Records(hex_text::Uniform(257, 255), hex_text::Sequential)));
    }
    g_wide = std::make_unique<Editor>(wide.toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_wide.reset();
    g_editor.reset();
    return 0;
}
