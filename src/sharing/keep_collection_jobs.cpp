// The collection keep and the take-off: copying a shared collection's photos and index from the PC
// (only what is new, changed or missing) and removing a kept collection again.
#include <algorithm>
#include <cstdio>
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

// One line of a photo listing, read in place: the views point into the listing.
struct ListedPhoto
{
    std::string_view sizeText;  // bytes, decimal, as the PC wrote them
    std::string_view stampText; // last-write time, as the PC wrote it
    std::string_view path;      // relative to the collection, "/" between folders
};

// The photo line that begins at position at of the listing; false when the line holds fewer than
// two TABs. next is where the following line begins.
bool photoLineAt(std::string_view listing, std::size_t at, std::size_t& next, ListedPhoto& photo)
{
    std::string_view rest;
    if (!tabLineAt(listing, at, next, photo.sizeText, rest)) return false;
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return false;
    photo.stampText = rest.substr(0, tab);
    photo.path = rest.substr(tab + 1);
    return true;
}

std::string signatureOf(const ListedPhoto& photo)
{
    std::string signature(photo.sizeText);
    signature += '|';
    signature += photo.stampText;
    return signature;
}

// The kept list of an earlier keep, read in place: its text and the starts of its lines, sorted by
// path with the lines of one path in file order, so the last of them is the one that holds.
struct KeptList
{
    std::string text;
    std::vector<std::size_t> lines;

    std::string_view pathAt(std::size_t at) const
    {
        std::size_t next = 0;
        std::string_view path, signature;
        tabLineAt(text, at, next, path, signature);
        return path;
    }

    // The signature the list keeps for the path; false when it names the path nowhere.
    bool find(std::string_view path, std::string_view& signature) const
    {
        const auto after =
            std::upper_bound(lines.begin(), lines.end(), path,
                             [&](std::string_view wanted, std::size_t at) { return wanted < pathAt(at); });
        if (after == lines.begin()) return false;
        std::size_t next = 0;
        std::string_view found;
        tabLineAt(text, *(after - 1), next, found, signature);
        return found == path;
    }
};

// The kept list of an earlier keep; false when there is none to trust.
bool readKeptList(const std::string& file, KeptList& kept)
{
    FILE* input = openFileUtf8(file, "rb");
    if (input == nullptr) return false;
    std::string& text = kept.text;
    bool whole = std::fseek(input, 0, SEEK_END) == 0;
    const long size = whole ? std::ftell(input) : -1;
    whole = size >= 0 && size <= maxKeptListBytes && std::fseek(input, 0, SEEK_SET) == 0;
    if (whole) {
        text.resize(static_cast<std::size_t>(size));
        whole = text.empty() || std::fread(text.data(), 1, text.size(), input) == text.size();
    }
    std::fclose(input);
    if (!whole) return false;
    forEachTabLine(text,
                   [&](std::string_view, std::string_view, std::size_t at) { kept.lines.push_back(at); });
    std::stable_sort(kept.lines.begin(), kept.lines.end(),
                     [&](std::size_t a, std::size_t b) { return kept.pathAt(a) < kept.pathAt(b); });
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

    KeptList kept;
    const bool keptListRead = readKeptList(folder + "/" + keptListName, kept);
    // Lines of the listing by where they start: what is kept and what is fetched costs a position
    // per photo, however many lines a PC sends.
    std::vector<std::size_t> keepLines, fetchLines;
    int64_t bytesToFetch = 0;
    ListedPhoto photo;
    for (std::size_t at = 0, next = 0; at < listing.size(); at = next) {
        if (!photoLineAt(listing, at, next, photo)) continue;
        // The path goes back to the PC in a URL and into the kept list's lines.
        if (!isFetchableName(photo.path)) continue;
        const int64_t size = listedSize(photo.sizeText);
        std::string_view keptSignature;
        const bool unchanged =
            !keptListRead || (kept.find(photo.path, keptSignature) && keptSignature == signatureOf(photo));
        if (unchanged && hasFileOfSize(folder + "/" + std::string(photo.path), size)) {
            keepLines.push_back(at);
        } else {
            bytesToFetch = addSizes(bytesToFetch, size);
            fetchLines.push_back(at);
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
    for (const std::size_t at : fetchLines) {
        if (isStopping()) return;
        std::size_t next = 0;
        photoLineAt(listing, at, next, photo);
        const std::string path(photo.path);
        const std::string file = folder + "/" + path;
        const int64_t size = listedSize(photo.sizeText);
        makeDirectories(parentPath(file));
        if (fetchIntoFile(prefix + "/file/" + path, file, size)) {
            ++fetched;
            keepLines.push_back(at);
            if (fetched % 50 == 1) ++changeCount;
        } else {
            ++failed;
        }
        bytesDone += size;
    }
    std::string keptText;
    for (const std::size_t at : keepLines) {
        std::size_t next = 0;
        photoLineAt(listing, at, next, photo);
        appendKeptLine(keptText, photo.path, signatureOf(photo));
    }
    writeFileAtomically(folder + "/" + keptListName, keptText);
    ++changeCount;
    if (fetchLines.empty())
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
