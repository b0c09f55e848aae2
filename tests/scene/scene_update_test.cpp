// The per-frame update driven frame by frame: a real load from a folder of small JPEGs with a
// recording GpuSink and an injected upload clock, then the loader's hand-over faked exactly to
// show dropped generations, detail images, the commit and rearrangement pace, the completion
// report, the scanners' ends and index rewrites, and keep-store changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"
#include "imaging/thumbnails.h"
#include "scene/exif_fixtures.h"
#include "scene/recording_gpu_sink.h"
#include "scene/scene.h"
#include "support/jpeg_bytes.h"
#include "support/temp_home.h"

namespace {

const std::string dot = " \xC2\xB7 ";
constexpr int frameCap = 20000; // frames a threaded test may run before it counts as hung

Image smallImage()
{
    Image image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(64, 200);
    return image;
}

ThumbnailResult thumbnail(int32_t generation, int32_t index)
{
    ThumbnailResult result;
    result.generation = generation;
    result.index = index;
    result.source = "/pics/photo" + std::to_string(index) + ".jpg";
    result.caption = "photo" + std::to_string(index);
    result.aspect = 1.5f;
    result.colourKey = 0.25f;
    result.tile = smallImage();
    return result;
}

// Puts results where the loader's workers would have handed them over.
void handOver(PhotoLoader& loader, std::vector<ThumbnailResult> thumbnails,
              std::vector<DetailResult> details = {})
{
    std::lock_guard<std::mutex> lock(loader.resultsMutex);
    for (ThumbnailResult& result : thumbnails)
        loader.thumbnails.push_back(std::move(result));
    for (DetailResult& result : details)
        loader.details.push_back(std::move(result));
}

// Makes the loader look listed with this total, without any worker running.
void fakeListing(PhotoLoader& loader, int32_t total, int32_t done)
{
    loader.total = total;
    loader.done = done;
    loader.showingSamples = false;
    loader.listed = true;
}

size_t countCalls(const RecordingGpuSink& sink, const std::string& name)
{
    return static_cast<size_t>(std::count(sink.calls.begin(), sink.calls.end(), name));
}

// A clock for the thumbnail timing that moves by the same step every time it is read, so every
// frame's take and uploads measure exactly that step.
struct SteppingClock
{
    int64_t stepNanoseconds;
    int64_t value = 0;
    int64_t operator()() { return value += stepNanoseconds; }
};

class UpdateHome : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        photoFolder = home.path + "/pics";
        std::filesystem::create_directories(photoFolder);
    }
    std::string photoFolder;
};

