// Links and copies for dropped items, on POSIX calls. A copy is written under a temporary name and
// moved onto its target only when whole, and never over a file that is already there; it keeps the
// source's last-write time and read permissions.
#include "platform/folder_links.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/file_moves.h"

bool pathExists(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool samePlace(const std::string& a, const std::string& b)
{
    struct stat first
    {
    }, second{};
    if (a.empty() || b.empty() || stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool makeFolderLink(const std::string& target, const std::string& link)
{
    return !target.empty() && !link.empty() && symlink(target.c_str(), link.c_str()) == 0;
}

namespace {

// The temporary file is made private to its writer; the finished copy may be read by whoever may
// read the source.
mode_t copiedMode(mode_t sourceMode)
{
    return (sourceMode & (S_IRUSR | S_IRGRP | S_IROTH)) | S_IWUSR;
}

// Copies a regular file into a new temporary file beside target; tempPath names it. The source is
// opened without waiting, so a named pipe or a device is refused at once instead of hanging.
bool copyIntoTemporary(const std::string& source, const std::string& target, std::string& tempPath)
{
    const int input = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input < 0) return false;
    struct stat info
    {
    };
    if (fstat(input, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(input);
        return false;
    }
    fcntl(input, F_SETFL, fcntl(input, F_GETFL) & ~O_NONBLOCK);
    FILE* output = createTempFileBeside(target, tempPath);
    if (!output) {
        close(input);
        return false;
    }
    std::array<char, 65536> buffer{};
    bool ok = true;
    for (;;) {
        const ssize_t got = read(input, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(got), output) != static_cast<size_t>(got)) {
            ok = false;
            break;
        }
    }
    close(input);
    if (std::fflush(output) != 0) ok = false;
    // The copy is the same picture: it keeps the source's last-write time (file managers and the
    // share listing sort and stamp by it) and who may read it, and its owner may change it. Set
    // after the last write, which would stamp it with now. A volume that keeps no permissions
    // (a FAT drive) refuses the mode; the copy is no worse for it.
    const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    fchmod(fileno(output), copiedMode(info.st_mode));
    futimens(fileno(output), times);
    if (fsync(fileno(output)) != 0) ok = false;
    if (std::fclose(output) != 0) ok = false;
    if (!ok) {
        unlink(tempPath.c_str());
        tempPath.clear();
    }
    return ok;
}

} // namespace

bool copyFileNoReplace(const std::string& source, const std::string& target)
{
    return !copyFileUnderFreeName(source, {target}).empty();
}

std::string copyFileUnderFreeName(const std::string& source, const std::vector<std::string>& targets)
{
    std::size_t first = 0;
    while (first < targets.size() && pathExists(targets[first])) ++first;
    if (first == targets.size()) return {};
    std::string tempPath;
    if (!copyIntoTemporary(source, targets[first], tempPath)) return {};
    for (std::size_t i = first; i < targets.size(); ++i) {
        if (moveNoReplace(tempPath, targets[i])) return targets[i];
        // A name taken since it was checked is no failure: the next one is tried.
        if (errno != EEXIST) break;
    }
    unlink(tempPath.c_str());
    return {};
}
