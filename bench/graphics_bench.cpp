// Speed of the graphics: the 2-D canvas (a panel frame of a few hundred labels, measuring texts) and
// the renderer (one full view of the swarm, one batch of thumbnails into the atlas).
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"
#include "graphics/gfx.h"
#include "imaging/image.h"
#include "scene/camera_math.h"
#include "scene/frame.h"
#include "scene/inst.h"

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

// ---------------------------------------------------------------------------------------------------
// The renderer on this machine's GL (software rendering on a machine without a GPU): one full view of
// 20,000 photos at 1280 x 720 with 4x multisampling, and the atlas upload of one batch of 48 thumbnails.


namespace {

constexpr int viewWidth = 1280;
constexpr int viewHeight = 720;
constexpr int swarmSize = 20000;
constexpr int thumbnailBatch = 48;

// The window camera at the origin looking down -z, 62 degrees of vertical field of view.
CameraView benchCamera()
{
    CameraView view;
    for (int i = 0; i < 4; ++i)
        view.View.m[i][i] = 1;
    const float tanY = 0.60086f;
    const float tanX = tanY * static_cast<float>(viewWidth) / static_cast<float>(viewHeight);
    view.Proj = frustumProjection(-tanX, tanX, tanY, -tanY);
    view.width = viewWidth;
    view.height = viewHeight;
    return view;
}

Frame benchFrame()
{
    Frame frame;
    frame.Mix = 1;
    frame.Size = 1;
    frame.FogColor = {10 / 255.0f, 15 / 255.0f, 20 / 255.0f};
    frame.Hi = -1;
    frame.FogNear = 20;
    frame.FogFar = 120;
    frame.Grid = 16;
    frame.Inset = 6.0f / 256.0f;
    frame.Opacity = 1;
    for (Float4& slot : frame.HDTile)
        slot = {-1, -1, -1, -1};
    return frame;
}

// 20,000 photos on a spiral shell around the camera, every one of a different atlas cell.
std::vector<Inst> benchSwarm()
{
    std::vector<Inst> swarm(swarmSize);
    for (int i = 0; i < swarmSize; ++i) {
        const float t = static_cast<float>(i) / swarmSize;
        const float polar = std::acos(1 - 2 * t);
        const float azimuth = 2.39996323f * static_cast<float>(i);
        const float radius = 25.0f;
        const Float3 p{radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                       radius * std::sin(polar) * std::sin(azimuth)};
        Inst& inst = swarm[static_cast<size_t>(i)];
        inst.from = {p.x, p.y, p.z, static_cast<float>(i)};
        inst.to = {p.x, p.y, p.z, 0};
        inst.nfrom = {-p.x / radius, -p.y / radius, -p.z / radius, 0};
        inst.nto = inst.nfrom;
        inst.tile = {static_cast<float>(i % 8192), 1.5f, t, 0.5f};
    }
    return swarm;
}

Image benchTile(int seed)
{
    Image tile;
    tile.width = tile.height = 256;
    tile.pixels.resize(256u * 256u * 4u);
    for (size_t p = 0; p < tile.pixels.size(); ++p)
        tile.pixels[p] = static_cast<uint8_t>((p * 7 + static_cast<size_t>(seed) * 31) & 0xFF);
    return tile;
}

std::unique_ptr<Gfx> makeRenderer(benchmark::State& state)
{
    auto gfx = std::make_unique<Gfx>();
    std::string error;
    if (!gfx->createDevice(nullptr, error)) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return nullptr;
    }
    return gfx;
}

void drawSwarmView(benchmark::State& state)
{
    std::unique_ptr<Gfx> gfx = makeRenderer(state);
    if (!gfx) return;
    gfx->ensureAtlasPages(32);
    gfx->uploadInstances(benchSwarm());
    ViewTarget target;
    gfx->ensureViewTarget(target, viewWidth, viewHeight);
    FrameDraw draw;
    draw.instanceCount = swarmSize;
    draw.motes = true;
    const CameraView camera = benchCamera();
    for (auto _ : state) {
        Frame frame = benchFrame();
        gfx->drawView(target, camera, frame, draw);
        glFinish();
    }
    gfx->releaseViewTarget(target);
    state.SetItemsProcessed(state.iterations() * swarmSize);
}
BENCHMARK(drawSwarmView)->Unit(benchmark::kMillisecond)->UseRealTime();

void uploadThumbnailBatch(benchmark::State& state)
{
    std::unique_ptr<Gfx> gfx = makeRenderer(state);
    if (!gfx) return;
    gfx->ensureAtlasPages(1);
    std::vector<Image> tiles;
    for (int i = 0; i < thumbnailBatch; ++i)
        tiles.push_back(benchTile(i));
    int32_t cell = 0;
    for (auto _ : state) {
        for (const Image& tile : tiles)
            gfx->uploadThumb(cell++ % 256, tile, {});
        gfx->generateMips();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * thumbnailBatch);
}
BENCHMARK(uploadThumbnailBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
