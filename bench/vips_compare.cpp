// Our thumbnail decoding against libvips' vips_thumbnail in one process, one thread, the same files
// at 244 x 244, interleaved; then the warm load of cached cells against a plain read of their bytes,
// and the framing of a cell's picture that the upload does.
//
// Prints the best of five runs per file and side, the ratio ours / theirs per file, per format and in
// total, and the cell ratio. Pictures and cells are made at start in a temporary folder.
// "--photos" or "--cells" runs only that half.
#include "bench_pictures.h"
#include "imaging/image.h"
#include "imaging/photo_decoder.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <vips/vips.h>

namespace {

constexpr int thumbSide = 244;
constexpr int runs = 5;
constexpr int cellCount = 2048;

struct ComparePicture
{
    const char* name;
    int width, height;
    int subsampling; // TJSAMP_ value; unused for PNG
    bool progressive;
    bool png;
};

const ComparePicture comparePictures[] = {
    {"baseline-420-6000x4000.jpg", 6000, 4000, TJSAMP_420, false, false},
    {"baseline-420-4000x3000.jpg", 4000, 3000, TJSAMP_420, false, false},
    {"progressive-420-6000x4000.jpg", 6000, 4000, TJSAMP_420, true, false},
    {"progressive-420-5120x2880.jpg", 5120, 2880, TJSAMP_420, true, false},
    {"baseline-444-6000x4000.jpg", 6000, 4000, TJSAMP_444, false, false},
    {"screen-5120x2880.png", 5120, 2880, 0, false, true},
    {"screen-3840x2160.png", 3840, 2160, 0, false, true},
};

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Time spent framing cell pictures for upload in the current run.
double framing = 0.0;

double timeOurs(const std::string& path)
{
    Image out;
    float aspect = 0.0f;
    double start = seconds();
    bool ok = decodePhoto(path, thumbSide, thumbSide, out, aspect);
    double taken = seconds() - start;
    return ok ? taken : -1.0;
}

double timeVips(const std::string& path)
{
    double start = seconds();
    VipsImage* thumbnail = nullptr;
    if (vips_thumbnail(path.c_str(), &thumbnail, thumbSide, "height", thumbSide, "size", VIPS_SIZE_FORCE,
                       nullptr) != 0)
        return -1.0;
    std::size_t size = 0;
    void* pixels = vips_image_write_to_memory(thumbnail, &size);
    double taken = seconds() - start;
    g_free(pixels);
    g_object_unref(thumbnail);
    return pixels != nullptr ? taken : -1.0;
}

bool comparePhotos(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const ComparePicture& picture : comparePictures) {
        std::string path = folder + "/" + picture.name;
        bool ok = std::filesystem::exists(path) ||
                  (picture.png ? writePng(path, picture.width, picture.height)
                               : writeJpeg(path, picture.width, picture.height, picture.subsampling,
                                           picture.progressive));
        if (!ok) return false;
        paths.push_back(path);
    }
    std::vector<double> ours(paths.size(), 1e9), theirs(paths.size(), 1e9);
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < paths.size(); ++i) {
            double a = timeOurs(paths[i]), b = timeVips(paths[i]);
            if (a < 0.0 || b < 0.0) {
                std::fprintf(stderr, "%s could not be decoded\n", paths[i].c_str());
                return false;
            }
            ours[i] = std::min(ours[i], a);
            theirs[i] = std::min(theirs[i], b);
        }
    std::printf("%-32s %10s %10s %7s\n", "picture (best of 5, one thread)", "ours ms", "vips ms", "ratio");
    double sums[3][2] = {}; // JPEG, PNG, all
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::printf("%-32s %10.2f %10.2f %7.2f\n", comparePictures[i].name, ours[i] * 1e3, theirs[i] * 1e3,
                    ours[i] / theirs[i]);
        for (int group : {comparePictures[i].png ? 1 : 0, 2}) {
            sums[group][0] += ours[i];
            sums[group][1] += theirs[i];
        }
    }
    const char* groups[] = {"total JPEG", "total PNG", "total"};
    for (int group = 0; group < 3; ++group)
        std::printf("%-32s %10.2f %10.2f %7.2f\n", groups[group], sums[group][0] * 1e3, sums[group][1] * 1e3,
                    sums[group][0] / sums[group][1]);
    return true;
}

// The warm load of one cell as the loader's job does it for a renderer that makes its own mips:
// the cell read into a buffer of its own that leaves with the result, neither widened nor tiled.
bool warmLoadCell(const std::string& path)
{
    RgbPicture picture;
    float aspect = 0.0f, key = 0.0f;
    return readThumbCellPicture(path, picture, aspect, key) && picture.bytes != nullptr;
}

// What the upload does with that picture on the main thread: framed into the tile it keeps.
bool frameForUpload(const std::string& path, Image& kept)
{
    RgbPicture picture;
    float aspect = 0.0f, key = 0.0f;
    if (!readThumbCellPicture(path, picture, aspect, key)) return false;
    double start = seconds();
    widenIntoTile(picture, thumbTileSize, thumbBorder, kept);
    framing += seconds() - start;
    return true;
}

bool plainReadCell(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return ok;
}

bool compareCells(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    Image picture;
    picture.width = picture.height = thumbPictureSize;
    picture.pixels.resize(std::size_t(thumbPictureSize) * thumbPictureSize * 4);
    for (int i = 0; i < cellCount; ++i) {
        for (std::size_t b = 0; b < picture.pixels.size(); ++b)
            picture.pixels[b] = uint8_t(b * 7 + std::size_t(i) * 13);
        std::string path = cellFileForKey(folder, "bench|" + std::to_string(i));
        if (!std::filesystem::exists(path) && !writeThumbCell(path, picture, 1.5f, 0.25f)) return false;
        paths.push_back(path);
    }
    std::vector<uint8_t> bytes(cellFileSize);
    Image kept;
    double warm = 1e9, plain = 1e9, upload = 1e9;
    for (int run = 0; run < runs; ++run) {
        double start = seconds();
        for (const std::string& path : paths)
            if (!plainReadCell(path, bytes)) return false;
        plain = std::min(plain, seconds() - start);
        start = seconds();
        for (const std::string& path : paths)
            if (!warmLoadCell(path)) return false;
        warm = std::min(warm, seconds() - start);
        framing = 0.0;
        for (const std::string& path : paths)
            if (!frameForUpload(path, kept)) return false;
        upload = std::min(upload, framing);
    }
    std::printf("%d cached cells, one thread: plain read %.1f ms, warm load %.1f ms, ratio %.2f\n", cellCount,
                plain * 1e3, warm * 1e3, warm / plain);
    std::printf("framing them into the kept upload tile on the main thread: %.1f ms, %.1f us per cell; "
                "warm load and framing together, ratio %.2f\n",
                upload * 1e3, upload * 1e6 / cellCount, (warm + upload) / plain);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]) != 0) return 1;
    vips_concurrency_set(1);
    // Each run must decode again, not hand back a result it kept.
    vips_cache_set_max(0);
    std::string folder = (std::filesystem::temp_directory_path() / "nuvra-vips-compare").string();
    std::filesystem::create_directories(folder);
    std::string only = argc > 1 ? argv[1] : "";
    bool ok = (only == "--cells" || comparePhotos(folder)) &&
              (only == "--photos" || compareCells(folder + "/cells"));
    vips_shutdown();
    return ok ? 0 : 1;
}
