// The order of collection names, the names that may be offered, and the recent list's text form.
// Pure functions over strings; the Scene's collection operations build on them.
#include "scene/collection_list.h"

#include <algorithm>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "imaging/listing.h"
#include "scene/tag_table.h"

namespace {

unsigned char foldAscii(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 'A' && value <= 'Z' ? static_cast<unsigned char>(value + ('a' - 'A')) : value;
}

} // namespace

bool lessAsciiNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldAscii(a[i]);
        const unsigned char y = foldAscii(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool isPcCollectionName(std::string_view name)
{
    return name.substr(0, pcPrefix.size()) == pcPrefix;
}

bool isOfferableCollectionName(std::string_view name)
{
    if (name.empty() || !isValidUtf8(name)) return false;
    return std::none_of(name.begin(), name.end(), [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value < 0x20 || value == 0x7F;
    });
}

bool isIndexFolderName(const std::string& photoFolder, const std::string& name)
{
    return withoutTrailingSeparators(photoFolder) + "/" + name == indexDir();
}

bool dropMissingCollections(std::vector<std::string>& recent, const std::vector<std::string>& collections)
{
    const std::size_t before = recent.size();
    std::erase_if(recent, [&collections](const std::string& name) {
        return !name.empty() && !isPcCollectionName(name) &&
               std::find(collections.begin(), collections.end(), name) == collections.end();
    });
    return recent.size() != before;
}

std::vector<std::string> parseRecentText(std::string_view text)
{
    std::vector<std::string> recent;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        std::string name = piece == "*" ? std::string() : std::string(piece);
        if (std::find(recent.begin(), recent.end(), name) == recent.end()) recent.push_back(std::move(name));
    }
    return recent;
}

std::string recentText(const std::vector<std::string>& recent)
{
    std::string text;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        if (i > 0) text += '|';
        text += recent[i].empty() ? std::string("*") : recent[i];
    }
    return text;
}

int32_t albumsToListenTo(const TagTable& tags)
{
    if (tags.rows.empty()) return 0;
    int32_t count = 0;
    for (const std::string& value : tags.distinctValues("audio"))
        if (!value.empty()) ++count;
    return count;
}

std::string listenNoticeFor(const TagTable& tags, bool device, bool musicMarker)
{
    if (!device || albumsToListenTo(tags) > 0 || !(tags.found || musicMarker)) return {};
    if (tags.rows.empty()) return "Nothing to listen to yet:\nits _nuvra.csv lists no albums";
    if (std::find(tags.columns.begin(), tags.columns.end(), "audio") == tags.columns.end())
        return "Nothing to listen to:\nits _nuvra.csv has no audio column";
    return "Nothing to listen to:\nno album's audio folder is listed";
}

std::string pcCollectionName(std::string_view name)
{
    return isPcCollectionName(name) ? std::string(name.substr(pcPrefix.size())) : std::string();
}
