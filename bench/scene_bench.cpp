// Layout generation at the Scene's full instance count: one benchmark per shape. Each layout
// change runs this on the main thread, so it must stay well inside one 90 Hz frame (11.1 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "scene/layout_generator.h"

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

BENCHMARK_MAIN();
