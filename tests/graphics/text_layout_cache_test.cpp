// The canvas's layout cache: bounded, least recently used first out, keyed by font and text.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "graphics/text_layout_cache.h"

class TextLayoutCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fontMap = pango_cairo_font_map_new();
        text = pango_font_map_create_context(fontMap);
    }
    void TearDown() override
    {
        g_object_unref(text);
        g_object_unref(fontMap);
    }
    PangoLayout* layout() { return pango_layout_new(text); }

    PangoFontMap* fontMap = nullptr;
    PangoContext* text = nullptr;
};

TEST_F(TextLayoutCacheTest, DropsTheLeastRecentlyUsedWhenFull)
{
    TextLayoutCache cache(2);
    cache.insert(1, "a", layout(), 1);
    cache.insert(1, "b", layout(), 2);
    ASSERT_NE(cache.find(1, "a"), nullptr); // "a" is now the most recent
    cache.insert(1, "c", layout(), 3);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(1, "b"), nullptr);
    ASSERT_NE(cache.find(1, "a"), nullptr);
    EXPECT_EQ(cache.find(1, "a")->width, 1);
    EXPECT_EQ(cache.find(1, "c")->width, 3);
}

TEST_F(TextLayoutCacheTest, KeysHoldTheFontAndTheText)
{
    TextLayoutCache cache(8);
    cache.insert(1, "same", layout(), 10);
    cache.insert(2, "same", layout(), 20);
    EXPECT_EQ(cache.find(1, "same")->width, 10);
    EXPECT_EQ(cache.find(2, "same")->width, 20);
    EXPECT_EQ(cache.find(3, "same"), nullptr);
    // A second insert of a stored key keeps the first entry.
    EXPECT_EQ(cache.insert(1, "same", layout(), 99)->width, 10);
    EXPECT_EQ(cache.size(), 2u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find(1, "same"), nullptr);
}

TEST_F(TextLayoutCacheTest, StaysBoundedUnderManyTexts)
{
    TextLayoutCache cache;
    for (int i = 0; i < 1500; ++i)
        cache.insert(i % fontCount, std::to_string(i), layout(), 1);
    EXPECT_EQ(cache.size(), maxCachedTextLayouts);
    EXPECT_NE(cache.find(1499 % fontCount, "1499"), nullptr);
    EXPECT_EQ(cache.find(0, "0"), nullptr);
}
