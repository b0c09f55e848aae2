// The opendir, readdir and fstatat stand-ins. <dirent.h> and <sys/stat.h> are kept out of this
// file: with large-file names they rename readdir and fstatat, and the stand-ins must carry the
// plain names (the 64 spellings are taken over too, so either spelling of a caller reaches them).
// Each passes on to the next definition the dynamic linker finds: the sanitizer's, then the C
// library's.
#include "support/folder_reading.h"

#include <dlfcn.h>

#include <cerrno>
#include <utility>

namespace {

using OpenFolder = void* (*)(const char*);
using ReadEntry = void* (*)(void*);
using StatAt = int (*)(int, const char*, void*, int);

struct Armed
{
    int breakAfter = -1; // for the next folder opened: entries before the break; -1 for none
    std::string folder;  // the folder whose next reading ends in action; empty for none
    std::function<void()> action;
    void* breaking = nullptr; // the reading that breaks off
    int breakLimit = 0;       // its entries before the break
    int handedOut = 0;        // the entries it has handed out so far
    void* watched = nullptr;  // the reading of folder that runs action at its end
    int statError = 0;        // the errno the next fstatat fails with; 0 for none
};

thread_local Armed armed;

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void* readEntry(void* dir, ReadEntry real)
{
    if (dir != nullptr && dir == armed.breaking) {
        if (armed.handedOut >= armed.breakLimit) {
            armed.breaking = nullptr;
            errno = EIO;
            return nullptr;
        }
        ++armed.handedOut;
    }
    const int before = errno;
    errno = 0;
    void* entry = real(dir);
    if (entry == nullptr && errno != 0) return entry; // a real error, reported as it came
    // A reading that ended before its break: a folder opened later at the same address is another.
    if (entry == nullptr && dir == armed.breaking) armed.breaking = nullptr;
    if (entry == nullptr && dir != nullptr && dir == armed.watched) {
        armed.watched = nullptr;
        std::function<void()> action = std::move(armed.action);
        armed.action = nullptr;
        if (action) action();
    }
    errno = before;
    return entry;
}

int statAt(int folder, const char* name, void* info, int flags, StatAt real)
{
    if (armed.statError != 0) {
        errno = armed.statError;
        armed.statError = 0;
        return -1;
    }
    return real(folder, name, info, flags);
}

} // namespace

void failNextEntryKind(int error)
{
    armed.statError = error;
}

void breakOffNextFolderReading(int entries)
{
    armed.breakAfter = entries;
}

void afterNextReadingOf(const std::string& folder, std::function<void()> action)
{
    armed.folder = folder;
    armed.action = std::move(action);
}

extern "C" void* opendir(const char* name)
{
    static const OpenFolder real = next<OpenFolder>("opendir");
    void* dir = real(name);
    if (dir == nullptr) return nullptr;
    if (armed.breakAfter >= 0) {
        armed.breaking = dir;
        armed.breakLimit = armed.breakAfter;
        armed.handedOut = 0;
        armed.breakAfter = -1;
    }
    if (!armed.folder.empty() && name != nullptr && armed.folder == name) {
        armed.watched = dir;
        armed.folder.clear();
    }
    return dir;
}

extern "C" void* readdir(void* dir)
{
    static const ReadEntry real = next<ReadEntry>("readdir");
    return readEntry(dir, real);
}

extern "C" void* readdir64(void* dir)
{
    static const ReadEntry real = next<ReadEntry>("readdir64");
    return readEntry(dir, real);
}

extern "C" int fstatat(int folder, const char* name, void* info, int flags)
{
    static const StatAt real = next<StatAt>("fstatat");
    return statAt(folder, name, info, flags, real);
}

extern "C" int fstatat64(int folder, const char* name, void* info, int flags)
{
    static const StatAt real = next<StatAt>("fstatat64");
    return statAt(folder, name, info, flags, real);
}
