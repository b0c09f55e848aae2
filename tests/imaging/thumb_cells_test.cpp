// Thumbnail cells and the pieces of a thumbnail: cell names, the exact file layout, cells written
// once, the cache trim, and the tile, mip, caption and colour-key routines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "foundation/files.h"
#include "foundation/hash.h"
#include "foundation/paths.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"
#include "loader_test_support.h"
#include "support/ended_process.h"
#include "support/temp_folder.h"

using namespace loadertest;

namespace {

Image filledPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    Image picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = r;
        picture.pixels[i + 1] = g;
        picture.pixels[i + 2] = b;
        picture.pixels[i + 3] = 255;
    }
    return picture;
}

// A cell file's bytes, made by hand: magic, aspect, colour key, grey pixels.
std::string cellBytes(const char* magic, float aspect, std::size_t size)
{
    std::string bytes(size, '\x40');
    std::memcpy(bytes.data(), magic, 4);
    std::memcpy(bytes.data() + 4, &aspect, 4);
    float key = 0.25f;
    std::memcpy(bytes.data() + 8, &key, 4);
    return bytes;
}

std::size_t filesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// A file of the given size that takes no room on disk, with the given last-write second.
void makeSparseFile(const std::string& path, uint64_t size, time_t lastWrite)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    timespec times[2] = {{lastWrite, 0}, {lastWrite, 0}};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
}

} // namespace

TEST(ThumbCells, CollectionKeyIsTheSharedNameOrTheLastFolder)
{
    struct Case
    {
        std::string source;
        std::string key;
    };
    const Case cases[] = {
        {"/home/ana/Pictures/Nuvra/Trips", "Trips"},
        {"C:\\Photos\\Trips", "Trips"},
        {"/home/ana/Pictures/Nuvra/", ""},
        {"http://192.168.1.5:8770/nuvra/c/Trips", "Trips"},
        {"http://192.168.1.5:8770/nuvra/c/PC \xC2\xB7 Old/Sub", "PC \xC2\xB7 Old/Sub"},
        {"Trips", "Trips"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collectionCacheKey(c.source), c.key) << c.source;
}

TEST(ThumbCells, CellPathHashesCollectionRelativeNameSizeAndStamp)
{
    EXPECT_EQ(thumbCellPath("/cache/thumbs", "Trips", "x/y.jpg", 120, 133456789012345678),
              "/cache/thumbs/" + hashHex16(fnv1a64("Trips|x/y.jpg|120|133456789012345678")) + ".cell");
    EXPECT_EQ(thumbCellPath("/cache/thumbs", "", "a.jpg", 0, -5),
              "/cache/thumbs/" + hashHex16(fnv1a64("|a.jpg|0|-5")) + ".cell");
    EXPECT_EQ(thumbCellPath("/cache/thumbs", "Trips", "", 120, 1), "");
    EXPECT_NE(thumbCellPath("/cache/thumbs", "Trips", "x/y.jpg", 120, 1),
              thumbCellPath("/cache/thumbs", "Trips", "x/y.jpg", 120, 2));
    // The seeded start value: the empty key text hashes to the start value itself.
    EXPECT_EQ(cellFileForKey("f", ""), "f/14650fb0739d0383.cell");
}

TEST(ThumbCells, CellIsExactly178620BytesAndReadsBack)
{
    std::string folder = makeTestFolder("cell-round-trip");
    std::string path = folder + "/a.cell";
    Image picture = filledPicture(thumbPictureSize, thumbPictureSize, 200, 100, 50);
    picture.pixels[3] = 7; // alpha is not stored
    ASSERT_TRUE(writeThumbCell(path, picture, 1.5f, 0.125f));

    uint64_t size = 0;
    int64_t time = 0;
    ASSERT_TRUE(fileStat(path, size, time));
    EXPECT_EQ(size, 178620u);
    Image read;
    float aspect = 0.0f;
    float key = 0.0f;
    ASSERT_TRUE(readThumbCell(path, read, aspect, key));
    EXPECT_EQ(aspect, 1.5f);
    EXPECT_EQ(key, 0.125f);
    ASSERT_EQ(read.width, thumbPictureSize);
    ASSERT_EQ(read.height, thumbPictureSize);
    picture.pixels[3] = 255;
    EXPECT_EQ(read.pixels, picture.pixels);
    // Only the cell itself is left in the folder: no temporary file.
    EXPECT_EQ(filesIn(folder), 1u);
}

TEST(ThumbCells, BadCellsAreRejected)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool good;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"aspect 99.9", cellBytes("NVC1", 99.9f, cellFileSize), true},
        {"aspect 0", cellBytes("NVC1", 0.0f, cellFileSize), false},
        {"aspect 100", cellBytes("NVC1", 100.0f, cellFileSize), false},
        {"aspect NaN", cellBytes("NVC1", nan, cellFileSize), false},
        {"aspect -1", cellBytes("NVC1", -1.0f, cellFileSize), false},
        {"other magic", cellBytes("NVC2", 1.0f, cellFileSize), false},
        {"one byte short", cellBytes("NVC1", 1.0f, cellFileSize - 1), false},
        {"one byte long", cellBytes("NVC1", 1.0f, cellFileSize + 1), false},
    };
    std::string folder = makeTestFolder("bad-cells");
    for (const Case& c : cases) {
        std::string path = folder + "/c.cell";
        ASSERT_TRUE(writeBytes(path, c.bytes));
        Image picture;
        float aspect = 0.0f;
        float key = 0.0f;
        EXPECT_EQ(readThumbCell(path, picture, aspect, key), c.good) << c.what;
    }
    Image picture;
    float aspect = 0.0f;
    float key = 0.0f;
    EXPECT_FALSE(readThumbCell(folder + "/missing.cell", picture, aspect, key));
}

