// The tag filter: the chosen index values per column, their stored form in the filter setting,
// the list of photos that pass, and toggling one value from the panel.
#include "scene/scene.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "foundation/text.h"
#include "imaging/gpu_sink.h"

namespace {

constexpr double nothingMatchesSeconds = 3.0;
constexpr double toggleStatusSeconds = 2.0;

// Calls visit with each piece of text between separators, empty pieces included.
template <typename Visit> void forEachPiece(std::string_view text, char separator, Visit visit)
{
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

} // namespace

void Scene::parseFilterSetting()
{
    tagFilter.clear();
    forEachPiece(settings.filter, ';', [this](std::string_view clause) {
        const size_t equals = clause.find('=');
        // Without "=" or without a name the clause says nothing usable; the others still apply.
        if (equals == std::string_view::npos || equals == 0) return;
        std::vector<std::string> values;
        forEachPiece(clause.substr(equals + 1), '|', [&values](std::string_view value) {
            if (!value.empty()) values.emplace_back(value);
        });
        if (!values.empty()) tagFilter[std::string(clause.substr(0, equals))] = std::move(values);
    });
}

void Scene::storeFilterSetting()
{
    std::string text;
    for (const std::string& column : tags.groupable) {
        auto chosen = tagFilter.find(column);
        if (chosen == tagFilter.end() || chosen->second.empty()) continue;
        if (!text.empty()) text += ';';
        text += column;
        text += '=';
        for (size_t i = 0; i < chosen->second.size(); ++i) {
            if (i > 0) text += '|';
            text += chosen->second[i];
        }
    }
    settings.filter = std::move(text);
}

bool Scene::passesFilter(int32_t photo, const std::string& ignoredColumn) const
{
    if (tagFilter.empty()) return true;
    if (photo < 0 || static_cast<size_t>(photo) >= photos.size()) return false;
    const Photo& item = photos[static_cast<size_t>(photo)];
    for (const auto& [column, values] : tagFilter) {
        if (!ignoredColumn.empty() && column == ignoredColumn) continue;
        const std::string value = tags.value(item, column);
        if (value.empty() || std::find(values.begin(), values.end(), value) == values.end()) return false;
    }
    return true;
}

void Scene::applyFilter()
{
    filtered.clear();
    if (tagFilter.empty() || tags.rows.empty()) return;
    const int32_t limit = std::min(photoCount, static_cast<int32_t>(photos.size()));
    for (int32_t i = 0; i < limit; ++i)
        if (passesFilter(i, std::string())) filtered.push_back(i);
    if (filtered.empty() && photoCount > 0 && loadReported)
        setStatus("Nothing matches that, so here is everything", nothingMatchesSeconds);
}

void Scene::toggleFilterValue(const std::string& column, const std::string& value)
{
    std::vector<std::string>& chosen = tagFilter[column];
    auto at = std::find(chosen.begin(), chosen.end(), value);
    if (at != chosen.end())
        chosen.erase(at);
    else
        chosen.push_back(value);
    if (chosen.empty()) tagFilter.erase(column);

    storeFilterSetting();
    applyFilter();
    sortedItems.clear();
    arrange(instCount);
    if (gpu) gpu->uploadInstances(std::span<const Inst>(insts.data(), insts.size()));
    settings.save();

    if (tagFilter.empty()) {
        setStatus("Showing everything again", toggleStatusSeconds);
        return;
    }
    const int64_t shown = filtered.empty() ? photoCount : static_cast<int64_t>(filtered.size());
    setStatus(formatCount(shown) + " of " + formatCount(photoCount), toggleStatusSeconds);
}
