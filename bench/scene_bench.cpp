// Layout generation at the Scene's full instance count: one benchmark per shape. Each layout
// change runs this on the main thread, so it must stay well inside one 90 Hz frame (11.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <span>
#include <vector>

#include "imaging/gpu_sink.h"
#include "imaging/image.h"
#include "imaging/photo_loader.h"
#include "layouts/layout_generator.h"
#include "scene/scene.h"

namespace {

constexpr int fullCount = 20000;

void generateShape(benchmark::State& state, int layout)
{
    // Aspects as the Scene hands them over: read from a table, photos of different shapes.
    std::vector<float> aspects(fullCount);
    for (int i = 0; i < fullCount; ++i)
        aspects[i] = 0.6f + 0.2f * static_cast<float>(i % 6);
    const AspectFunction aspect = [&](int i) { return aspects[i]; };
    Settings settings;
    settings.twist = 0.3f;
    settings.jitter = 0.2f;
    LayoutResult result;
    for (auto _ : state) {
        generateLayout(layout, fullCount, settings, aspect, result);
        benchmark::DoNotOptimize(result.placements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fullCount);
}

} // namespace

BENCHMARK_CAPTURE(generateShape, cocoon, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, cyclorama, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, room, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, sphere, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, helix, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, tunnel, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, galaxy, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, lattice, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, cloud, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, torus, 9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, wall, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(generateShape, whirlpool, 11)->Unit(benchmark::kMillisecond);

// ---- Applying a layout -------------------------------------------------------------------------
// A full relayout on the main thread: the arrangement of the photos over 20,000 instances, the
// layout itself and the hand-over of the records to a renderer that only copies them, as the
// graphics driver's upload would.

namespace {

class CopyingGpuSink : public GpuSink
{
  public:
    void ensureAtlasPages(int32_t) override {}
    void uploadThumb(int32_t, const Image&, const std::vector<Image>&) override {}
    bool wantsMipLevels() override { return false; }
    void uploadDetail(int32_t, const Image&) override {}
    void generateMips() override {}
    void uploadInstances(std::span<const Inst> records) override
    {
        if (keepsRecords) uploaded.assign(records.begin(), records.end());
    }
    void setDenseQuads(bool) override {}
    void setEnclosure(const Enclosure&) override {}

    std::vector<Inst> uploaded;
    bool keepsRecords = true; // false: the upload is taken and dropped, costing the Scene nothing
};

void applyFullLayout(benchmark::State& state, const char* layout)
{
    CopyingGpuSink sink;
    Scene scene(&sink, nullptr);
    // A collection of 5,000 photos of mixed shapes, repeated over the instances.
    scene.photoCount = 5000;
    scene.photos.resize(5000);
    for (size_t i = 0; i < scene.photos.size(); ++i)
        scene.photos[i].aspect = 0.6f + 0.2f * static_cast<float>(i % 6);
    scene.settings.count = fullCount;
    scene.settings.layout = layout;
    for (auto _ : state) {
        scene.applyLayout();
        benchmark::DoNotOptimize(sink.uploaded.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fullCount);
}

// The per-frame copy of the shader's placement that sorting and picking run over every item.
void placeEveryItem(benchmark::State& state)
{
    Scene scene(nullptr, nullptr);
    scene.settings.count = fullCount;
    scene.settings.layout = "cocoon";
    scene.applyLayout();
    scene.mix = 0.5f;
    scene.time = 3.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int32_t i = 0; i < scene.instCount; ++i)
            sum += scene.itemPosition(i).x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * fullCount);
}

} // namespace

BENCHMARK_CAPTURE(applyFullLayout, cocoon, "cocoon")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyFullLayout, galaxy, "galaxy")->Unit(benchmark::kMillisecond);
BENCHMARK(placeEveryItem)->Unit(benchmark::kMillisecond);

// ---- The per-frame update ----------------------------------------------------------------------
// Scene::update once a collection of 8,192 photos has loaded and 20,000 instances show it: the
// frame polls the keep store, the scanners and the loader and commits the atlas every 0.1 s. The
// second case is a frame while loading in which the swarm is rearranged and uploaded again.

