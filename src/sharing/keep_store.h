// KeepStore: the device-side store of collections and albums kept from a sharing PC, owned by the Scene.
// For now it runs no jobs: only a headset platform layer fills the root, and on the PC it stays empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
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
    KeepStore();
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
    // Any thread. Bytes free on the volume of root; 0 while root is empty.
    int64_t freeBytes() const;

    std::string root; // where kept content lives on the device; empty switches every keep operation off
    std::atomic<int32_t> changeCount{0}; // raised whenever kept content changed

  private:
    mutable std::mutex mutex;                                // guards everything below
    std::unordered_map<std::string, std::string> keptAlbums; // lower-cased PC folder -> local folder
    KeepStatus progress;
};
