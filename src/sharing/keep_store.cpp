// The keep store's queue and worker, its posting operations and its queries. The job bodies are in
// keep_collection_jobs.cpp and keep_music_jobs.cpp.
#include "sharing/keep_store.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plain_http.h"
#include "foundation/text.h"
#include "music/music_files.h"
#include "platform/entry_removal.h"
#include "platform/file_moves.h"
#include "platform/free_space.h"
#include "sharing/album_list_entry.h"
#include "sharing/keep_routines.h"

namespace {

std::vector<std::string> foldersOf(const std::vector<AlbumListEntry>& albums)
{
    std::vector<std::string> folders;
    folders.reserve(albums.size());
    for (const AlbumListEntry& album : albums)
        folders.push_back(album.folder);
    return folders;
}

// A hidden name beside the file: never a listed photo or track, which cannot be hidden.
std::string downloadNameFor(const std::string& file)
{
    return parentPath(file) + "/.nuvra-download";
}

} // namespace

KeepStore::KeepStore() : freeSpace(volumeFreeBytes) {}

KeepStore::~KeepStore()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

std::vector<std::string> KeepStore::keptCollections() const
{
    if (root.empty()) return {};
    return listSubfolders(root + "/photos");
}

std::string KeepStore::collectionFolder(const std::string& name) const
{
    return root + "/photos/" + name;
}

std::string KeepStore::keptAlbumFolder(const std::string& pcFolder) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto entry = keptAlbums.find(toLowerAscii(pcFolder));
    return entry == keptAlbums.end() ? std::string() : entry->second;
}

KeepStatus KeepStore::status() const
{
    KeepStatus snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex);
        snapshot.busy = busy;
        snapshot.jobText = jobText;
        snapshot.bytesTotal = bytesTotal;
        snapshot.resultText = resultText;
    }
    snapshot.bytesDone = bytesDone.load();
    return snapshot;
}

void KeepStore::keepCollection(const std::string& baseUrl, const std::string& name)
{
    if (root.empty() || baseUrl.empty() || !isSafeName(name)) return;
    post([this, baseUrl, name] { keepCollectionJob(baseUrl, name); });
}

void KeepStore::takeOff(const std::string& name)
{
    if (root.empty() || !isSafeName(name)) return;
    post([this, name] { takeOffJob(name); });
}

void KeepStore::measureAlbums(const std::string& baseUrl, const std::vector<AlbumListEntry>& albums,
                              const std::string& key)
{
    if (root.empty() || baseUrl.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        measureKey = key;
        measuredAlbums = -1;
    }
    post([this, baseUrl, folders = foldersOf(albums), key] { measureAlbumsJob(baseUrl, folders, key); });
}

void KeepStore::keepMusic(const std::string& baseUrl, const std::vector<AlbumListEntry>& albums)
{
    if (root.empty() || baseUrl.empty()) return;
    post([this, baseUrl, folders = foldersOf(albums)] { keepMusicJob(baseUrl, folders); });
}

bool KeepStore::measured(const std::string& key, int32_t& albums, int64_t& bytes) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (measureKey != key || measuredAlbums < 0) return false;
    albums = measuredAlbums;
    bytes = measuredBytes;
    return true;
}

int64_t KeepStore::freeBytes() const
{
    int64_t bytes = 0;
    if (root.empty() || !freeSpace || !freeSpace(root, bytes)) return 0;
    return bytes;
}

void KeepStore::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        busy = true;
    }
    wake.notify_all();
    if (!worker.joinable()) worker = std::thread([this] { runJobs(); });
}

void KeepStore::runJobs()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        if (jobs.empty()) busy = false;
    }
}

bool KeepStore::isStopping() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stopping;
}

void KeepStore::setResult(const std::string& text, bool logged)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        resultText = text;
    }
    if (logged) logLine("Offline: %s", text.c_str());
}

bool KeepStore::fetchIntoFile(const std::string& url, const std::string& file, int64_t size) const
{
    const std::string download = downloadNameFor(file);
    removeFileEntry(download); // a leftover of an interrupted run
    uint64_t received = 0;
    const uint64_t expected = static_cast<uint64_t>(size);
    if (!httpGetToFile(url, download, &received, expected)) return false;
    if (received == expected && replaceFile(download, file)) return true;
    removeFileEntry(download);
    return false;
}
