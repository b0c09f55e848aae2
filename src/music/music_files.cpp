// The music code's shared path, file and ordering routines: joining and splitting paths on "/",
// reading whole files and byte ranges, the case-folded order, and the audio and disc-folder tests.
#include "music/music_files.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr std::array<std::string_view, 11> audioExtensions = {
    ".flac", ".mp3", ".m4a", ".wav", ".ogg", ".aac", ".wma", ".opus", ".aiff", ".ape", ".wv"};

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

std::string_view withoutTrailingSeparators(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

WholeFileRead notAllowedOrFailed(ReadTrouble trouble)
{
    return trouble == ReadTrouble::notAllowed ? WholeFileRead::notAllowed : WholeFileRead::failed;
}

} // namespace

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string lowerExtension(std::string_view name)
{
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return toLowerAscii(name.substr(dot));
}

std::string leafName(std::string_view path)
{
    path = withoutTrailingSeparators(path);
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string parentPath(std::string_view path)
{
    path = withoutTrailingSeparators(path);
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash));
}

WholeFileRead readWholeFileWithin(const std::string& path, std::string& bytes, uint64_t maxBytes)
{
    bytes.clear();
    // Refuse anything but a regular file before opening it: opening a pipe blocks.
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) return notAllowedOrFailed(readTroubleFromErrno(errno));
    if (!S_ISREG(before.st_mode)) return WholeFileRead::failed;
    ReadTrouble trouble = ReadTrouble::none;
    FILE* file = openFileCloseOnExec(path, "rb", &trouble);
    if (!file) return notAllowedOrFailed(trouble);
    WholeFileRead result = WholeFileRead::failed;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        if (static_cast<uint64_t>(info.st_size) > maxBytes) {
            result = WholeFileRead::tooLarge;
        } else {
            std::size_t size = static_cast<std::size_t>(info.st_size);
            bytes.resize(size);
            if (std::fread(bytes.data(), 1, size, file) == size) result = WholeFileRead::read;
        }
    }
    std::fclose(file);
    if (result != WholeFileRead::read) bytes.clear();
    return result;
}

bool readWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes)
{
    return readWholeFileWithin(path, bytes, maxBytes) == WholeFileRead::read;
}

bool fileHoldsBytes(const std::string& path, std::string_view bytes)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != bytes.size())
        return false;
    std::string stored;
    return readWholeFile(path, stored, bytes.size()) && stored == bytes;
}

bool readBytesAt(FILE* file, uint64_t offset, std::size_t count, std::string& bytes)
{
    if (!file || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    bytes.resize(count);
    return std::fread(bytes.data(), 1, count, file) == count;
}

bool openFileSize(FILE* file, uint64_t& size)
{
    struct stat info {};
    if (!file || fstat(fileno(file), &info) != 0 || info.st_size < 0) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

uint32_t readLe32(std::string_view bytes, std::size_t offset)
{
    auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

bool lessIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void sortIgnoringCase(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
}

bool isAudioFile(std::string_view name)
{
    if (isMacCompanionFile(name)) return false;
    std::string extension = lowerExtension(name);
    for (std::string_view known : audioExtensions)
        if (extension == known) return true;
    return false;
}

bool isDiscFolder(std::string_view name)
{
    // The pattern "^(cd|disc|disk)\s*\d" written out by hand: a prefix, blanks, a digit.
    const std::string lower = toLowerAscii(name);
    std::size_t at = 0;
    if (lower.rfind("disc", 0) == 0 || lower.rfind("disk", 0) == 0) at = 4;
    else if (lower.rfind("cd", 0) == 0) at = 2;
    else return false;
    while (at < lower.size() && isBlank(lower[at])) ++at;
    return at < lower.size() && lower[at] >= '0' && lower[at] <= '9';
}
