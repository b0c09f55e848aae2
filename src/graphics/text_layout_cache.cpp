// The least-recently-used store of Pango layouts behind the canvas, keyed by font id and text.
// Layouts are independent of the view transform, so a change of scale keeps them all valid.
#include "graphics/text_layout_cache.h"

#include <glib-object.h>

TextLayoutCache::TextLayoutCache(std::size_t maxEntries) : capacity(maxEntries < 1 ? 1 : maxEntries) {}

TextLayoutCache::~TextLayoutCache()
{
    clear();
}

const CachedText* TextLayoutCache::find(int32_t font, std::string_view text)
{
    auto& map = byFont[static_cast<std::size_t>(font)];
    auto found = map.find(text);
    if (found == map.end()) return nullptr;
    entries.splice(entries.begin(), entries, found->second);
    return &found->second->value;
}

const CachedText* TextLayoutCache::insert(int32_t font, std::string_view text, PangoLayout* layout,
                                          float width)
{
    auto& map = byFont[static_cast<std::size_t>(font)];
    auto existing = map.find(text);
    if (existing != map.end()) {
        // Two makers of the same entry: keep the one stored, drop the newcomer.
        g_object_unref(layout);
        entries.splice(entries.begin(), entries, existing->second);
        return &existing->second->value;
    }
    while (entries.size() >= capacity)
        dropOldest();
    entries.push_front(Entry{font, std::string(text), CachedText{layout, width}});
    map.emplace(std::string_view(entries.front().text), entries.begin());
    return &entries.front().value;
}

void TextLayoutCache::clear()
{
    while (!entries.empty())
        dropOldest();
}

void TextLayoutCache::dropOldest()
{
    Entry& oldest = entries.back();
    byFont[static_cast<std::size_t>(oldest.font)].erase(std::string_view(oldest.text));
    g_object_unref(oldest.value.layout);
    entries.pop_back();
}
