// Title cards drawn to PNG bytes and read back: ground and frame colours, where each line may ink,
// the title's fitting steps, cards from two threads at once and bad text.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "imaging/title_card.h"

namespace {

using Colour3 = std::array<int, 3>;

// A drawn card read back; empty (width 0) when the bytes are not a PNG.
struct CardPicture
{
    explicit CardPicture(const std::string& png)
    {
        std::string_view unread = png;
        surface = cairo_image_surface_create_from_png_stream(readBytes, &unread);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    }
    ~CardPicture() { cairo_surface_destroy(surface); }
    CardPicture(const CardPicture&) = delete;
    CardPicture& operator=(const CardPicture&) = delete;

    // Every card pixel is opaque, so the stored values are the colour itself.
    Colour3 at(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                static_cast<int>(pixel & 255)};
    }

    static cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
    {
        auto& unread = *static_cast<std::string_view*>(closure);
        if (unread.size() < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, unread.data(), length);
        unread.remove_prefix(length);
        return CAIRO_STATUS_SUCCESS;
    }

    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
};

// The card's PNG bytes; empty when drawing failed (which the test then reports).
std::string drawnCard(const std::string& top, const std::string& title, const std::string& bottom,
                      int32_t rgb)
{
    std::string png;
    EXPECT_TRUE(drawTitleCardPng(top, title, bottom, rgb, png)) << title;
    return png;
}

void expectNear(const Colour3& actual, const Colour3& expected, int tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

// The rows holding any pixel different from the ground between the frame's inner edges.
struct InkRows
{
    int first = -1;
    int last = -1;
};
InkRows inkRows(const CardPicture& card, const Colour3& ground, int fromY, int toY)
{
    InkRows rows;
    for (int y = fromY; y < toY; ++y)
        for (int x = 42; x < 982; ++x)
            if (card.at(x, y) != ground) {
                if (rows.first < 0) rows.first = y;
                rows.last = y;
                break;
            }
    return rows;
}

const Colour3 navy = {31, 58, 95}; // 0x1F3A5F

const std::string longTitle =
    "A Very Long Title About Everything That Happened On The Way To The Sea And Back Again With All "
    "The Friends We Made And Lost Along The Winding Road Through The Mountains And Valleys Of The North "
    "Where The Rivers Run Cold And Deep Beneath The Ancient Forests Of Pine And Birch And Oak Trees";

} // namespace

TEST(TitleCardTest, PaintsTheGroundAndTheGoldFrame)
{
    CardPicture card(drawnCard("", "Sea", "", 0x1F3A5F));
    ASSERT_EQ(card.width, 1024);
    ASSERT_EQ(card.height, 1024);
    EXPECT_EQ(card.at(0, 0), navy);
    EXPECT_EQ(card.at(1023, 1023), navy);
    EXPECT_EQ(card.at(500, 60), navy); // between the frame and the (empty) top line
    // The 3-pixel stroke is centred on x = 40, so pixels 39 and 40 are fully gold at 0.7 over the
    // ground: 0.7 x (201, 161, 91) + 0.3 x (31, 58, 95).
    const Colour3 frame = {150, 130, 92};
    expectNear(card.at(40, 512), frame, 2, "left edge");
    expectNear(card.at(39, 512), frame, 2, "left edge");
    expectNear(card.at(512, 983), frame, 2, "bottom edge");
    EXPECT_EQ(card.at(36, 512), navy);
    EXPECT_EQ(card.at(44, 512), navy);
}

