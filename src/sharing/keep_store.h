// KeepStore: the device-side store of collections and albums kept from a sharing PC, owned by the Scene.
// Its one worker runs the keep jobs in posting order; with an empty root (the PC) nothing is ever posted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct AlbumListEntry;

// The snapshot the panel shows of the store's work.
struct KeepStatus
{
    bool busy = false;      // a job runs or waits
    std::string jobText;    // what the running job works on
    int64_t bytesDone = 0;  // bytes handled so far by the running job
    int64_t bytesTotal = 0; // bytes the running job expects (0 when it cannot tell)
    std::string resultText; // the result line of the last job that finished
};

class KeepStore
{
  public:
    // Any thread. Bytes free on the volume of the folder; false when it cannot be asked.
    using FreeSpaceQuery = std::function<bool(const std::string& folder, int64_t& bytes)>;

    KeepStore();
    // Stops the running job at its next check, drops the queued ones and joins the worker.
    ~KeepStore();
    KeepStore(const KeepStore&) = delete;
    KeepStore& operator=(const KeepStore&) = delete;

    // Main thread only. Names of the visible subfolders of root + "/photos"; empty while the root is.
    std::vector<std::string> keptCollections() const;
    // Any thread. root + "/photos/" + name.
    std::string collectionFolder(const std::string& name) const;
    // Any thread. The local folder of a kept album, looked up by its folder on the PC in any ASCII
    // case; empty when the album is not kept.
    std::string keptAlbumFolder(const std::string& pcFolder) const;
    // Any thread. A copy of the store's progress.
    KeepStatus status() const;
    // Main thread only. Posting the jobs of the panel: keeping a PC's collection, taking a kept one
    // off, measuring and keeping the music of albums. Each is ignored while root is empty.
    void keepCollection(const std::string& baseUrl, const std::string& name);
    void takeOff(const std::string& name);
    void measureAlbums(const std::string& baseUrl, const std::vector<AlbumListEntry>& albums,
                       const std::string& key);
    void keepMusic(const std::string& baseUrl, const std::vector<AlbumListEntry>& albums);
    // Any thread. The last measurement's albums and bytes when it was made for key.
    bool measured(const std::string& key, int32_t& albums, int64_t& bytes) const;
    // Any thread. Bytes free on the volume of root; 0 while root is empty or the query fails.
    int64_t freeBytes() const;
    // Main thread only. Appends a job to the queue, marks the store busy and wakes the worker,
    // starting it on the first post.
    void post(std::function<void()> job);

    // The job bodies, run on the worker (Worker thread only).
    void keepCollectionJob(const std::string& baseUrl, const std::string& name);
    void takeOffJob(const std::string& name);
    void measureAlbumsJob(const std::string& baseUrl, const std::vector<std::string>& folders,
                          const std::string& key);
    void keepMusicJob(const std::string& baseUrl, const std::vector<std::string>& folders);

    // Members in order. Set root and freeSpace before the first post; they are read by the worker.
    std::string root;   // where kept content lives on the device; empty switches every keep operation off
    std::thread worker; // runs the queued jobs; started by the first post
    mutable std::mutex mutex;               // guards every member below except bytesDone and changeCount
    std::condition_variable wake;           // a job was posted or the store is being destroyed
    std::deque<std::function<void()>> jobs; // waiting jobs, first in first out
    bool stopping = false;                  // set by the destructor; keep jobs end at their next check
    std::unordered_map<std::string, std::string> keptAlbums; // lower-cased PC folder -> local folder
    std::string measureKey;                                  // the key of the last measurement request
    int32_t measuredAlbums = -1;         // albums counted by it; -1 while none is available
    int64_t measuredBytes = 0;           // their tracks' total size in bytes
    bool busy = false;                   // from a post until the queue has run dry
    std::string jobText;                 // what the running job works on
    int64_t bytesTotal = 0;              // bytes the running job expects (0 when it cannot tell)
    std::string resultText;              // the result line of the last job that finished
    std::atomic<int64_t> bytesDone{0};   // bytes the running job has handled so far
    std::atomic<int32_t> changeCount{0}; // raised whenever kept content changed
    FreeSpaceQuery freeSpace;            // statvfs of the volume unless a test puts in its own

  private:
    void runJobs();
    bool isStopping() const;
    void setResult(const std::string& text, bool logged);
    // Fetches url into the file through a temporary name beside it; the old copy is replaced only
    // when exactly size bytes arrived.
    bool fetchIntoFile(const std::string& url, const std::string& file, int64_t size) const;
};
