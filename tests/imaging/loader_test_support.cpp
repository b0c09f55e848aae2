// Helpers for the loader's tests: a private cache folder emptied before every test, pictures made
// in code, bounded polling and a gate that holds the loader's workers.
#include "loader_test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/polling.h"
#include "support/temp_folder.h"

namespace {

// The program's own temporary folder; the loader's cache (XDG_DATA_HOME) lives inside it. Set
// before main, so before any thread exists.
struct TestHome
{
    TempFolder folder{"nuvra-imaging-"};
    TestHome()
    {
        if (folder.path.empty()) std::abort();
        setenv("XDG_DATA_HOME", (folder.path + "/data").c_str(), 1);
    }
};

TestHome& testHome()
{
    static TestHome home;
    return home;
}

const bool homeMadeBeforeMain = (testHome(), true);

// Every test starts with a cache of its own: the cells an earlier test (or an earlier round of
// --gtest_repeat) left would otherwise count as cached and change what the test sees.
class FreshCachePerTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::remove_all(testHome().folder.path + "/data/Nuvra/Cache", ignored);
    }
};

const bool freshCacheListened =
    (::testing::UnitTest::GetInstance()->listeners().Append(new FreshCachePerTest), true);

} // namespace

namespace loadertest {

std::string makeTestFolder(const std::string& name)
{
    std::string folder = testHome().folder.path + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool pollUntil(const std::function<bool()>& ready, int maxPolls)
{
    return pollUntilDone(ready, maxPolls);
}

std::vector<ThumbnailResult> takeThumbnailsUntil(PhotoLoader& loader, std::size_t count, int perTake)
{
    std::vector<ThumbnailResult> all;
    pollUntil([&] {
        for (ThumbnailResult& result : loader.takeThumbnails(perTake))
            all.push_back(std::move(result));
        return all.size() >= count;
    });
    return all;
}

WorkerGate::WorkerGate(PhotoLoader& loader) : workerCount(static_cast<int>(loader.workers.size()))
{
    for (int i = 0; i < workerCount; ++i) {
        loader.postJob(
            [state = state] {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->held.fetch_add(1);
                state->condition.wait(lock, [&] { return state->permits > 0; });
                --state->permits;
            },
            false);
    }
}

WorkerGate::~WorkerGate()
{
    releaseAll();
}

bool WorkerGate::allHeld() const
{
    return state->held.load() == workerCount;
}

void WorkerGate::release(int count)
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->permits += count;
    }
    state->condition.notify_all();
}

void WorkerGate::releaseAll()
{
    release(workerCount);
}

bool waitForIdleWorkers(PhotoLoader& loader)
{
    struct Meeting
    {
        std::mutex mutex;
        std::condition_variable condition;
        int arrived = 0;
        int left = 0;
    };
    auto meeting = std::make_shared<Meeting>();
    int count = static_cast<int>(loader.workers.size());
    for (int i = 0; i < count; ++i) {
        loader.postJob(
            [meeting, count] {
                std::unique_lock<std::mutex> lock(meeting->mutex);
                ++meeting->arrived;
                meeting->condition.notify_all();
                meeting->condition.wait(lock, [&] { return meeting->arrived == count; });
                ++meeting->left;
            },
            false);
    }
    return pollUntil([&] {
        std::lock_guard<std::mutex> lock(meeting->mutex);
        return meeting->left == count;
    });
}

bool loadCompletely(PhotoLoader& loader, const std::string& source, std::vector<ThumbnailResult>& results)
{
    loader.startLoad(source);
    bool complete = pollUntil([&] {
        for (ThumbnailResult& result : loader.takeThumbnails(16))
            results.push_back(std::move(result));
        return loader.listed.load() && loader.done.load() >= loader.total.load();
    });
    for (ThumbnailResult& result : loader.takeThumbnails(0))
        results.push_back(std::move(result));
    return complete;
}

} // namespace loadertest
