// The keep store's queries over what is already on the device; the keep jobs and their worker
// come later, so nothing is ever added and the change counter stays 0.
#include "sharing/keep_store.h"

#include "foundation/files.h"
#include "foundation/text.h"

KeepStore::KeepStore() = default;

KeepStore::~KeepStore() = default;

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
    std::lock_guard<std::mutex> lock(mutex);
    return progress;
}

// No job queue runs yet: posting does nothing, so no measurement is ever answered.
void KeepStore::keepCollection(const std::string&, const std::string&) {}

void KeepStore::takeOff(const std::string&) {}

void KeepStore::measureAlbums(const std::string&, const std::vector<AlbumListEntry>&, const std::string&) {}

void KeepStore::keepMusic(const std::string&, const std::vector<AlbumListEntry>&) {}

bool KeepStore::measured(const std::string&, int32_t&, int64_t&) const
{
    return false;
}

int64_t KeepStore::freeBytes() const
{
    return 0;
}
