// Painting the grid on Qt: one full OnDraw of a 1920 x 1080 client with the 64 KiB sample
// loaded, through the Qt device contexts into an off-screen image as the window paints it (a
// painter on a 32-bit backing image, the surface drawn in place, text through the glyph
// atlas), the same with the surface apart and copied, the same after a one-row scroll, the
// window's whole paint event, and a one-row move as far as the screen (grid and scroll bar).
//
//   ninja -C build bench_qt_paint && build/bench/bench_qt_paint
//
// 67 rows of 16 bytes at the 8 x 16 cell; the target is under 1 ms per frame. Medians of 5
// repetitions, three runs, on the development machine (Debian 12, Qt 6.4.2, offscreen, a
// shared 15-core VM, load average 1 to 10): full repaint 0.34 to 0.65 ms (the surface apart
// and copied: 0.87 to 1.2 ms), one-row scroll and repaint 0.36 to 0.38 ms, paint event 0.38 to
// 0.42 ms, one-row move to the screen 0.41 to 0.43 ms (1.8 ms when the whole bar was repainted
// on every row and the surface was copied).
//   build/bench/bench_qt_paint --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include "doc/tolvan_doc.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_view_window.h"
#include "view/tolvan_view.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Editor {
    Editor() {
        view.SetDocument(&doc);
        // The client area, beside the bars, is exactly the size measured.
        window.show();
        window.resize(kWidth + window.ScrollBar(SB_VERT)->sizeHint().width(),
                      kHeight + window.ScrollBar(SB_HORZ)->sizeHint().height());
        QApplication::processEvents();
        const auto sample =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "samples/image64k.hex";
        if (!doc.LoadHexFile(sample.string().c_str())) std::abort();
    }
    ~Editor() { view.SetDocument(nullptr); }

    CtolvanDoc doc;
    CtolvanView view;
    QtViewWindow window{&view};
};

std::unique_ptr<Editor> g_editor;

// OnDraw as the window's paint gives it: through a painter on a 32-bit backing image (the
// format of Qt's raster backing store), the grid's surface drawn in place.
void DrawInPlace(QImage& target, QImage& surface) {
    QPainter painter(&target);
    QtPainterDC dc(&painter, &surface, QtPainterDC::kSurfaceInPlace);
    g_editor->view.OnDraw(&dc);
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

void BM_ScrollOneRowAndRepaint(benchmark::State& state) {
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage surface;
    bool down = true;
    for (auto _ : state) {
        if (down)
            g_editor->view.LineDown();
        else
            g_editor->view.LineUp();
        down = !down;
        DrawInPlace(target, surface);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ScrollOneRowAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole paint event of the window: OnDraw into the backing store.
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
    g_editor = std::make_unique<Editor>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_editor.reset();
    return 0;
}
