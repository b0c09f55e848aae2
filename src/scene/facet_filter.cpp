// The panel's filter facets: per groupable column the values with the number of pictures each would
// show under the other columns' filters, chosen values kept visible, cached by their inputs.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "scene/facet_order.h"
#include "scene/scene.h"

namespace {

// The first values of a column always shown; chosen values after them are shown too.
constexpr size_t leadingValues = 8;
// While a collection loads, the facets are worked out again at most this often.
constexpr double loadingInterval = 1.0;

// facetLess, with values that differ only in letter case put in byte order, so chips keep their
// places from one computation to the next.
bool stableFacetLess(const FacetValue& a, const FacetValue& b)
{
    if (facetLess(a, b)) return true;
    if (facetLess(b, a)) return false;
    return a.value < b.value;
}

} // namespace

const std::vector<FacetColumn>& Scene::filterFacets()
{
    const size_t n = std::min(photos.size(), static_cast<size_t>(std::max(0, photoCount)));
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        k += !photos[i].path.empty();
    std::string key = tags.path + "|" + std::to_string(loaderGeneration) + "|" + std::to_string(n) + "|" +
                      std::to_string(k) + "|" + settings.filter;
    if (key == facetCacheKey) return facetCache;
    if (!loadReported && facetCacheTime >= 0 && now - facetCacheTime < loadingInterval) return facetCache;
    facetCacheKey = std::move(key);
    facetCacheTime = now;
    facetCache.clear();
    if (tags.rows.empty() || n == 0) return facetCache;

    const std::vector<std::string>& columns = tags.groupable;
    const size_t columnCount = columns.size();
    // The chosen values of each column; null for a column without a filter.
    std::vector<const std::vector<std::string>*> chosen(columnCount, nullptr);
    for (size_t c = 0; c < columnCount; ++c) {
        auto entry = tagFilter.find(columns[c]);
        if (entry != tagFilter.end() && !entry->second.empty()) chosen[c] = &entry->second;
    }

    std::vector<std::unordered_map<std::string, int32_t>> counts(columnCount);
    std::vector<std::string> values(columnCount);
    for (size_t i = 0; i < n; ++i) {
        int32_t failures = 0;
        size_t failing = 0;
        for (size_t c = 0; c < columnCount; ++c) {
            values[c] = tags.value(photos[i], columns[c]);
            if (!chosen[c]) continue;
            const std::vector<std::string>& wanted = *chosen[c];
            if (values[c].empty() || std::find(wanted.begin(), wanted.end(), values[c]) == wanted.end()) {
                ++failures;
                failing = c;
            }
        }
        if (failures == 0) {
            for (size_t c = 0; c < columnCount; ++c)
                if (!values[c].empty()) ++counts[c][values[c]];
        } else if (failures == 1 && !values[failing].empty()) {
            ++counts[failing][values[failing]];
        }
    }

    for (size_t c = 0; c < columnCount; ++c) {
        std::vector<FacetValue> rows;
        rows.reserve(counts[c].size());
        auto isChosen = [&](const std::string& value) {
            return chosen[c] && std::find(chosen[c]->begin(), chosen[c]->end(), value) != chosen[c]->end();
        };
        for (const auto& [value, count] : counts[c])
            rows.push_back(FacetValue{value, count, isChosen(value)});
        if (chosen[c])
            for (const std::string& value : *chosen[c])
                if (counts[c].find(value) == counts[c].end()) rows.push_back(FacetValue{value, 0, true});
        std::sort(rows.begin(), rows.end(), stableFacetLess);
        std::vector<FacetValue> kept;
        for (size_t i = 0; i < rows.size(); ++i)
            if (i < leadingValues || rows[i].selected) kept.push_back(std::move(rows[i]));
        if (!kept.empty()) facetCache.push_back(FacetColumn{columns[c], std::move(kept)});
    }
    return facetCache;
}
