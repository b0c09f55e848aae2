// No-replace and replacing moves, temporary files beside their targets, and atomic whole-file writes.
// Temporary names are unique per process, call and attempt, so concurrent writers never share one.
#include "platform/file_moves.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>

namespace {

// Attempts at a fresh temporary name before giving up (each clash means another writer got there).
constexpr int maxTempNameAttempts = 64;

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int openUniqueTemp(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned long> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < maxTempNameAttempts; ++attempt) {
        // A hidden name keeps the half-written file out of every listing of visible files.
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%lu-%08lx", static_cast<long>(getpid()),
                      counter.fetch_add(1), static_cast<unsigned long>(random() & 0xFFFFFFFFu));
        tempPath = folderOf(target) + "." + nameOf(target) + suffix;
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    tempPath.clear();
    return -1;
}

} // namespace

bool moveNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the atomic flag: a hard link also refuses an existing target.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

FILE* createTempFileBeside(const std::string& target, std::string& tempPath)
{
    int fd = openUniqueTemp(target, tempPath);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(tempPath.c_str());
        tempPath.clear();
    }
    return file;
}

namespace {

bool writeThroughTemp(const std::string& path, std::string_view bytes, bool replace)
{
    std::string tempPath;
    FILE* file = createTempFileBeside(path, tempPath);
    if (file == nullptr) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    // On disk before the rename, so a crash leaves the old file or the whole new one.
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = replace ? replaceFile(tempPath, path) : moveNoReplace(tempPath, path);
    if (!ok) unlink(tempPath.c_str());
    return ok;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    return writeThroughTemp(path, bytes, true);
}

bool writeNewFileAtomically(const std::string& path, std::string_view bytes)
{
    return writeThroughTemp(path, bytes, false);
}