TEST(TitleCardTest, EachLineInksOnlyInsideItsBox)
{
    struct Case
    {
        std::string top, title, bottom;
        int32_t rgb;
    };
    const std::vector<Case> cases = {
        {"", "Sea", "", 0x1F3A5F},
        {"Somebody Famous", "Songs of the Deep", "1999", 0x4A2C2A},
        {"Jg Director", longTitle, "2024", 0x23463F},
    };
    for (const Case& c : cases) {
        CardPicture card(drawnCard(c.top, c.title, c.bottom, c.rgb));
        ASSERT_EQ(card.width, 1024);
        Colour3 ground = {(c.rgb >> 16) & 255, (c.rgb >> 8) & 255, c.rgb & 255};
        // Nothing between the frame and the top box, between the boxes, or below the bottom box.
        EXPECT_EQ(inkRows(card, ground, 42, 120).first, -1) << c.title;
        EXPECT_EQ(inkRows(card, ground, 250, 280).first, -1) << c.title;
        EXPECT_EQ(inkRows(card, ground, 784, 834).first, -1) << c.title;
        EXPECT_EQ(inkRows(card, ground, 914, 982).first, -1) << c.title;
        EXPECT_EQ(inkRows(card, ground, 120, 250).first >= 0, !c.top.empty()) << c.title;
        EXPECT_EQ(inkRows(card, ground, 834, 914).first >= 0, !c.bottom.empty()) << c.title;
        EXPECT_GE(inkRows(card, ground, 280, 784).first, 0) << c.title;
        // Outside the text column (x 96 to 928) only the frame is drawn.
        for (int y = 100; y < 950; y += 7) {
            EXPECT_EQ(card.at(60, y), ground) << c.title << " y " << y;
            EXPECT_EQ(card.at(960, y), ground) << c.title << " y " << y;
        }
    }
}

TEST(TitleCardTest, AnEmptyTitleIsDrawnAsUntitled)
{
    const std::string empty = drawnCard("Top", "", "2001", 0x3D2B56);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty, drawnCard("Top", "Untitled", "2001", 0x3D2B56));
}

TEST(TitleCardTest, TheTitleTakesTheLargestSizeThatFits)
{
    const CardCanvas& card = threadCardCanvas();
    ASSERT_NE(card.text, nullptr);
    const std::string hugeWord(60, 'W');
    struct Case
    {
        std::string title;
        float size;   // expected, 0 for "somewhere between 48 and 120"
        bool fromTop; // drawn from the top of its box because nothing fitted
    };
    const std::vector<Case> cases = {
        {"Sea", 120, false},
        {"The Unbearable Lightness of Being and Other Stories of Summer", 0, false},
        {longTitle + " " + longTitle, 48, true},
        {hugeWord, 48, true},
    };
    for (const Case& c : cases) {
        FittedTitle fitted;
        ASSERT_TRUE(fitCardTitle(card, c.title, fitted)) << c.title;
        if (c.size > 0)
            EXPECT_EQ(fitted.size, c.size) << c.title;
        else
            EXPECT_TRUE(fitted.size > 48 && fitted.size < 120) << c.title << " " << fitted.size;
        // Only the ten sizes 120, 112, ... 48 are ever used.
        EXPECT_EQ(std::fmod(120 - fitted.size, 8.0f), 0) << c.title;
        if (c.fromTop) {
            EXPECT_EQ(fitted.top, 280) << c.title;
            EXPECT_TRUE(fitted.text.height > 504 || fitted.text.width > 833) << c.title;
            continue;
        }
        EXPECT_LE(fitted.text.height, 504) << c.title;
        EXPECT_LE(fitted.text.width, 833) << c.title;
        EXPECT_FLOAT_EQ(fitted.top, 280 + (504 - fitted.text.height) / 2) << c.title;
        // The next larger size did not fit.
        if (fitted.size < 120) {
            CardTextLayout larger;
            ASSERT_TRUE(makeCardTextLayout(card, c.title, "Georgia", fitted.size + 8, 400, PANGO_STYLE_ITALIC,
                                           504, larger));
            EXPECT_TRUE(larger.height > 504 || larger.width > 833) << c.title;
        }
    }
}

