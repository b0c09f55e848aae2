// TextLayoutCache: the canvas's laid-out texts, kept so a panel of a few hundred labels per frame
// is shaped once and then only drawn. Least recently used layouts go first once the cache is full.
#pragma once

#include <pango/pango.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "graphics/font_table.h"

// Enough for every label of the window panel, the headset panel and the HUD at once.
inline constexpr std::size_t maxCachedTextLayouts = 1024;

struct CachedText
{
    PangoLayout* layout = nullptr; // owned by the cache
    float width = 0;               // logical width in unscaled units, trailing blanks included
};

// Main thread only. A hit neither allocates nor shapes.
class TextLayoutCache
{
  public:
    explicit TextLayoutCache(std::size_t capacity = maxCachedTextLayouts);
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // The cached entry for the text in the font (the text as the caller passed it), made the most
    // recently used; null when there is none. The font must be 0..fontCount-1.
    const CachedText* find(int32_t font, std::string_view text);
    // Takes over the layout (one reference) for the text in the font, dropping the least recently
    // used entry when full; returns the stored entry.
    const CachedText* insert(int32_t font, std::string_view text, PangoLayout* layout, float width);
    void clear();
    std::size_t size() const { return entries.size(); }

  private:
    struct Entry
    {
        int32_t font;
        std::string text;
        CachedText value;
    };
    using Order = std::list<Entry>; // most recently used first
    void dropOldest();

    std::size_t capacity;
    Order entries;
    // Keys view the text held by the list node, which never moves while the node lives.
    std::array<std::unordered_map<std::string_view, Order::iterator>, fontCount> byFont;
};
