// Folders, stamps, listings, the picture search and whole-file writes; paths are bytes.
// Listings decide by the directory record alone; only links cost a further call.
#include "foundation/files.h"

#include "foundation/text.h"
#include "platform/file_system.h"

namespace {

bool isHiddenName(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

// Counts a name left out of a listing for the caller that asked.
void countLeftOut(std::size_t* leftOut)
{
    if (leftOut != nullptr) ++*leftOut;
}

bool hasImageExtensionBytes(std::string_view path)
{
    if (isMacCompanionFile(path)) return false;
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view extension = path.substr(dot);
    // Longer than every entry cannot match; this also keeps a long tail from being copied.
    if (extension.size() > 5) return false;
    std::string folded = toLowerAscii(extension);
    for (std::string_view entry : imageExtensions) {
        if (folded == entry) return true;
    }
    return false;
}

enum class Listed
{
    files,
    subfolders
};

// The names of the entries a listing gives: regular files (hidden ones included), or visible
// subfolders; a name holding a control byte is left out and counted instead. The names are moved
// out of the entries.
std::vector<std::string> namesOf(std::vector<DirectoryEntry>& entries, Listed listed, std::size_t* leftOut)
{
    std::vector<std::string> names;
    for (DirectoryEntry& entry : entries) {
        const bool wanted =
            listed == Listed::files ? entry.isFile : entry.isFolder && !isHiddenName(entry.name);
        if (!wanted) continue;
        if (holdsControlByte(entry.name))
            countLeftOut(leftOut);
        else
            names.push_back(std::move(entry.name));
    }
    return names;
}

struct ImageSearch
{
    std::vector<std::string>& out;
    std::size_t* leftOut = nullptr;
    std::size_t foldersEntered = 0;
};

// Depth first, in the file system's order; a subfolder is searched before the next entry.
void collectImages(const std::string& folder, ImageSearch& search, int depth)
{
    if (depth > maxImageSearchDepth) return;
    std::vector<DirectoryEntry> entries;
    if (!readDirectory(folder, entries)) return;
    for (const DirectoryEntry& entry : entries) {
        if (isHiddenName(entry.name)) continue;
        if (holdsControlByte(entry.name)) {
            countLeftOut(search.leftOut);
            continue;
        }
        if (entry.isFolder) {
            // Links back to a parent multiply the tree at every level; past the budgets no
            // further folder is entered, so the search always ends in bounded time.
            if (search.out.size() >= imageSearchPictureBudget ||
                search.foldersEntered >= imageSearchFolderBudget) {
                continue;
            }
            ++search.foldersEntered;
            collectImages(folder + "/" + entry.name, search, depth + 1);
        } else if (entry.isFile && hasImageExtensionBytes(entry.name)) {
            search.out.push_back(folder + "/" + entry.name);
        }
    }
}

} // namespace

void makeDirectories(const std::string& path)
{
    // A relative path is refused like any other failure: it would make folders wherever the
    // process happens to be working.
    if (path.empty() || path[0] != '/') return;
    makeDirectoryTree(path);
}

bool fileStat(const std::string& path, uint64_t& size, int64_t& lastWrite, ReadTrouble* trouble)
{
    return statPath(path, size, lastWrite, trouble);
}

bool holdsControlByte(std::string_view name)
{
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

std::vector<std::string> listFiles(const std::string& folder, std::size_t* leftOut)
{
    std::vector<DirectoryEntry> entries;
    readDirectory(folder, entries);
    return namesOf(entries, Listed::files, leftOut);
}

std::vector<std::string> listSubfolders(const std::string& folder, std::size_t* leftOut)
{
    std::vector<DirectoryEntry> entries;
    readDirectory(folder, entries);
    return namesOf(entries, Listed::subfolders, leftOut);
}

bool listFolder(const std::string& folder, FolderListing& listing, std::size_t* leftOut)
{
    listing = FolderListing{};
    std::vector<DirectoryEntry> entries;
    // A folder that cannot be opened, or whose reading broke off, lists nothing.
    if (!readDirectory(folder, entries, &listing.trouble) || listing.trouble != ReadTrouble::none) return false;
    listing.files = namesOf(entries, Listed::files, leftOut);
    listing.subfolders = namesOf(entries, Listed::subfolders, leftOut);
    return true;
}

std::vector<std::string> listImagesRecursive(const std::string& folder, std::size_t* leftOut)
{
    std::vector<std::string> result;
    ImageSearch search{result, leftOut};
    collectImages(folder, search, 0);
    return result;
}

bool isMacCompanionFile(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return path.substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with("._");
}

bool hasImageExtension(std::u16string_view path)
{
    return hasImageExtensionBytes(toUtf8(path));
}

bool isImageFile(std::string_view path)
{
    return hasImageExtensionBytes(path);
}

FILE* openFileUtf8(const std::string& path, const char* mode, ReadTrouble* trouble)
{
    return openFileCloseOnExec(path, mode, trouble);
}

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    FILE* file = openFileUtf8(path, "wb");
    if (file == nullptr) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    bool closed = std::fclose(file) == 0;
    return written && closed;
}
