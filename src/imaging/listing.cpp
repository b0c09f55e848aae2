// The listing job: reads a folder tree or a shared collection's list, orders and caps it, finds
// the pictures that already have a cell, and commits the load's counters and jobs in one step.
#include "imaging/listing.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/files.h"
#include "foundation/https_client.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"
#include "foundation/url.h"
#include "imaging/photo_loader.h"
#include "imaging/thumb_cells.h"

namespace {

// "/file/" between a shared collection's URL and a picture's relative path.
constexpr std::string_view sharedFileRoute = "/file/";

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        if (!isUtf8Continuation(static_cast<char>(next))) return 0;
        code = code << 6 | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// One picture of the sorted list with what its cell needs.
struct ListedPicture
{
    std::string entry;        // full path or URL
    std::string relativeName; // empty: no cell
    uint64_t keyNumber = 0;
    int64_t stamp = 0;
};

// The decimal digits at the start of text, as far as they go; 0 without digits, and cap for a
// number above it. strtoull would also take blanks or a sign.
uint64_t leadingDigits(std::string_view text, uint64_t cap)
{
    std::size_t end = 0;
    return readCappedDigits(text, end, cap);
}

// The signed decimal number at the start of a field, as far as digits go; 0 without digits, and
// the nearest 64-bit value for one too long.
int64_t leadingStamp(std::string_view field)
{
    const bool negative = !field.empty() && field[0] == '-';
    if (negative) field.remove_prefix(1);
    const auto value = static_cast<int64_t>(leadingDigits(field, uint64_t(INT64_MAX)));
    return negative ? -value : value;
}

// The pictures of a shared collection in listing order, at most maxListed of them; listed is how
// many the listing names. The listing is ordered as views into the body, so a long listing costs a
// view per picture, and only the pictures kept are copied out of it.
std::vector<ListedPicture> readShared(const std::string& source, std::size_t& listed)
{
    std::string body;
    uint32_t status = 0;
    if (!httpGet(source + "/list", body, status)) {
        logLine("Shared collection %s: couldn't list it (%d)", source.c_str(), static_cast<int>(status));
    }
    const std::string_view text = body;
    std::vector<std::string_view> paths;
    SharedListingLine parsed;
    forEachLine(text, [&](std::string_view line) {
        if (readSharedListingLine(line, parsed) && isListableName(parsed.relativePath))
            paths.push_back(parsed.relativePath);
    });
    std::sort(paths.begin(), paths.end(), listedBefore);
    listed = paths.size();
    paths.resize(std::min<std::size_t>(paths.size(), maxListed));
    std::vector<ListedPicture> pictures;
    pictures.reserve(paths.size());
    for (const std::string_view kept : paths) {
        // The path ends its line and follows a TAB: the line begins after the LF before that TAB.
        const auto pathStart = static_cast<std::size_t>(kept.data() - text.data());
        const std::size_t pathEnd = pathStart + kept.size();
        const std::size_t lineFeed = text.rfind('\n', pathStart - 1);
        const std::size_t lineStart = lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
        readSharedListingLine(text.substr(lineStart, pathEnd - lineStart), parsed);
        std::string entry = source;
        entry += sharedFileRoute;
        entry += kept;
        pictures.push_back({std::move(entry), std::string(kept), parsed.size, parsed.stamp});
    }
    return pictures;
}

std::vector<ListedPicture> readFolder(const std::string& folder)
{
    makeDirectories(folder);
    // A name that is not valid UTF-8 is still a picture: its path is bytes, and only its caption is
    // cleaned where it is drawn. Names holding control bytes would break the line-based files.
    std::size_t leftOut = 0;
    std::vector<std::string> paths = listImagesRecursive(folder, &leftOut);
    if (leftOut > 0)
        logLine("Photo folder %s: left out %zu names holding control characters", folder.c_str(), leftOut);
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return listedBefore(a, b); });
    std::vector<ListedPicture> pictures;
    pictures.reserve(paths.size());
    for (std::string& path : paths)
        pictures.push_back({std::move(path), {}, 0});
    return pictures;
}

} // namespace