TEST(ThumbCells, CellsAreWrittenOnceEvenByWritersAtTheSameTime)
{
    std::string folder = makeTestFolder("write-once");
    std::string path = folder + "/same.cell";
    // A good cell under the name stays as it is.
    const std::string good = cellBytes("NVC1", 2.0f, cellFileSize);
    ASSERT_TRUE(writeBytes(path, good));
    EXPECT_FALSE(writeThumbCell(path, filledPicture(244, 244, 1, 2, 3), 1.0f, 0.0f));
    EXPECT_EQ(readWholeFile(path), good);
    EXPECT_FALSE(writeThumbCell(folder + "/small.cell", filledPicture(100, 100, 1, 2, 3), 1.0f, 0.0f));

    // Eight writers of one new cell: exactly one stores it, whole, and no temporary file remains.
    std::string shared = folder + "/shared.cell";
    std::atomic<int> stored{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back([&, i] {
            if (writeThumbCell(shared, filledPicture(244, 244, static_cast<uint8_t>(i), 0, 0), 1.0f, 0.0f))
                stored.fetch_add(1);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(stored.load(), 1);
    Image picture;
    float aspect = 0.0f;
    float key = 0.0f;
    EXPECT_TRUE(readThumbCell(shared, picture, aspect, key));
    EXPECT_EQ(filesIn(folder), 2u);
}

TEST(ThumbCells, ACellThatDoesNotReadIsReplacedWhenItsPictureIsDecoded)
{
    // What a power cut leaves of a cell moved into place before it reached the disk, and others.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"half", cellBytes("NVC1", 1.5f, cellFileSize / 2)},
        {"zeros", std::string(cellFileSize, '\0')},
        {"aspect 0", cellBytes("NVC1", 0.0f, cellFileSize)},
        {"one byte long", cellBytes("NVC1", 1.5f, cellFileSize + 1)},
    };
    std::string folder = makeTestFolder("broken-cells");
    for (const auto& c : cases) {
        const std::string path = folder + "/broken.cell";
        ASSERT_TRUE(writeBytes(path, c.bytes));
        EXPECT_TRUE(writeThumbCell(path, filledPicture(244, 244, 7, 8, 9), 1.25f, 0.5f)) << c.what;
        Image picture;
        float aspect = 0.0f;
        float key = 0.0f;
        ASSERT_TRUE(readThumbCell(path, picture, aspect, key)) << c.what;
        EXPECT_EQ(aspect, 1.25f) << c.what;
        EXPECT_EQ(picture.pixels[0], 7) << c.what;
        EXPECT_EQ(filesIn(folder), 1u) << c.what; // no temporary file left
    }
}

TEST(ThumbCells, TrimRemovesTheOldestCellsOnlyAboveTheLimit)
{
    const uint64_t gib = 1073741824ull;
    struct Case
    {
        uint64_t youngestSize; // the three cells are 1 GiB (oldest), 1 GiB, and this
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {gib, {"b.cell", "c.cell", "old.cell", "x.CELL", "y.cell.tmp"}},
        {gib + 1, {"b.cell", "c.cell", "x.CELL", "y.cell.tmp"}},
    };
    for (const Case& c : cases) {
        std::string folder = makeTestFolder("trim");
        makeSparseFile(folder + "/old.cell", gib, 1000);
        makeSparseFile(folder + "/b.cell", gib, 2000);
        makeSparseFile(folder + "/c.cell", c.youngestSize, 3000);
        // Neither counts nor is removed: other letter case, and a temporary file.
        makeSparseFile(folder + "/x.CELL", gib, 10);
        makeSparseFile(folder + "/y.cell.tmp", gib, 10);
        EXPECT_EQ(trimCellFolder(folder, thumbCacheLimit), c.left.size() == 5 ? 0 : 1);
        std::vector<std::string> left = listFiles(folder);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

TEST(ThumbCells, PostedCacheTrimRemovesOnlyTheTemporariesOfARunThatEnded)
{
    std::string folder = cellsFolder();
    std::filesystem::create_directories(folder);
    // A killed run's half-written cell, and one this process is writing now.
    const std::string dead = folder + "/" + temporaryNameOf("0123456789abcdef.cell", endedProcessId(), 3);
    makeSparseFile(dead, cellFileSize / 2, 1000);
    const std::string live = folder + "/" + temporaryNameOf("fedcba9876543210.cell", getpid(), 3);
    makeSparseFile(live, cellFileSize / 2, 1000);

    PhotoLoader loader(2);
    loader.postCacheTrim();
    bool removed = pollUntil([&] { return !std::filesystem::exists(dead); });
    ASSERT_TRUE(waitForIdleWorkers(loader));
    EXPECT_TRUE(removed);
    EXPECT_TRUE(std::filesystem::exists(live));
    std::filesystem::remove(live);
    std::ifstream log(logFilePath(), std::ios::binary);
    std::stringstream logText;
    logText << log.rdbuf();
    EXPECT_NE(logText.str().find("  Thumbnail cache: removed 1 unfinished thumbnails of an earlier run\n"),
              std::string::npos);
}

TEST(ThumbnailPieces, TileFramesThePictureAndClipsAtRightAndBottom)
{
    Image tile = makeTile(filledPicture(244, 244, 9, 8, 7), 256, 6);
    ASSERT_EQ(tile.width, 256);
    ASSERT_EQ(tile.height, 256);
    auto pixel = [&](const Image& image, int x, int y) {
        const uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> frame = {10, 15, 20, 255};
    const std::vector<int> inside = {9, 8, 7, 255};
    EXPECT_EQ(pixel(tile, 5, 5), frame);
    EXPECT_EQ(pixel(tile, 6, 6), inside);
    EXPECT_EQ(pixel(tile, 249, 249), inside);
    EXPECT_EQ(pixel(tile, 250, 249), frame);
    EXPECT_EQ(pixel(tile, 249, 250), frame);

    Image clipped = makeTile(filledPicture(300, 300, 1, 1, 1), 256, 6);
    EXPECT_EQ(pixel(clipped, 255, 255), (std::vector<int>{1, 1, 1, 255}));
    EXPECT_EQ(pixel(clipped, 5, 100), frame);
}

TEST(ThumbnailPieces, HalvingRoundsTheMeanOfEachBlock)
{
    Image row;
    row.width = 3;
    row.height = 1;
    row.pixels = {10, 0, 0, 255, 21, 0, 0, 255, 200, 0, 0, 255};
    Image half = halveImage(row);
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{16, 0, 0, 255})); // (10 + 21 + 10 + 21 + 2) >> 2
    Image one;
    one.width = 1;
    one.height = 1;
    one.pixels = {7, 8, 9, 10};
    EXPECT_EQ(halveImage(one).pixels, one.pixels);
}

TEST(ThumbnailPieces, CaptionComesFromTheFileName)
{
    struct Case
    {
        std::string path;
        std::string caption;
    };
    const Case cases[] = {
        {"/p/summer_trip-2019.final.JPG", "summer trip 2019.final"},
        {"/p/.hidden", "Untitled"},
        {"/p/__--.jpg", "Untitled"},
        {"a.b.c", "a.b"},
        {"http://10.0.0.2:8770/nuvra/c/Trips/file/x/My_Photo.jpg", "My Photo"},
        {"C:\\Fotos\\ _beach_ .png", "beach"},
        {"noext", "noext"},
        {"/p/caf\xE9_au_lait.jpg", "caf\xEF\xBF\xBD au lait"}, // a Latin-1 name shows U+FFFD
    };
    for (const Case& c : cases)
        EXPECT_EQ(captionFromPath(c.path), c.caption) << c.path;
}

TEST(ThumbnailPieces, ColourKeyOrdersByHueWithGreysLast)
{
    EXPECT_FLOAT_EQ(colourSortKey(filledPicture(4, 4, 255, 0, 0)), 0.005f);
    EXPECT_FLOAT_EQ(colourSortKey(filledPicture(4, 4, 0, 255, 0)), 1.0f / 3.0f + 0.005f);
    float grey = 128.0f / 255.0f;
    EXPECT_FLOAT_EQ(colourSortKey(filledPicture(4, 4, 128, 128, 128)), 2.0f + 0.01f * grey);
    EXPECT_EQ(colourSortKey(Image{}), 0.0f);
}

TEST(ThumbCells, PostedCacheTrimTrimsTheCellsFolder)
{
    const uint64_t gib = 1073741824ull;
    std::string folder = cellsFolder();
    std::filesystem::create_directories(folder);
    const std::string names[] = {"trim-a.cell", "trim-b.cell", "trim-c.cell", "trim-d.cell"};
    // 4 GiB less 64 MiB: removing the oldest leaves room for the cells other tests wrote here.
    for (int i = 0; i < 4; ++i)
        makeSparseFile(folder + "/" + names[i], i == 3 ? gib - 64 * 1048576ull : gib, 1000 + i);

    PhotoLoader loader(2);
    loader.postCacheTrim();
    bool trimmed = pollUntil([&] { return !std::filesystem::exists(folder + "/" + names[0]); });
    ASSERT_TRUE(waitForIdleWorkers(loader));
    EXPECT_TRUE(trimmed);
    std::ifstream log(logFilePath(), std::ios::binary);
    std::stringstream logText;
    logText << log.rdbuf();
    EXPECT_NE(logText.str().find("  Thumbnail cache: removed 1 of the oldest thumbnails to stay under 3072 MB\n"),
              std::string::npos);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + names[i])) << names[i];
        std::filesystem::remove(folder + "/" + names[i]);
    }
}
