// The inotify side of the photo-folder watch: one instance, one watch per folder of the tree, kept
// in step with folders made, moved and deleted while it runs.
#include "platform/folder_watch.h"

#include <errno.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"

namespace {

// Name, folder and write changes, as the reload rule asks for; IN_ONLYDIR refuses to watch a file.
constexpr uint32_t watchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;
// Room for many events per read; the kernel never splits one event across reads.
constexpr std::size_t eventBufferBytes = 65536;

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

int32_t depthOf(const std::string& relativePath)
{
    if (relativePath.empty()) return 0;
    int32_t depth = 1;
    for (char c : relativePath)
        if (c == '/') ++depth;
    return depth;
}

bool within(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

} // namespace

FolderWatch::~FolderWatch()
{
    stop();
}

bool FolderWatch::start(const std::string& root)
{
    stop();
    rootPath = root;
    while (rootPath.size() > 1 && rootPath.back() == '/')
        rootPath.pop_back();
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return false;
    outOfWatches = false;
    buffer.assign(eventBufferBytes, 0);
    watchTree("", 0, nullptr);
    if (folders.empty()) {
        stop();
        return false;
    }
    return true;
}

void FolderWatch::stop()
{
    if (descriptor >= 0) close(descriptor); // closing drops every watch of the instance
    descriptor = -1;
    folders.clear();
    seen.clear();
}

std::string FolderWatch::fullPath(const std::string& relativePath) const
{
    return relativePath.empty() ? rootPath : rootPath + "/" + relativePath;
}

void FolderWatch::watchTree(const std::string& relativePath, int32_t depth, FolderIds* walked)
{
    if (outOfWatches) return;
    const std::string path = fullPath(relativePath);
    struct stat info
    {
    };
    // stat follows links, so a linked folder is known by the folder it leads to.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    const std::pair<dev_t, ino_t> id{info.st_dev, info.st_ino};
    if (walked && !walked->insert(id).second) return;
    if (seen.count(id) == 0) {
        const int watchDescriptor = inotify_add_watch(descriptor, path.c_str(), watchMask);
        if (watchDescriptor < 0) {
            if (errno == ENOSPC) outOfWatches = true;
            return;
        }
        seen.insert(id);
        folders[watchDescriptor] = Watched{relativePath, info.st_dev, info.st_ino};
    } else if (!walked) {
        return; // watched already, and with it everything below
    }
    if (depth >= maxWatchDepth) return;
    std::vector<DirectoryEntry> entries;
    if (!readDirectory(path, entries)) return;
    for (const DirectoryEntry& entry : entries) {
        // Hidden folders are never listed as collections or pictures, so their changes never count.
        if (entry.isFolder && !entry.name.empty() && entry.name[0] != '.')
            watchTree(joined(relativePath, entry.name), depth + 1, walked);
    }
}

bool FolderWatch::watchesFolderAt(const std::string& relativePath) const
{
    for (const auto& [watchDescriptor, folder] : folders)
        if (folder.relativePath == relativePath) return true;
    return false;
}

void FolderWatch::dropTree(const std::string& relativePath)
{
    for (auto it = folders.begin(); it != folders.end();) {
        if (within(it->second.relativePath, relativePath)) {
            inotify_rm_watch(descriptor, it->first);
            seen.erase({it->second.device, it->second.inode});
            it = folders.erase(it);
        } else {
            ++it;
        }
    }
}

void FolderWatch::forget(int watchDescriptor)
{
    auto it = folders.find(watchDescriptor);
    if (it == folders.end()) return;
    seen.erase({it->second.device, it->second.inode});
    folders.erase(it);
}

std::vector<FolderChange> FolderWatch::poll()
{
    std::vector<FolderChange> changes;
    if (descriptor < 0) return changes;
    bool overflowed = false;
    bool rewalk = false;
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            break; // EAGAIN: nothing more for now
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
                changes.push_back(FolderChange{{}, false, true});
                continue;
            }
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            auto folder = folders.find(event->wd);
            if (folder == folders.end()) continue;
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            const std::string relativePath = joined(folder->second.relativePath, name);
            const bool isFolder = (event->mask & IN_ISDIR) != 0;
            const bool hidden = name.empty() || name[0] == '.';
            if (isFolder && (event->mask & IN_MOVED_FROM)) dropTree(relativePath);
            // The kernel reports a link as the link, never as a folder; watchTree's stat follows it,
            // so a link that leads to a folder is watched as the start watches it, and any other
            // name that is no folder is passed over there.
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !hidden)
                watchTree(relativePath, depthOf(relativePath), nullptr);
            if (!isFolder && (event->mask & (IN_DELETE | IN_MOVED_FROM)) && watchesFolderAt(relativePath)) {
                // Another way to that folder, passed over while the link held it, is watched now.
                dropTree(relativePath);
                rewalk = true;
            }
            changes.push_back(FolderChange{relativePath, isFolder, false});
        }
    }
    // Lost events may have hidden new folders: walking the tree again watches whatever is not yet.
    if (overflowed || rewalk) {
        FolderIds walked;
        watchTree("", 0, &walked);
    }
    return changes;
}