bool readSharedListingLine(std::string_view line, SharedListingLine& parsed)
{
    const std::size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos || firstTab + 1 == line.size()) return false;
    const std::size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return false;
    // Like strtoull, a size too large for 64 bits stands as the largest one.
    parsed.size = leadingDigits(line.substr(0, firstTab), UINT64_MAX);
    parsed.stamp = leadingStamp(line.substr(firstTab + 1, secondTab - firstTab - 1));
    parsed.relativePath = line.substr(secondTab + 1);
    return true;
}

bool listedBefore(std::string_view a, std::string_view b)
{
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Equal once folded (so equally long): the raw bytes decide, upper case first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool isListableName(std::string_view name)
{
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
        std::size_t length = utf8SequenceLength(name, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string withoutTrailingSeparators(std::string source)
{
    while (source.size() > 1 && source.back() == '/')
        source.pop_back();
    return source;
}

void PhotoLoader::runListingJob(const ListingJob& job)
{
    PhotoLoader* loader = job.loader;
    bool shared = isHttpUrl(job.source);
    std::string source = shared ? job.source : withoutTrailingSeparators(job.source);
    std::size_t listed = 0;
    std::vector<ListedPicture> pictures = shared ? readShared(source, listed) : readFolder(source);
    if (!shared) listed = pictures.size();

    int32_t left = 0;
    if (listed > static_cast<std::size_t>(maxListed)) {
        left = static_cast<int32_t>(std::min<std::size_t>(listed - maxListed, INT32_MAX));
        pictures.resize(std::min<std::size_t>(pictures.size(), maxListed));
    }
    // A load replaced while listing skips the cell look-ups; the commit below tests again.
    if (job.generation != loader->generation.load()) return;

    std::vector<std::function<void()>> cachedJobs;
    std::vector<std::function<void()>> otherJobs;
    if (!pictures.empty()) {
        std::string folder = cellsFolder();
        makeDirectories(folder);
        std::string collectionKey = collectionCacheKey(source);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            ListedPicture& picture = pictures[i];
            if (!shared) {
                uint64_t size = 0;
                int64_t lastWrite = 0;
                if (fileStat(picture.entry, size, lastWrite)) {
                    picture.relativeName =
                        picture.entry.substr(std::min(picture.entry.size(), source.size() + 1));
                    picture.keyNumber = size;
                    picture.stamp = lastWrite;
                }
            }
            std::string cellPath =
                thumbCellPath(folder, collectionKey, picture.relativeName, picture.keyNumber, picture.stamp);
            uint64_t cellSize = 0;
            int64_t cellTime = 0;
            bool cached =
                !cellPath.empty() && fileStat(cellPath, cellSize, cellTime) && cellSize == cellFileSize;
            ThumbnailJob thumbnail{loader,
                                   job.generation,
                                   static_cast<int32_t>(i),
                                   std::move(picture.entry),
                                   std::move(cellPath),
                                   cached};
            (cached ? cachedJobs : otherJobs).push_back([thumbnail] { runThumbnailJob(thumbnail); });
        }
    } else {
        for (int32_t i = 0; i < sampleCount; ++i) {
            SampleJob sample{loader, job.generation, i};
            otherJobs.push_back([sample] { runSampleJob(sample); });
        }
    }

    // The counters, flags and jobs are committed under jobsMutex after a last generation test:
    // startLoad raises the generation before it takes that mutex and resets the counters after,
    // so a listing replaced at any point either commits nothing or is wiped whole by the reset.
    int32_t count = static_cast<int32_t>(pictures.size());
    {
        std::lock_guard<std::mutex> lock(loader->jobsMutex);
        if (job.generation != loader->generation.load() || loader->stopping.load()) return;
        loader->overLimit.exchange(left);
        loader->showingSamples.exchange(count == 0);
        loader->total.exchange(count == 0 ? sampleCount : count);
        for (auto& queued : cachedJobs)
            loader->jobs.push_back(std::move(queued));
        for (auto& queued : otherJobs)
            loader->jobs.push_back(std::move(queued));
        loader->listed.exchange(true);
    }
    loader->jobsCondition.notify_all();
    if (count > 0) {
        logLine("Photo folder %s: %d images, %d cached", job.source.c_str(), count,
                static_cast<int>(cachedJobs.size()));
    } else {
        logLine("Photo folder %s: no images", job.source.c_str());
    }
}
