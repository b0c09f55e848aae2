// The image pipeline's worker pool: one job queue, two result lists and the generation that ties
// every job and result to the load that asked for it. The main thread starts loads and polls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imaging/gpu_sink.h"
#include "imaging/image.h"
#include "imaging/photo.h"

// A load lists at most as many pictures as the atlas has cells: 32 pages of 256.
inline constexpr int32_t maxListed = maxAtlasPages() * 256;
// Sample landscapes shown when a source holds no picture.
inline constexpr int32_t sampleCount = 256;
// Finished thumbnails waiting for the main thread; a worker that would add one more waits.
inline constexpr int32_t maxPendingThumbnails = 48;

// One finished thumbnail, taken by the Scene and uploaded into the atlas cell of its photo index.
struct ThumbnailResult
{
    int32_t generation = 0; // the load it belongs to
    int32_t index = 0;      // photo index, also its atlas cell
    std::string source;     // file path or URL; empty for a sample landscape
    std::string caption;
    float aspect = 1.0f;     // width / height as displayed
    float colourKey = 0.0f;  // key of the "bands" order; a sample's palette index
    int32_t sampleIndex = 0; // 0 for a real picture, sample number + 1 for a sample landscape
    Image tile;              // 256 x 256; empty when picture holds the thumbnail instead
    std::vector<Image> mips; // empty, or the tile halved down to 1 x 1 when the renderer wants them
    // A cached thumbnail for a renderer that makes its own mips: the cell's picture as read, framed
    // into a tile only at upload (widenIntoTile), so the worker neither widens nor allocates a tile.
    RgbPicture picture;
};

// One finished detail image for one of the Scene's detail slots.
struct DetailResult
{
    int32_t generation = 0;
    int32_t photoIndex = 0;
    int32_t slot = 0; // 0 ... 31
    Image image;      // 1024 x 1024; empty when ok is false
    bool ok = false;  // false when the picture could not be decoded
};

class PhotoLoader;

// The captures of the five job kinds; each job holds its record by value and runs one routine.
struct ListingJob
{
    PhotoLoader* loader = nullptr;
    int32_t generation = 0;
    std::string source; // folder path or "http://" collection URL
};

struct ThumbnailJob
{
    PhotoLoader* loader = nullptr;
    int32_t generation = 0;
    int32_t index = 0;
    std::string source;   // the picture's path or URL
    std::string cellPath; // empty: the picture has no cell
    bool cached = false;  // a cell of the right size was there at listing time
};

struct SampleJob
{
    PhotoLoader* loader = nullptr;
    int32_t generation = 0;
    int32_t index = 0; // 0 ... 255
};

struct DetailJob
{
    PhotoLoader* loader = nullptr;
    int32_t generation = 0;
    int32_t photoIndex = 0;
    int32_t slot = 0;
    Photo photo; // a copy, as it was when requested
};

struct CacheTrimJob
{
};

// Any thread. The number of workers for a pool of at most maxWorkers on a machine reporting
// hardwareThreads (0 when unknown): max(2, min(maxWorkers, hardwareThreads - 1)), 2 for 0 or 1.
int workerCount(int maxWorkers, unsigned hardwareThreads);

// Exactly one lives in the application; the Scene holds a pointer to it. The counters and flags
// describe the current generation; workers write them with single atomic operations and the main
// thread reads them every frame without a lock.
class PhotoLoader
{
  public:
    // Main thread only. Starts workerCount(maxWorkers, hardware threads) workers.
    explicit PhotoLoader(int maxWorkers);
    // Main thread only. Stops the workers (queued jobs are not run) and joins them.
    ~PhotoLoader();
    PhotoLoader(const PhotoLoader&) = delete;
    PhotoLoader& operator=(const PhotoLoader&) = delete;

    // Main thread only. Abandons everything of the current load and lists source (a folder path or
    // a shared collection's "http://" URL) under the next generation.
    void startLoad(const std::string& source);
    // Main thread only. Asks for the 1024 x 1024 detail image of a photo; goes to the queue's front.
    void requestDetail(int photoIndex, int slot, const Photo& photo);
    // Main thread only. Queues the trim of the thumbnail cache.
    void postCacheTrim();
    // Main thread only. Takes up to maxCount finished thumbnails (all for 0 or less), oldest first,
    // and wakes workers waiting to hand one over.
    std::vector<ThumbnailResult> takeThumbnails(int maxCount);
    // Main thread only. Takes every finished detail image, oldest first.
    std::vector<DetailResult> takeDetails();

    // Any thread. Queues a job at the front (urgent) or the back and wakes one idle worker.
    void postJob(std::function<void()> job, bool urgent);

    // Workers. The routines of the job kinds.
    static void runListingJob(const ListingJob& job);
    static void runThumbnailJob(const ThumbnailJob& job);
    static void runSampleJob(const SampleJob& job);
    static void runDetailJob(const DetailJob& job);
    // Workers. Builds the tile (and mips when wanted) around a 244 x 244 picture and hands the
    // result over, waiting while maxPendingThumbnails are pending; dropped when the loader stops or
    // the generation moved on.
    static void deliverThumbnail(PhotoLoader* loader, int32_t generation, int32_t index,
                                 ThumbnailResult result, const Image& picture);
    // Workers. The hand-over that ends deliverThumbnail, for a result that is complete as it is.
    static void handOverThumbnail(PhotoLoader* loader, int32_t generation, ThumbnailResult result);

    std::vector<std::thread> workers;
    std::deque<std::function<void()>> jobs;
    std::mutex jobsMutex;
    std::mutex resultsMutex;
    std::condition_variable jobsCondition;    // idle workers wait here
    std::condition_variable resultsCondition; // workers wait here while the thumbnail list is full
    std::atomic<bool> stopping{false};
    std::atomic<int32_t> generation{0};
    std::atomic<int32_t> total{0};      // pictures of the load (sampleCount for samples); valid once listed
    std::atomic<int32_t> done{0};       // thumbnails handed over plus pictures that could not be decoded
    std::atomic<int32_t> unreadable{0}; // pictures whose decoding failed
    std::atomic<int32_t> overLimit{0};  // pictures left out beyond maxListed
    std::atomic<int32_t> fromCache{0};  // thumbnails read from cells instead of decoded
    std::atomic<bool> showingSamples{true};
    std::atomic<bool> listed{false};
    std::atomic<bool> wantsMipLevels{false};
    std::vector<ThumbnailResult> thumbnails;
    std::vector<DetailResult> details;

    // Workers. The body of every worker thread.
    void workerLoop();
    // Workers. Adds 1 to a counter of the load of that generation; nothing when the load was
    // replaced (or the loader stops) meanwhile, so a late job never counts toward a newer load.
    void countForGeneration(std::atomic<int32_t>& counter, int32_t forGeneration);
    // Workers. Hands a detail result over unless its load was replaced; never waits.
    void deliverDetail(DetailResult result);
};
