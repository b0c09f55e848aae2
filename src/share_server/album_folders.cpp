// Collection folders by exact name, and the album folders the PC's music collections list, cached
// for a minute since a rebuild reads every collection's index.
#include "share_server/album_folders.h"

#include <mutex>
#include <unordered_map>

#include "foundation/files.h"
#include "foundation/text.h"
#include "scene/tag_table.h"
#include "share_server/share_server.h"
#include "platform/clock.h"

std::string findCollectionFolder(const std::string& root, const std::string& name)
{
    if (name.empty()) return {};
    for (const std::string& folder : listSubfolders(root))
        if (folder == name) return root + "/" + folder;
    return {};
}

std::string findSharedAlbumFolder(const std::string& root, const std::string& asked)
{
    static std::mutex cacheMutex;
    static std::unordered_map<std::string, std::string> folders;
    static std::string builtFor;
    static double builtAt = 0.0;
    static bool built = false;
    std::lock_guard<std::mutex> lock(cacheMutex);
    const double now = nowSeconds();
    if (!built || builtFor != root || now - builtAt >= albumFoldersLifetimeSeconds) {
        folders.clear();
        for (const std::string& name : listSubfolders(root)) {
            TagTable index;
            index.loadCollectionFile(root + "/" + name);
            for (const std::string& folder : index.distinctValues("audio")) folders.emplace(toLowerAscii(folder), folder);
        }
        builtFor = root;
        builtAt = now;
        built = true;
    }
    const auto found = folders.find(toLowerAscii(asked));
    return found == folders.end() ? std::string() : found->second;
}
