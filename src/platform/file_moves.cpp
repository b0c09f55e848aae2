// No-replace and replacing moves, temporaries beside their targets, atomic writes, and the removal of
// a killed writer's leftovers. Temporary names are unique per call and name their writer's process.
#include "platform/file_moves.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/ascii_bytes.h"
#include "platform/file_system.h"
#include "platform/process_exists.h"

namespace {

// Attempts at a fresh temporary name before giving up (each clash means another writer got there).
constexpr int maxTempNameAttempts = 64;
// What every temporary name holds between the target's name and the writer's process id.
constexpr std::string_view tempMarker = ".tmp-";
// The random part of a temporary name: 8 hex digits.
constexpr std::size_t tempRandomDigits = 8;
constexpr uint64_t tempRandomMask = (uint64_t{1} << (4 * tempRandomDigits)) - 1;
// More digits than any process id has: a longer run is no id.
constexpr std::size_t maxPidDigits = 10;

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
        // The process id lets a later run tell a killed writer's leftovers from a live one's file.
        // Spelled with the constants isTemporaryFileName reads back, so the two cannot drift apart.
        std::snprintf(suffix, sizeof suffix, "%.*s%ld-%lu-%0*llx", static_cast<int>(tempMarker.size()),
                      tempMarker.data(), static_cast<long>(getpid()), counter.fetch_add(1),
                      static_cast<int>(tempRandomDigits), static_cast<unsigned long long>(random() & tempRandomMask));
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

namespace {

bool isLowerHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f');
}

// Cuts the decimal digits at the end of text off and returns them (empty when there are none).
std::string_view cutTrailingDigits(std::string_view& text)
{
    std::size_t start = text.size();
    while (start > 0 && isAsciiDigit(text[start - 1]))
        --start;
    std::string_view digits = text.substr(start);
    text.remove_suffix(digits.size());
    return digits;
}

// Cuts tail off the end of text when text ends with it.
bool cutSuffix(std::string_view& text, std::string_view tail)
{
    if (!text.ends_with(tail)) return false;
    text.remove_suffix(tail.size());
    return true;
}

} // namespace

bool isTemporaryFileName(std::string_view name, long& pid)
{
    // Read from the end, since the target's own name may hold anything, ".tmp-" included.
    std::string_view rest = name;
    if (rest.size() < tempRandomDigits) return false;
    for (std::size_t i = rest.size() - tempRandomDigits; i < rest.size(); ++i)
        if (!isLowerHexDigit(rest[i])) return false;
    rest.remove_suffix(tempRandomDigits);
    if (!cutSuffix(rest, "-") || cutTrailingDigits(rest).empty() || !cutSuffix(rest, "-")) return false;
    const std::string_view id = cutTrailingDigits(rest);
    if (id.empty() || id.size() > maxPidDigits || !cutSuffix(rest, tempMarker)) return false;
    // What is left is "." and the target's name, which is never empty.
    if (rest.size() < 2 || rest.front() != '.') return false;
    long value = 0;
    for (char c : id)
        value = value * 10 + (c - '0');
    pid = value;
    return true;
}

int removeDeadTemporaries(const std::string& folder)
{
    std::vector<DirectoryEntry> entries;
    if (folder.empty() || !readDirectory(folder, entries)) return 0;
    int removed = 0;
    for (const DirectoryEntry& entry : entries) {
        long pid = 0;
        if (!entry.isFile || !isTemporaryFileName(entry.name, pid) || processExists(pid)) continue;
        const std::string path = folder + "/" + entry.name;
        // Only a plain file is a writer's temporary; a link of that name is someone else's.
        struct stat info
        {
        };
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}
