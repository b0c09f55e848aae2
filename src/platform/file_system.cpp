// POSIX folders, stamps and listings for the file layer, and close-on-exec opens.
// Links are followed for stamps and for deciding whether an entry is a folder.
#include "platform/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstring>

int64_t fileTimeFromTimespec(const timespec& time)
{
    return (static_cast<int64_t>(time.tv_sec) + fileTimeEpochOffsetSeconds) * 10000000 + time.tv_nsec / 100;
}

bool makeDirectoryTree(const std::string& path)
{
    if (path.empty()) return false;
    struct stat info{};
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    // Walk the path, making each missing level; a level made meanwhile by someone else is fine.
    for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string level = path.substr(0, pos);
        if (!level.empty() && level.back() != '/') {
            if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
        if (pos == std::string::npos) break;
    }
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

void tell(ReadTrouble* trouble, ReadTrouble what)
{
    if (trouble != nullptr) *trouble = what;
}

} // namespace

ReadTrouble readTroubleFromErrno(int error)
{
    return error == EACCES || error == EPERM ? ReadTrouble::notAllowed : ReadTrouble::unavailable;
}

bool entryKindLossBreaksReading(int error)
{
    const bool notThere = error == ENOENT || error == ENOTDIR || error == ELOOP;
    return !notThere && readTroubleFromErrno(error) != ReadTrouble::notAllowed;
}

bool statPath(const std::string& path, uint64_t& size, int64_t& lastWrite, ReadTrouble* trouble)
{
    struct stat info{};
    tell(trouble, ReadTrouble::none);
    if (stat(path.c_str(), &info) != 0) {
        tell(trouble, readTroubleFromErrno(errno));
        return false;
    }
    size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    lastWrite = fileTimeFromTimespec(info.st_mtim);
    return true;
}

bool readDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries, ReadTrouble* trouble)
{
    entries.clear();
    tell(trouble, ReadTrouble::none);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        tell(trouble, readTroubleFromErrno(errno));
        return false;
    }
    int dirFd = dirfd(dir);
    for (;;) {
        // readdir tells its end from an error only through errno.
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            // Whatever stopped it, the rest of the folder may be there at the next reading.
            if (errno != 0) tell(trouble, ReadTrouble::unavailable);
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Only links and file systems without types cost a further call.
            struct stat info{};
            const bool known = fstatat(dirFd, name, &info, 0) == 0;
            // A link to a folder on a share that has dropped is no entry that is simply not there.
            if (!known && entryKindLossBreaksReading(errno)) tell(trouble, ReadTrouble::unavailable);
            isFolder = known && S_ISDIR(info.st_mode);
            isFile = known && S_ISREG(info.st_mode);
        }
        entries.push_back({name, isFolder, isFile});
    }
    closedir(dir);
    return true;
}

FILE* openFileCloseOnExec(const std::string& path, const char* mode, ReadTrouble* trouble)
{
    tell(trouble, ReadTrouble::none);
    if (mode == nullptr) {
        tell(trouble, ReadTrouble::unavailable);
        return nullptr;
    }
    std::string withCloseOnExec = std::string(mode) + "e";
    FILE* file = std::fopen(path.c_str(), withCloseOnExec.c_str());
    if (file == nullptr) tell(trouble, readTroubleFromErrno(errno));
    return file;
}
