// FolderWatch: inotify over a whole folder tree. Folders and folder links made or moved in later are
// watched with their subtrees, those moved out or deleted are dropped, and links are followed with
// each folder (device, inode) watched once, so a link to an ancestor cannot loop.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Folders more than this far below the root are not watched (the tree is walked recursively).
inline constexpr int32_t maxWatchDepth = 32;

// One change the kernel reported.
struct FolderChange
{
    std::string relativePath; // below the root, "/" between parts; empty for the root itself
    bool isFolder = false;    // the change is about a folder
    bool overflow = false;    // the kernel's queue overflowed and changes were lost (no path)
};

// Main thread only (one owner); never blocks. Not copyable.
class FolderWatch
{
  public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Stops any watch, then watches root and every folder below it. False when root cannot be
    // watched at all; running out of kernel watches keeps the part already watched (outOfWatches).
    bool start(const std::string& root);
    void stop();
    bool active() const { return descriptor >= 0; }

    // The changes reported since the last call, in order; new folders among them are watched
    // before this returns. Empty when nothing happened or there is no watch.
    std::vector<FolderChange> poll();

    // Folders watched now.
    std::size_t watchedFolders() const { return folders.size(); }
    // The kernel refused a watch for lack of room (ENOSPC) since start.
    bool outOfWatches = false;

  private:
    struct Watched
    {
        std::string relativePath;
        dev_t device = 0;
        ino_t inode = 0;
    };

    using FolderIds = std::set<std::pair<dev_t, ino_t>>;
    // Watches the folder and, below it, every folder not watched yet. With walked (a walk of the
    // whole tree) it also goes through folders already watched, each once.
    void watchTree(const std::string& relativePath, int32_t depth, FolderIds* walked);
    void dropTree(const std::string& relativePath);
    // A folder is watched under exactly this name (a followed link, for one).
    bool watchesFolderAt(const std::string& relativePath) const;
    void forget(int watchDescriptor);
    std::string fullPath(const std::string& relativePath) const;

    int descriptor = -1;                      // the inotify instance
    std::string rootPath;                     // the watched root, no trailing "/"
    std::unordered_map<int, Watched> folders; // watch descriptor -> folder
    FolderIds seen;                           // folders watched, by identity
    std::vector<char> buffer;                 // one read's worth of events
};