namespace {

// A Scene whose loader reports a finished listing of 8,192 pictures, taken up by one first frame.
void settleLoadedScene(Scene& scene, PhotoLoader& loader)
{
    scene.settings.count = fullCount;
    scene.settings.layout = "sphere";
    scene.applyLayout();
    loader.total = maxListed;
    loader.done = maxListed;
    // Reported as samples, so the first frame queues no trim of the running user's thumbnail cache.
    loader.showingSamples = true;
    loader.listed = true;
    scene.update(1.0);
    for (size_t i = 0; i < scene.photos.size(); ++i)
        scene.photos[i].aspect = 0.6f + 0.2f * static_cast<float>(i % 6);
}

void updateSteadyFrame(benchmark::State& state)
{
    CopyingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    settleLoadedScene(scene, loader);
    double now = 2.0;
    for (auto _ : state) {
        now += 1.0 / 90.0;
        scene.update(now);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void updateRearrangingFrame(benchmark::State& state)
{
    CopyingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    settleLoadedScene(scene, loader);
    double now = 2.0;
    for (auto _ : state) {
        now += 3.0;
        scene.rearrangeDue = true;
        scene.update(now);
        benchmark::DoNotOptimize(sink.uploaded.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(updateSteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(updateRearrangingFrame)->Unit(benchmark::kMicrosecond);

// ---- Whole frames in motion --------------------------------------------------------------------
// Scene::update and Scene::move together, as the window's loop runs them at 90 Hz, over 20,000
// instances drifting while the viewer swims and turns. Besides the mean, the counters give the
// 99th percentile and the worst frame: the periodic passes (proximity every third frame, the
// detail choice every 0.25 s, the far-to-near sort every other frame) must not pile up in one frame.
// The renderer's copy of an upload is not the Scene's work, so the sink here keeps nothing. Frames
// are timed in the thread's CPU time, so other programs taking the core do not count as frame work.
// A virtual machine's host may still take the processor in the middle of a frame, and that time lands
// in the thread's CPU time too. The frames are the same on every run, so the same frames are run on
// two more fresh Scenes after the timed loop, and worst_least_ms is the worst over the frames of
// each frame's least time in the three runs: what a frame costs itself, where worst_ms may carry a
// stolen moment.

namespace {

double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A Scene of 20,000 instances swimming through the same frames from the same start on every run.
class SwimmingScene
{
  public:
    explicit SwimmingScene(bool softEdges)
    {
        sink.keepsRecords = false;
        settleLoadedScene(scene, loader);
        scene.settings.blendEdges = softEdges;
        // The layout blend finishes and every buffer reaches its working size.
        for (int32_t i = 0; i < 400; ++i)
            frame();
    }

    // The next frame's thread CPU time in milliseconds.
    double timedFrame()
    {
        const double start = threadMilliseconds();
        frame();
        return threadMilliseconds() - start;
    }

  private:
    void frame()
    {
        now += dt;
        scene.update(now);
        scene.look(f % 180 < 90 ? 2.0f : -2.0f, f % 240 < 120 ? 0.4f : -0.4f, true);
        MoveKeys keys;
        keys.forward = (f / 90) % 3 != 2;
        keys.right = (f / 120) % 2 == 1;
        scene.move(now, dt, nullptr, keys);
        ++f;
    }

    static constexpr float dt = 1.0f / 90.0f;
    CopyingGpuSink sink;
    PhotoLoader loader{2};
    Scene scene{&sink, &loader};
    double now = 2.0;
    int32_t f = 0;
};

void frameInMotion(benchmark::State& state, bool softEdges)
{
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<size_t>(state.max_iterations));
    {
        SwimmingScene swimming(softEdges);
        for (auto _ : state)
            milliseconds.push_back(swimming.timedFrame());
    }
    std::vector<double> least = milliseconds;
    for (int run = 0; run < 2; ++run) {
        SwimmingScene again(softEdges);
        for (double& m : least)
            m = std::min(m, again.timedFrame());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    double sum = 0.0;
    for (double m : milliseconds)
        sum += m;
    const size_t n = milliseconds.size();
    state.counters["mean_ms"] = n ? sum / static_cast<double>(n) : 0.0;
    state.counters["p99_ms"] = n ? milliseconds[std::min(n - 1, n * 99 / 100)] : 0.0;
    state.counters["worst_ms"] = n ? milliseconds.back() : 0.0;
    state.counters["worst_least_ms"] = n ? *std::max_element(least.begin(), least.end()) : 0.0;
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// 2,700 frames: 30 s at 90 Hz, 120 detail choices and 1,350 sorts with soft edges.
BENCHMARK_CAPTURE(frameInMotion, defaults, false)->Iterations(2700)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameInMotion, softEdges, true)->Iterations(2700)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
