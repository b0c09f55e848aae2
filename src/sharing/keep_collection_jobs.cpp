// The collection keep and the take-off: copying a shared collection's photos and index from the PC
// (only what is new, changed or missing) and removing a kept collection again.
#include <map>
#include <utility>

#include "foundation/files.h"
#include "foundation/plain_http.h"
#include "foundation/text.h"
#include "music/music_files.h"
#include "platform/file_moves.h"
#include "sharing/keep_routines.h"
#include "sharing/keep_store.h"
#include "sharing/safe_paths.h"

namespace {

constexpr const char* keptListName = "_nuvra_kept.tsv";

// One photo the keep copies from the PC.
struct PhotoToFetch
{
    std::string path;      // relative to the collection, "/" between folders
    int64_t size = 0;      // bytes, as the PC listed them
    std::string signature; // size and stamp as listed, joined by "|"
};

// The kept list of an earlier keep as path -> signature; false when there is none to trust.
bool readKeptList(const std::string& file, std::map<std::string, std::string>& kept)
{
    FILE* input = openFileUtf8(file, "rb");
    if (input == nullptr) return false;
    std::string text;
    bool whole = std::fseek(input, 0, SEEK_END) == 0;
    const long size = whole ? std::ftell(input) : -1;
    whole = size >= 0 && size <= maxKeptListBytes && std::fseek(input, 0, SEEK_SET) == 0;
    if (whole) {
        text.resize(static_cast<std::size_t>(size));
        whole = text.empty() || std::fread(text.data(), 1, text.size(), input) == text.size();
    }
    std::fclose(input);
    if (!whole) return false;
    for (auto& [path, signature] : splitTabLines(text))
        kept[path] = std::move(signature);
    return true;
}

} // namespace

void KeepStore::keepCollectionJob(const std::string& baseUrl, const std::string& name)
{
    const std::string prefix = baseUrl + "/nuvra/c/" + name;
    const std::string folder = collectionFolder(name);
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobText = name;
        bytesTotal = 0;
    }
    bytesDone = 0;

    std::string listing;
    uint32_t status = 0;
    if (!plainHttpGet(prefix + "/list", listing, status)) {
        setResult("Couldn't reach the PC for " + name, false);
        return;
    }
    makeDirectories(folder);
    std::string index;
    if (plainHttpGet(prefix + "/_nuvra.csv", index, status))
        writeFileAtomically(folder + "/_nuvra.csv", index);

    std::map<std::string, std::string> kept;
    const bool keptListRead = readKeptList(folder + "/" + keptListName, kept);
    std::vector<std::pair<std::string, std::string>> keepList;
    std::vector<PhotoToFetch> fetchList;
    int64_t bytesToFetch = 0;
    for (auto& [sizeText, rest] : splitTabLines(listing)) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string::npos) continue;
        const std::string stampText = rest.substr(0, tab);
        std::string path = rest.substr(tab + 1);
        // The path goes back to the PC in a URL and into the kept list's lines.
        if (!isFetchableName(path)) continue;
        std::string signature = sizeText + "|" + stampText;
        const int64_t size = listedSize(sizeText);
        const auto known = kept.find(path);
        const bool unchanged = !keptListRead || (known != kept.end() && known->second == signature);
        if (unchanged && hasFileOfSize(folder + "/" + path, size)) {
            keepList.emplace_back(std::move(path), std::move(signature));
        } else {
            bytesToFetch = addSizes(bytesToFetch, size);
            fetchList.push_back({std::move(path), size, std::move(signature)});
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        bytesTotal = bytesToFetch;
    }
    // A sum that reached the cap means more than any volume holds.
    if (freeBytes() - bytesToFetch < keepReserveBytes) {
        setResult("Not enough room for " + name + " (" + formatGigabytes(bytesToFetch) + ")", false);
        return;
    }

    int64_t fetched = 0, failed = 0;
    for (const PhotoToFetch& photo : fetchList) {
        if (isStopping()) return;
        const std::string file = folder + "/" + photo.path;
        makeDirectories(parentPath(file));
        if (fetchIntoFile(prefix + "/file/" + photo.path, file, photo.size)) {
            ++fetched;
            keepList.emplace_back(photo.path, photo.signature);
            if (fetched % 50 == 1) ++changeCount;
        } else {
            ++failed;
        }
        bytesDone += photo.size;
    }
    writeFileAtomically(folder + "/" + keptListName, keptListText(keepList));
    ++changeCount;
    if (fetchList.empty())
        setResult(name + " is up to date on this headset", true);
    else
        setResult("Kept " + name + ": " + formatCount(fetched) + " new photos" +
                      (failed != 0 ? " (" + formatCount(failed) + " failed)" : std::string()),
                  true);
}

void KeepStore::takeOffJob(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobText = name;
        bytesTotal = 0;
    }
    bytesDone = 0;
    const bool removed = removeTree(collectionFolder(name));
    ++changeCount;
    setResult(removed ? "Took " + name + " off this headset"
                      : "Couldn't take all of " + name + " off this headset",
              true);
}
