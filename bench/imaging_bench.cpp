// Benchmarks of the image pipeline. Photo decoding: single-threaded decodePhoto to a 244 x 244
// thumbnail from camera-sized JPEGs and a 4K PNG, pictures the benchmark makes itself.
//
// Run with "--write-pictures <folder>" to only write those pictures, for looking at them or timing other tools.
#include "bench_pictures.h"
#include "imaging/image.h"
#include "imaging/photo_decoder.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <turbojpeg.h>

namespace {

// [photo decoding]

struct BenchPicture
{
    const char* name;
    int width, height;
    bool png;
};

const BenchPicture benchPictures[] = {
    {"camera-4000x3000.jpg", 4000, 3000, false},
    {"camera-6000x4000.jpg", 6000, 4000, false},
    {"screen-3840x2160.png", 3840, 2160, true},
};

bool writeBenchPictures(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    for (const BenchPicture& picture : benchPictures) {
        std::string path = folder + "/" + picture.name;
        if (std::filesystem::exists(path)) continue;
        bool ok = picture.png ? writePng(path, picture.width, picture.height)
                              : writeJpeg(path, picture.width, picture.height);
        if (!ok) return false;
    }
    return true;
}

std::string benchPictureFolder()
{
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / "nuvra-imaging-bench").string();
        return writeBenchPictures(path) ? path : std::string();
    }();
    return folder;
}

void decodeThumbnail(benchmark::State& state, const char* name)
{
    std::string path = benchPictureFolder() + "/" + name;
    Image out;
    float aspect = 0.0f;
    if (!decodePhoto(path, 244, 244, out, aspect)) {
        state.SkipWithError("the benchmark picture could not be made or decoded");
        return;
    }
    for (auto _ : state) {
        bool ok = decodePhoto(path, 244, 244, out, aspect);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

void BM_DecodePhotoJpeg4000x3000(benchmark::State& state)
{
    decodeThumbnail(state, "camera-4000x3000.jpg");
}
void BM_DecodePhotoJpeg6000x4000(benchmark::State& state)
{
    decodeThumbnail(state, "camera-6000x4000.jpg");
}
void BM_DecodePhotoPng3840x2160(benchmark::State& state)
{
    decodeThumbnail(state, "screen-3840x2160.png");
}

BENCHMARK(BM_DecodePhotoJpeg4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhotoJpeg6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhotoPng3840x2160)->Unit(benchmark::kMillisecond);

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Whole loader: a generated folder of 2,000 photos listed, decoded or read from cells,
// tiled and taken by a main-thread loop; cold (no cells) and warm (every cell cached).
// ---------------------------------------------------------------------------------------------
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace loaderbench {

constexpr int benchPhotoCount = 2000;
constexpr int benchPhotoWidth = 1600;
constexpr int benchPhotoHeight = 1200;

// The photo folder and the cache live in one temporary folder made once for the program and
// removed at exit; XDG_DATA_HOME is set before any loader thread exists.
struct BenchFolder
{
    std::string root;
    std::string photos;
    BenchFolder()
    {
        char pattern[] = "/tmp/nuvra-loader-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        root = pattern;
        photos = root + "/Bench";
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        std::filesystem::create_directories(photos);
        tjhandle handle = tjInitCompress();
        std::vector<uint8_t> pixels(static_cast<std::size_t>(benchPhotoWidth) * benchPhotoHeight * 3);
        for (int i = 0; i < benchPhotoCount; ++i) {
            // A diagonal gradient in a colour of its own, so every photo decodes to different bytes.
            for (int y = 0; y < benchPhotoHeight; ++y) {
                for (int x = 0; x < benchPhotoWidth; ++x) {
                    uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * benchPhotoWidth + x) * 3;
                    p[0] = static_cast<uint8_t>(i * 7 + x / 8);
                    p[1] = static_cast<uint8_t>(i * 13 + y / 8);
                    p[2] = static_cast<uint8_t>(i * 3 + (x + y) / 16);
                }
            }
            unsigned char* jpeg = nullptr;
            unsigned long size = 0;
            if (tjCompress2(handle, pixels.data(), benchPhotoWidth, 0, benchPhotoHeight, TJPF_RGB, &jpeg,
                            &size, TJSAMP_420, 85, 0) != 0) {
                std::abort();
            }
            char name[32];
            std::snprintf(name, sizeof name, "/photo_%04d.jpg", i);
            FILE* file = std::fopen((photos + name).c_str(), "wb");
            if (file == nullptr || std::fwrite(jpeg, 1, size, file) != size || std::fclose(file) != 0)
                std::abort();
            tjFree(jpeg);
        }
        tjDestroy(handle);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

BenchFolder& benchFolder()
{
    static BenchFolder folder;
    return folder;
}

// The process's peak resident set since the last reset, in bytes (VmHWM).
double peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
    }
    return 0.0;
}

void resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// One whole load, taken as fast as a main thread can take it; returns the photos that arrived.
int loadEverything(PhotoLoader& loader, const std::string& source)
{
    loader.startLoad(source);
    int taken = 0;
    for (;;) {
        std::vector<ThumbnailResult> results = loader.takeThumbnails(0);
        taken += static_cast<int>(results.size());
        if (loader.listed.load() && loader.done.load() >= loader.total.load() && results.empty()) break;
        if (results.empty()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return taken + static_cast<int>(loader.takeThumbnails(0).size());
}

void runLoaderBenchmark(benchmark::State& state, bool warm)
{
    BenchFolder& folder = benchFolder();
    PhotoLoader loader(6);
    if (warm) loadEverything(loader, folder.photos); // makes every cell
    double peak = 0.0;
    int photos = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            std::error_code ignored;
            std::filesystem::remove_all(cellsFolder(), ignored);
            state.ResumeTiming();
        }
        resetPeakResident();
        photos = loadEverything(loader, folder.photos);
        peak = std::max(peak, peakResidentBytes());
    }
    if (photos != benchPhotoCount || (warm && loader.fromCache.load() != benchPhotoCount)) {
        state.SkipWithError("the load did not deliver every photo as expected");
        return;
    }
    state.counters["photos_per_second"] =
        benchmark::Counter(static_cast<double>(benchPhotoCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["peak_resident_MiB"] = peak / (1024.0 * 1024.0);
    state.counters["workers"] = static_cast<double>(loader.workers.size());
}

void BM_LoaderCold(benchmark::State& state)
{
    runLoaderBenchmark(state, false);
}

void BM_LoaderWarm(benchmark::State& state)
{
    runLoaderBenchmark(state, true);
}

BENCHMARK(BM_LoaderCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoaderWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace loaderbench

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-pictures") == 0)
        return writeBenchPictures(argv[2]) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
