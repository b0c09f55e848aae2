// Which photo each instance shows: the seeded shuffle, the sorted orders with their cached list and
// group counts, the plain sequence and the echo order, and the sort keys of one photo.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/text.h"
#include "layouts/item_hash.h"
#include "layouts/mulberry32.h"

namespace {

// The echo order repeats at most this many items through the whole shape.
constexpr int32_t echoItems = 6;

bool isSortedOrder(const std::string& order)
{
    return order == "bands" || order == "name" || order == "date" || order == "folder";
}

// Instance b + j of every block of w shows Q[j], where Q is reshuffled for each block and never
// starts with the photo that ended the block before, so no photo shows twice in a row at a seam.
std::vector<int32_t> shuffledSequence(const std::vector<int32_t>& items, int32_t n, int32_t seed)
{
    std::vector<int32_t> sequence(static_cast<size_t>(n));
    std::vector<int32_t> work = items;
    const int32_t w = static_cast<int32_t>(work.size());
    // Unsigned arithmetic, so any stored seed wraps instead of overflowing.
    Mulberry32 generator{static_cast<uint32_t>(seed) * 131u + 17u};
    int32_t previous = -1;
    for (int32_t block = 0; block < n; block += w) {
        for (int32_t j = w - 1; j >= 1; --j) {
            const int32_t k = pickIndex(generator.nextFloat(), j + 1);
            std::swap(work[static_cast<size_t>(j)], work[static_cast<size_t>(k)]);
        }
        if (w > 1 && work.front() == previous) std::swap(work.front(), work.back());
        for (int32_t j = 0; j < w && block + j < n; ++j)
            sequence[static_cast<size_t>(block + j)] = work[static_cast<size_t>(j)];
        previous = work.back();
    }
    return sequence;
}

// The text before the last '/' or '\\'; empty when there is neither.
std::string_view folderPart(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

// Scene.sortedItems becomes items sorted by the sorted order named by the order setting; the sorts
// are stable, so equal keys keep their order in items.
void sortItems(Scene& scene, const std::vector<int32_t>& items)
{
    const std::vector<Photo>& photos = scene.photos;
    std::vector<int32_t>& sortedItems = scene.sortedItems;
    sortedItems = items;
    const std::string& order = scene.settings.order;
    if (order == "bands") {
        auto colourKeyOf = [&photos](int32_t photo) {
            if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return 0.0f;
            const float key = photos[static_cast<size_t>(photo)].colourKey;
            // A key that is not a number would break the sort's ordering.
            return std::isnan(key) ? 0.0f : key;
        };
        std::stable_sort(sortedItems.begin(), sortedItems.end(),
                         [&](int32_t a, int32_t b) { return colourKeyOf(a) < colourKeyOf(b); });
        return;
    }
    std::vector<std::pair<std::string, int32_t>> records;
    records.reserve(items.size());
    for (int32_t photo : items) {
        if (order == "name")
            records.emplace_back(scene.nameKey(photo), photo);
        else if (order == "date")
            records.emplace_back(scene.dateKey(photo), photo);
        else
            // The line feed sorts below every printable byte, so one folder's items stay together.
            records.emplace_back(scene.folderKey(photo) + "\n" + scene.nameKey(photo), photo);
    }
    // std::string compares its bytes as unsigned, a proper prefix first.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < records.size(); ++i)
        sortedItems[i] = records[i].second;
}

// How many of items have each non-empty value of the group column.
void countGroups(Scene& scene, const std::vector<int32_t>& items)
{
    scene.groupCounts.clear();
    const std::string& group = scene.settings.group;
    if (group.empty()) return;
    for (int32_t photo : items) {
        if (photo < 0 || static_cast<size_t>(photo) >= scene.photos.size()) continue;
        std::string value = scene.tags.value(scene.photos[static_cast<size_t>(photo)], group);
        if (!value.empty()) ++scene.groupCounts[value];
    }
}

} // namespace

std::string Scene::nameKey(int32_t photo) const
{
    if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return {};
    const Photo& item = photos[static_cast<size_t>(photo)];
    // The index's title names an item better than its file name does.
    const std::string title = tags.value(item, "title");
    return toLowerAscii(title.empty() ? item.caption : title);
}

std::string Scene::dateKey(int32_t photo) const
{
    if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return "~";
    std::string taken = tags.value(photos[static_cast<size_t>(photo)], "taken");
    // "~" sorts after the digits every date starts with, so undated items come last, by name.
    if (!taken.empty()) return taken;
    std::string key = "~";
    key += nameKey(photo);
    return key;
}

std::string Scene::folderKey(int32_t photo) const
{
    if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return {};
    const Photo& item = photos[static_cast<size_t>(photo)];
    if (!settings.group.empty()) return toLowerAscii(tags.value(item, settings.group));
    return toLowerAscii(folderPart(item.path));
}

void Scene::arrange(int32_t n)
{
    // The instance block never grows, so a larger request fills what there is.
    n = std::clamp(n, 0, static_cast<int32_t>(insts.size()));

    std::vector<int32_t> items = filtered;
    if (items.empty()) {
        const int32_t all = std::max(photoCount, 1);
        items.resize(static_cast<size_t>(all));
        for (int32_t i = 0; i < all; ++i)
            items[static_cast<size_t>(i)] = i;
    }
    const int32_t w = static_cast<int32_t>(items.size());
    const std::string& order = settings.order;
    const bool sorted = isSortedOrder(order);

    if (sorted) {
        const std::string key = order + "|" + settings.group + "|" + settings.filter;
        if (sortedItems.size() != items.size() || sortedKey != key) {
            sortedKey = key;
            sortItems(*this, items);
            countGroups(*this, items);
        }
    }

    std::vector<int32_t> sequence;
    if (order == "random") sequence = shuffledSequence(items, n, settings.seed);

    const int32_t echoCount = std::min(w, echoItems);
    const uint32_t echoSalt = static_cast<uint32_t>(settings.seed) + 100u;
    for (int32_t i = 0; i < n; ++i) {
        int32_t photo = 0;
        if (order == "random") {
            photo = sequence[static_cast<size_t>(i)];
        } else if (sorted) {
            const double position = static_cast<double>(i) / static_cast<double>(n) * w;
            const int32_t slot = std::min(static_cast<int32_t>(std::floor(position)), w - 1);
            photo = sortedItems[static_cast<size_t>(slot)];
        } else if (order == "echo") {
            const float draw = itemHash(static_cast<uint32_t>(i), echoSalt);
            photo = items[static_cast<size_t>(pickIndex(draw, echoCount))];
        } else {
            photo = items[static_cast<size_t>(i % w)];
        }
        Inst& record = insts[static_cast<size_t>(i)];
        record.tile.x = static_cast<float>(photo);
        const bool inside = photo >= 0 && static_cast<size_t>(photo) < photos.size();
        const float aspect = inside ? photos[static_cast<size_t>(photo)].aspect : 0.0f;
        record.tile.y = aspect > 0.0f ? aspect : 1.0f;
    }
}