// Runs frames 16 ms apart until done() holds (true) or the cap is hit (false). Each frame checks
// that no more thumbnails arrived than the batch allowed and that the batch then moved as the
// injected clock says.
bool runFrames(Scene& scene, RecordingGpuSink& sink, double& now, SteppingClock& clock,
               int32_t expectedAfterTake, const std::function<bool()>& done)
{
    for (int frame = 0; frame < frameCap; ++frame) {
        if (done()) return true;
        const size_t before = sink.thumbCells.size();
        const int32_t batch = scene.thumbBatch;
        now += 0.016;
        scene.update(now, std::ref(clock));
        const size_t taken = sink.thumbCells.size() - before;
        EXPECT_LE(taken, static_cast<size_t>(batch));
        if (taken > 0) {
            const int32_t expected =
                expectedAfterTake > 0 ? std::min(batch + expectedAfterTake, 48) : std::max(batch / 2, 1);
            EXPECT_EQ(scene.thumbBatch, expected);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace

TEST_F(UpdateHome, LoadArrivesFrameByFrameIntoTheAtlasAndIsReportedOncePerGeneration)
{
    constexpr int pictures = 262; // two atlas pages
    for (int i = 0; i < pictures - 2; ++i)
        home.write("pics/p" + std::to_string(i) + ".jpg",
                   makeJpeg(16, 12, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 90));
    home.write("pics/broken1.jpg", "not a picture");
    home.write("pics/broken2.jpg", "\xFF\xD8\xFF garbage");

    RecordingGpuSink sink;
    PhotoLoader loader(4);
    Scene scene(&sink, &loader);
    scene.settings.photoFolder = photoFolder;
    scene.settings.layout = "sphere";
    scene.settings.count = 400;
    scene.start(0.0);
    double now = 0.0;

    // Fast frames: the batch grows by 4 after every frame that took thumbnails.
    SteppingClock fast{1000000}; // 1.0 ms between the two reads of a frame
    ASSERT_TRUE(runFrames(scene, sink, now, fast, 4, [&] { return scene.loadReported; }));
    const double reportedAt = now;
    EXPECT_EQ(scene.photoCount, pictures);
    EXPECT_EQ(scene.photos.size(), static_cast<size_t>(pictures));
    EXPECT_EQ(sink.atlasPageRequests, std::vector<int32_t>{2});
    EXPECT_EQ(scene.statusText, "260 of your photos loaded" + dot + "2 couldn't be read");
    EXPECT_DOUBLE_EQ(scene.statusUntil, reportedAt + 5.0);
    EXPECT_GT(scene.thumbBatch, 8);

    // Thumbnails still waiting at the end arrive in later frames; each cell is uploaded once.
    ASSERT_TRUE(
        runFrames(scene, sink, now, fast, 4, [&] { return sink.thumbCells.size() >= pictures - 2u; }));
    const std::set<int32_t> cells(sink.thumbCells.begin(), sink.thumbCells.end());
    EXPECT_EQ(cells.size(), sink.thumbCells.size());
    int32_t withPath = 0;
    for (int32_t cell : cells) {
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, pictures);
        const Photo& photo = scene.photos[static_cast<size_t>(cell)];
        EXPECT_EQ(photo.path.rfind(photoFolder + "/p", 0), 0u) << photo.path;
        EXPECT_FLOAT_EQ(photo.aspect, 16.0f / 12.0f);
        withPath += photo.path.empty() ? 0 : 1;
    }
    EXPECT_EQ(withPath, pictures - 2);
    EXPECT_GE(countCalls(sink, "generateMips"), 2u);
    EXPECT_GE(countCalls(sink, "uploadInstances"), 2u);

    // The report came once: a later message stays.
    scene.setStatus("Later", 9.0);
    ASSERT_TRUE(runFrames(scene, sink, now, fast, 4, [&, until = now + 1.0] { return now > until; }));
    EXPECT_EQ(scene.statusText, "Later");

    // A reload (now from the cells on disk) under slow frames: the batch halves down to 1, and the
    // new generation starts from an empty list and is reported again.
    SteppingClock slow{5000000}; // 5 ms
    sink.thumbCells.clear();
    sink.atlasPageRequests.clear();
    scene.openCollection();
    ASSERT_TRUE(runFrames(scene, sink, now, slow, 0, [&] {
        return scene.loaderGeneration == loader.generation.load() && scene.loadReported;
    }));
    EXPECT_EQ(sink.atlasPageRequests, std::vector<int32_t>{2});
    EXPECT_EQ(scene.statusText, "260 of your photos loaded" + dot + "2 couldn't be read");
    EXPECT_EQ(loader.fromCache.load(), pictures - 2);
    EXPECT_EQ(scene.thumbBatch, 1);
    // Reported only once every readable photo was taken, one per slow frame.
    EXPECT_EQ(std::count_if(scene.photos.begin(), scene.photos.end(),
                            [](const Photo& photo) { return !photo.path.empty(); }),
              pictures - 2);
}

TEST_F(UpdateHome, AWhenTakenIndexMadeAfterSlowFramesHoldsEveryDatedPhoto)
{
    // The loader hands thumbnails over far faster than slow frames take them one at a time.
    constexpr int dated = 22;
    for (int i = 0; i < dated; ++i) {
        ExifLayout layout;
        layout.sub = {{exifDateTimeOriginal, "20" + std::to_string(10 + i) + ":05:06 07:08:09"}};
        // A real picture with the EXIF segment right after its start marker.
        std::string jpeg = makeJpeg(16, 12, 40, 90, static_cast<uint8_t>(i));
        std::string exif;
        appendSegment(exif, 0xE1, std::string("Exif\0\0", 6) + exifTiff(layout));
        jpeg.insert(2, exif);
        home.write("pics/Trips/" + std::string(i < dated / 2 ? "a/" : "b/") + "IMG_" + std::to_string(i) + ".jpg",
                   jpeg);
    }
    RecordingGpuSink sink;
    PhotoLoader loader(4);
    Scene scene(&sink, &loader);
    scene.settings.photoFolder = photoFolder;
    scene.settings.collection = "Trips";
    scene.settings.layout = "sphere";
    scene.start(0.0);
    scene.thumbBatch = 1;
    // Every thumbnail is handed over before the first frame takes any.
    int polls = 0;
    while (!(loader.listed.load() && loader.done.load() == dated) && polls++ < frameCap)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_LT(polls, frameCap);
    double now = 0.0;
    SteppingClock slow{5000000};
    ASSERT_TRUE(runFrames(scene, sink, now, slow, 0, [&] { return scene.loadReported; }));
    EXPECT_EQ(scene.statusText, "22 of your photos loaded");
    ASSERT_TRUE(runFrames(scene, sink, now, slow, 0, [&] { return !scene.whenTakenBusy.load() && scene.tags.found; }));
    EXPECT_EQ(scene.whenTakenCount.load(), dated);
    EXPECT_EQ(scene.tags.rows.size(), static_cast<size_t>(dated));
    for (const Photo& photo : scene.photos) {
        const std::string name = photo.path.substr(photo.path.rfind("IMG_") + 4);
        EXPECT_EQ(scene.tags.value(photo, "year"), std::to_string(2010 + std::stoi(name))) << photo.path;
    }
}

TEST(SceneUpdate, OtherGenerationsAndIndexesOutsideTheListAreDropped)
{
    RecordingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    const int32_t first = loader.generation.load();
    fakeListing(loader, 3, 0);
    handOver(loader, {thumbnail(first, 0), thumbnail(first - 1, 1), thumbnail(first, 7), thumbnail(first, -1),
                      thumbnail(first, 2)});
    scene.update(1.0);
    EXPECT_EQ(scene.loaderGeneration, first);
    EXPECT_EQ(sink.thumbCells, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(scene.photos[0].path, "/pics/photo0.jpg");
    EXPECT_EQ(scene.photos[0].caption, "photo0");
    EXPECT_EQ(scene.photos[0].aspect, 1.5f);
    EXPECT_EQ(scene.photos[0].colourKey, 0.25f);
    EXPECT_TRUE(scene.photos[1].path.empty());
    EXPECT_EQ(scene.photos[1].aspect, 1.0f);

    // A new generation while thumbnails of the old one still wait: the list starts from empty.
    scene.detailPhoto[5] = 2;
    loader.generation = first + 1;
    fakeListing(loader, 2, 0);
    handOver(loader, {thumbnail(first, 1), thumbnail(first + 1, 1)});
    sink.thumbCells.clear();
    scene.update(1.1);
    EXPECT_EQ(scene.loaderGeneration, first + 1);
    EXPECT_EQ(sink.thumbCells, std::vector<int32_t>{1});
    ASSERT_EQ(scene.photos.size(), 2u);
    EXPECT_TRUE(scene.photos[0].path.empty()); // not carried over from the old load
    EXPECT_EQ(scene.photoCount, 2);
    EXPECT_EQ(scene.detailPhoto[5], -1);
    EXPECT_DOUBLE_EQ(scene.loadStart, 1.1);
}

TEST(SceneUpdate, ACellsPictureIsFramedIntoTheTileTheLoaderWouldHaveMade)
{
    RecordingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    const int32_t generation = loader.generation.load();
    fakeListing(loader, 2, 0);
    constexpr std::size_t side = thumbPictureSize;
    // Two pictures in two frames: the second upload reuses the first one's tile.
    const uint8_t colours[2][3] = {{200, 30, 90}, {5, 250, 128}};
    for (int32_t index = 0; index < 2; ++index) {
        Image picture;
        picture.width = thumbPictureSize;
        picture.height = thumbPictureSize;
        picture.pixels.resize(side * side * 4);
        ThumbnailResult result = thumbnail(generation, index);
        result.tile = Image{};
        result.picture.width = thumbPictureSize;
        result.picture.height = thumbPictureSize;
        result.picture.offset = cellHeaderSize;
        std::shared_ptr<uint8_t[]> bytes(new uint8_t[cellHeaderSize + side * side * 3]);
        for (std::size_t p = 0; p < side * side; ++p) {
            // A gradient down the rows, so a row out of place shows.
            const uint8_t shade = static_cast<uint8_t>(p / side);
            for (std::size_t c = 0; c < 3; ++c) {
                const uint8_t value = static_cast<uint8_t>(colours[index][c] ^ shade);
                bytes[cellHeaderSize + p * 3 + c] = value;
                picture.pixels[p * 4 + c] = value;
            }
            picture.pixels[p * 4 + 3] = 255;
        }
        result.picture.bytes = std::move(bytes);
        handOver(loader, {result});
        scene.update(1.0 + index);
        ASSERT_EQ(sink.thumbCells.size(), static_cast<std::size_t>(index + 1));
        EXPECT_EQ(sink.thumbCells.back(), index);
        EXPECT_EQ(sink.lastThumbWidth, thumbTileSize);
        EXPECT_TRUE(sink.lastThumbPixels == makeTile(picture, thumbTileSize, thumbBorder).pixels) << index;
    }
}

TEST(SceneUpdate, DetailImagesFillTheirSlotsAndOnlyTheirOwnLoadAnswersTheRequest)
{
    RecordingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    const int32_t generation = loader.generation.load();
    scene.update(1.0); // the load is seen; a new one would free the slots and the request
    scene.clock = 42.5f;

    struct Case
    {
        int32_t generation, slot;
        bool ok, pendingAfter, uploaded;
    };
    const Case cases[] = {
        {generation - 1, 4, true, true, false}, // another load's answer: dropped, still pending
        {generation, 4, false, false, false},   // could not be decoded: answered, nothing shown
        {generation, 4, true, false, true},
        {generation, 32, true, false, false}, // no such slot
    };
    double now = 2.0;
    for (const Case& c : cases) {
        scene.detailPending = true;
        sink.detailSlots.clear();
        DetailResult result;
        result.generation = c.generation;
        result.photoIndex = 9;
        result.slot = c.slot;
        result.ok = c.ok;
        if (c.ok) result.image = smallImage();
        handOver(loader, {}, {result});
        now += 0.5;
        scene.update(now);
        EXPECT_EQ(scene.detailPending, c.pendingAfter) << c.generation << " " << c.ok;
        EXPECT_EQ(sink.detailSlots.size(), c.uploaded ? 1u : 0u);
        if (c.uploaded) {
            EXPECT_EQ(sink.detailSlots[0], c.slot);
            EXPECT_EQ(scene.detailPhoto[4], 9);
            EXPECT_DOUBLE_EQ(scene.detailTime[4], now);
            EXPECT_EQ(scene.detailClock[4], 42.5f);
        }
    }
}

TEST(SceneUpdate, CommitsEveryTenthOfASecondAndRearrangesAtTheCollectionsPace)
{
    RecordingGpuSink sink;
    PhotoLoader loader(2);
    Scene scene(&sink, &loader);
    scene.instCount = 100;
    const int32_t generation = loader.generation.load();
    fakeListing(loader, 600, 0); // 600 photos: rearranged at most every 0.6 s

    struct Frame
    {
        double now;
        bool newThumbnail, mips, rearranged;
    };
    const Frame frames[] = {
        {0.05, false, false, false}, {0.11, false, true, false}, {0.15, false, false, false},
        {0.22, false, true, false},  {0.61, false, true, true},  {0.70, true, false, false},
        {1.20, false, true, false},  {1.22, false, false, true}, {1.40, false, true, false},
    };
    for (const Frame& frame : frames) {
        if (frame.newThumbnail) handOver(loader, {thumbnail(generation, 5)});
        const size_t mips = countCalls(sink, "generateMips");
        const size_t uploads = countCalls(sink, "uploadInstances");
        scene.update(frame.now);
        EXPECT_EQ(countCalls(sink, "generateMips") - mips, frame.mips ? 1u : 0u) << frame.now;
        EXPECT_EQ(countCalls(sink, "uploadInstances") - uploads, frame.rearranged ? 1u : 0u) << frame.now;
    }
    EXPECT_EQ(scene.insts[0].tile.y, scene.photos[static_cast<size_t>(scene.insts[0].tile.x)].aspect);
}

TEST_F(UpdateHome, CompletionIsReportedOnceWithTheLimitAndSamplesTexts)
{
    struct Case
    {
        std::string layout;
        bool samples;
        int32_t total, overLimit, pages;
        std::string text;
        double seconds;
        bool enclosing;
    };
    const Case cases[] = {
        {"sphere", false, 8192, 308, 32, "8,192 of your photos loaded" + dot + "308 over the 8,192 limit",
         5.0, false},
        {"no such layout", true, 256, 0, 1, "No photos yet: showing samples. Put photos in " + photoFolder,
         6.0, true},
    };
    for (const Case& c : cases) {
        RecordingGpuSink sink;
        PhotoLoader loader(2);
        Scene scene(&sink, &loader);
        scene.settings.photoFolder = photoFolder;
        scene.settings.layout = c.layout;
        scene.settings.count = 300;
        fakeListing(loader, c.total, c.total);
        loader.overLimit = c.overLimit;
        loader.showingSamples = c.samples;
        // Every thumbnail is waiting, and this frame takes them all (a batch of 0 takes everything).
        std::vector<ThumbnailResult> waiting;
        for (int32_t i = 0; i < c.total; ++i)
            waiting.push_back(thumbnail(0, i));
        handOver(loader, std::move(waiting));
        scene.thumbBatch = 0;

        scene.update(7.0);
        EXPECT_TRUE(scene.loadReported);
        EXPECT_EQ(scene.photos.size(), static_cast<size_t>(c.total));
        EXPECT_EQ(sink.atlasPageRequests, std::vector<int32_t>{c.pages});
        EXPECT_EQ(scene.statusText, c.text);
        EXPECT_DOUBLE_EQ(scene.statusUntil, 7.0 + c.seconds);
        // An enclosing (or unknown) layout is laid out anew; any other is rearranged in place.
        EXPECT_EQ(countCalls(sink, "setEnclosure"), c.enclosing ? 1u : 0u) << c.layout;
        EXPECT_EQ(scene.instCount, c.enclosing ? 300 : 0);
        EXPECT_EQ(sink.calls.back(), "generateMips");

        scene.setStatus("Later", 9.0);
        scene.update(8.0);
        scene.update(9.0);
        EXPECT_EQ(scene.statusText, "Later");
    }
}

TEST(SceneUpdate, ScanEndsAreReportedOnTheirEdgeAndAnAlbumScanKeepsTheSceneBusy)
{
    Scene scene(nullptr, nullptr);
    scene.filmScanner.running = true;
    scene.update(1.0);
    EXPECT_TRUE(scene.statusText.empty());
    scene.filmScanner.running = false;
    scene.update(2.0);
    EXPECT_EQ(scene.statusText, "Done looking: 0 new films");
    EXPECT_DOUBLE_EQ(scene.statusUntil, 7.0);

    scene.albumScanner.running = true;
    scene.update(3.0);
    EXPECT_TRUE(scene.isBusy());
    scene.albumScanner.running = false;
    scene.update(4.0);
    EXPECT_EQ(scene.statusText, "Done looking: 0 new albums");
    EXPECT_DOUBLE_EQ(scene.albumScanEndedAt, 4.0);
    scene.update(6.9);
    EXPECT_TRUE(scene.isBusy());
    scene.update(7.0);
    EXPECT_FALSE(scene.isBusy());

    // A scanner that is not seen running is not reported.
    scene.setStatus("Quiet", 5.0);
    scene.update(8.0);
    EXPECT_EQ(scene.statusText, "Quiet");
}

TEST_F(UpdateHome, AScanThatCouldNotReadItsSourceIsNotCoveredByTheReloadOfItsRows)
{
    // The rows a scan did add are reloaded as it ends; that load ends within a frame or two.
    const struct { std::string scanMessage; std::string shown; } cases[] = {
        {"", "10 of your photos loaded"},
        {"Couldn't reach /srv/albums", "Couldn't reach /srv/albums"},
    };
    for (const auto& c : cases) {
        PhotoLoader loader(2);
        Scene scene(nullptr, &loader);
        ScanStatus ended;
        ended.message = c.scanMessage;
        scene.albumScanner.setStatus(ended);
        scene.albumScanner.running = true;
        scene.update(1.0);
        scene.albumScanner.running = false;
        scene.update(2.0);
        fakeListing(loader, 10, 10);
        std::vector<ThumbnailResult> waiting;
        for (int32_t i = 0; i < 10; ++i)
            waiting.push_back(thumbnail(0, i));
        handOver(loader, std::move(waiting));
        scene.thumbBatch = 0;
        scene.update(3.0);
        EXPECT_TRUE(scene.loadReported) << c.scanMessage;
        EXPECT_EQ(scene.statusText, c.shown);
    }
}

TEST_F(UpdateHome, ARewrittenIndexReopensOnlyTheCollectionItBelongsTo)
{
    std::filesystem::create_directories(photoFolder + "/Music");
    PhotoLoader loader(2);
    Scene scene(nullptr, &loader);
    scene.settings.photoFolder = photoFolder;
    scene.settings.collection = "Music";
    scene.openCollection();
    int32_t generation = loader.generation.load();

    for (int film = 0; film < 2; ++film) {
        AlbumScanner& albums = scene.albumScanner;
        FilmScanner& films = scene.filmScanner;
        std::string& folder = film ? films.collectionFolder : albums.collectionFolder;
        std::atomic<int32_t>& version = film ? films.indexVersion : albums.indexVersion;

        folder = photoFolder + "/Other";
        ++version;
        scene.update(1.0);
        EXPECT_EQ(loader.generation.load(), generation) << film;

        folder = photoFolder + "/Music";
        ++version;
        scene.update(2.0);
        EXPECT_EQ(loader.generation.load(), ++generation) << film;
        scene.update(3.0); // the same version again: nothing
        EXPECT_EQ(loader.generation.load(), generation) << film;
    }
}

TEST_F(UpdateHome, KeptChangesReopenAKeptCollectionAtMostEveryThirtySeconds)
{
    PhotoLoader loader(2);
    Scene scene(nullptr, &loader);
    scene.settings.photoFolder = photoFolder;
    scene.keep.root = home.path + "/keep";
    std::filesystem::create_directories(scene.keep.root + "/photos/Kept");
    scene.settings.collection = "Kept";
    scene.openCollection();
    ASSERT_EQ(scene.settings.collection, "Kept");
    int32_t generation = loader.generation.load();

    ++scene.keep.changeCount;
    scene.update(10.0);
    EXPECT_EQ(loader.generation.load(), ++generation);
    EXPECT_DOUBLE_EQ(scene.nextKeepCheck, 40.0);

    ++scene.keep.changeCount;
    scene.update(20.0);
    EXPECT_EQ(loader.generation.load(), generation); // waits
    scene.update(40.0);
    EXPECT_EQ(loader.generation.load(), ++generation);

    // A change that concerns another collection only refreshes the list.
    scene.settings.collection = "";
    scene.openCollection();
    generation = loader.generation.load();
    std::filesystem::create_directories(scene.keep.root + "/photos/New");
    ++scene.keep.changeCount;
    scene.update(80.0);
    EXPECT_EQ(loader.generation.load(), generation);
    EXPECT_NE(std::find(scene.collections.begin(), scene.collections.end(), "New"), scene.collections.end());
}
