// Speed of the 2-D canvas: one panel frame of a few hundred labels drawn through the layout cache,
// measuring cached texts, and the cost of laying out a text the cache has not seen.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"

namespace {

constexpr int panelLabels = 300;

struct CanvasSetUp
{
    CanvasSetUp()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 560, 1040);
        fontMap = pango_cairo_font_map_new();
        canvas.init(&context, fontMap);
        for (int i = 0; i < panelLabels; ++i)
            labels.push_back("Setting " + std::to_string(i) + " value");
    }
    ~CanvasSetUp()
    {
        context.endDraw();
        canvas.releaseAll();
        g_object_unref(fontMap);
        cairo_surface_destroy(surface);
    }

    cairo_surface_t* surface = nullptr;
    PangoFontMap* fontMap = nullptr;
    DrawContext context;
    D2DCanvas canvas;
    std::vector<std::string> labels;
};

void panelFrame(benchmark::State& state)
{
    CanvasSetUp setUp;
    const Colour text{0.9f, 0.91f, 0.89f, 1};
    const Colour fill{0.05f, 0.07f, 0.1f, 0.8f};
    for (auto _ : state) {
        setUp.context.beginDraw(setUp.surface);
        setUp.context.clear(Colour{0, 0, 0, 0});
        setUp.canvas.setView(2, 20, 72);
        for (int i = 0; i < panelLabels; ++i) {
            float y = 72 + static_cast<float>(i % 150) * 3.4f;
            setUp.canvas.fillRect(20, y, 300, y + 3, fill);
            setUp.canvas.drawText(setUp.labels[static_cast<std::size_t>(i)], i % fontCount, 36, y, 284,
                                  y + 16, text, i % 3);
        }
        setUp.context.endDraw();
    }
    state.SetItemsProcessed(state.iterations() * panelLabels);
}
BENCHMARK(panelFrame)->Unit(benchmark::kMillisecond);

void measureCached(benchmark::State& state)
{
    CanvasSetUp setUp;
    for (auto _ : state)
        for (int i = 0; i < panelLabels; ++i)
            benchmark::DoNotOptimize(setUp.canvas.measureText(setUp.labels[static_cast<std::size_t>(i)], 8));
    state.SetItemsProcessed(state.iterations() * panelLabels);
}
BENCHMARK(measureCached)->Unit(benchmark::kMicrosecond);

void measureUnseen(benchmark::State& state)
{
    CanvasSetUp setUp;
    int64_t serial = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(setUp.canvas.measureText("Fresh label " + std::to_string(serial++), 8));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(measureUnseen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