TEST(TitleCardTest, AWrappedLineMustFitWithTheBlankItBreaksAt)
{
    const CardCanvas& card = threadCardCanvas();
    ASSERT_NE(card.text, nullptr);
    const std::string title = "The Unbearable Lightness of Being";
    CardTextLayout layout;
    ASSERT_TRUE(makeCardTextLayout(card, title, "Georgia", 120, 400, PANGO_STYLE_ITALIC, 504, layout));
    // Each line that ends in a blank, laid out on its own (it fits, so nothing wraps there), shows
    // how wide it is with that blank; the layout's width must count it.
    int blankEnded = 0;
    PangoLayoutIter* lines = pango_layout_get_iter(layout.layout);
    do {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
        std::string text = title.substr(static_cast<std::size_t>(line->start_index),
                                        static_cast<std::size_t>(line->length));
        if (text.empty() || text.back() != ' ') continue;
        ++blankEnded;
        PangoRectangle inLayout;
        pango_layout_iter_get_line_extents(lines, nullptr, &inLayout);
        CardTextLayout alone;
        ASSERT_TRUE(makeCardTextLayout(card, text, "Georgia", 120, 400, PANGO_STYLE_ITALIC, 504, alone));
        EXPECT_GT(alone.width, static_cast<float>(inLayout.width) / PANGO_SCALE) << text;
        EXPECT_GE(layout.width, alone.width) << text;
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    EXPECT_GT(blankEnded, 0);
}

TEST(TitleCardTest, ATitleThatNeverFitsIsCutAtTheBottomOfItsBox)
{
    CardPicture card(drawnCard("", longTitle + " " + longTitle, "", 0x1F3A5F));
    ASSERT_EQ(card.width, 1024);
    InkRows title = inkRows(card, navy, 280, 834);
    EXPECT_LT(title.first, 300); // from the top of the box
    EXPECT_GT(title.last, 760);  // down to its bottom edge
    EXPECT_LT(title.last, 784);  // and cut there
}

TEST(TitleCardTest, TwoThreadsDrawCardsAtOnce)
{
    constexpr int cardsPerThread = 3;
    const std::array<int32_t, 2> colours = {0x1F3A5F, 0x5A3A1A};
    std::array<std::array<std::string, cardsPerThread>, 2> cards;
    std::array<int, 2> drawn = {0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < cardsPerThread; ++i)
                if (drawTitleCardPng("Artist " + std::to_string(t), longTitle, "19" + std::to_string(i),
                                     colours[t], cards[t][i]))
                    ++drawn[t];
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(drawn[t], cardsPerThread);
        for (int i = 0; i < cardsPerThread; ++i) {
            CardPicture card(cards[t][i]);
            ASSERT_EQ(card.width, 1024);
            Colour3 ground = {(colours[t] >> 16) & 255, (colours[t] >> 8) & 255, colours[t] & 255};
            EXPECT_EQ(card.at(5, 5), ground);
        }
    }
}

TEST(TitleCardTest, InvalidUtf8IsDrawnSafely)
{
    const std::vector<std::string> texts = {"\xFF\xFE", "Caf\xC3", std::string("nul\0byte", 8),
                                            "\xED\xA0\x80\n\x80"};
    for (const std::string& text : texts) {
        CardPicture card(drawnCard(text, text, text, 0x2E3B55));
        ASSERT_EQ(card.width, 1024);
        EXPECT_GE(inkRows(card, {46, 59, 85}, 280, 784).first, 0);
    }
}

TEST(TitleCardTest, ANewCardReplacesWhatTheBytesHeld)
{
    std::string png = "not a card";
    ASSERT_TRUE(drawTitleCardPng("", "First", "", 0x1F3A5F, png));
    ASSERT_TRUE(drawTitleCardPng("", "Second", "", 0x3B3B3B, png));
    EXPECT_EQ(png, drawnCard("", "Second", "", 0x3B3B3B));
    CardPicture card(png);
    ASSERT_EQ(card.width, 1024);
    EXPECT_EQ(card.at(0, 0), (Colour3{59, 59, 59}));
}
