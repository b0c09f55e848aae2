// One frame of panel drawing with the real Cairo and Pango canvas: the model filled from a Scene
// of 20,000 photos with 12 values per index column, then the window panel with its HUD and tabs and
// the headset panel, also scrolled down to the shape previews. The goal for both together is 1.1 ms,
// a tenth of a 90 Hz frame (11.1 ms).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "graphics/d2d_canvas.h"
#include "graphics/draw_context.h"
#include "panel/panel_drawing.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_model.h"
#include "panel_records/panel_state.h"
#include "scene/scene.h"

namespace {

constexpr int photoTotal = 20000;
constexpr int valuesPerColumn = 12;

// A Scene whose collection has an index of three columns with 12 values each, grouped by genre
// when asked: a group column makes every model fill search all instances for the nearest one.
void fillScene(Scene& scene, bool grouped)
{
    scene.tags.columns = {"genre", "year", "artist"};
    scene.tags.groupable = scene.tags.columns;
    scene.tags.path = "/bench/_nuvra.csv";
    scene.photos.resize(photoTotal);
    for (int i = 0; i < photoTotal; ++i) {
        const std::string file = "photo" + std::to_string(i) + ".jpg";
        scene.photos[static_cast<size_t>(i)].path = "/bench/" + file;
        const int v = i % valuesPerColumn;
        scene.tags.rows[file] = {"Genre " + std::to_string(v), std::to_string(1990 + v),
                                 "Artist " + std::to_string((i / 7) % valuesPerColumn)};
        scene.insts[static_cast<size_t>(i)].tile.x = static_cast<float>(i);
    }
    scene.photoCount = photoTotal;
    scene.instCount = photoTotal;
    scene.loadReported = true;
    scene.settings.group = grouped ? "genre" : "";
    scene.settings.count = photoTotal;
    scene.collections = {"Holiday", "Garden", "Music/Jazz"};
    scene.recent = {"", "Holiday", "Garden"};
    scene.version = "1.0.82";
    scene.linkLabel = "PC over Link";
    scene.applyLayout();
}

struct Target
{
    explicit Target(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    {
    }
    ~Target() { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
};

// scroll: units the body of both panels is scrolled down by; 500 shows the shape previews.
void panelFrame(benchmark::State& state, bool grouped, float scroll)
{
    Scene scene(nullptr, nullptr);
    fillScene(scene, grouped);
    PanelState window;
    window.desktopExtras = true;
    window.buildShapePreviews();
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    DrawContext context;
    D2DCanvas canvas;
    if (!canvas.init(&context, fontMap)) {
        state.SkipWithError("canvas unavailable");
        g_object_unref(fontMap);
        return;
    }
    Target windowTarget(1280, 800);
    Target headsetTarget(560, 1040);
    for (auto _ : state) {
        // Set every frame: a draw clamps the scroll to the content height the draw before it found.
        window.scroll = scroll;
        scene.headsetPanel.scroll = scroll;
        PanelModel model = scene.buildPanelModel(scene.now);
        model.headsetBadge = "No VR runtime found";
        model.sharingText = "Lets Nuvra on your Quest show this PC's collections";
        PanelActions windowActions;
        context.beginDraw(windowTarget.surface);
        drawPanel(window, &canvas, 1280, 800, 1, scene, model, windowActions);
        context.endDraw();

        PanelActions headsetActions;
        context.beginDraw(headsetTarget.surface);
        context.clear(Colour{0, 0, 0, 0});
        scene.drawHeadsetPanel(&canvas, headsetActions);
        context.endDraw();
        benchmark::ClobberMemory();
    }
    canvas.releaseAll();
    g_object_unref(fontMap);
}

} // namespace

BENCHMARK_CAPTURE(panelFrame, grouped, true, 0.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelFrame, ungrouped, false, 0.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(panelFrame, shapes_in_view, false, 500.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
