// Drawing title cards with Cairo and Pango into a 1024 x 1024 surface and encoding them as PNG.
// Each thread keeps its own font map and text context; every surface and layout is local to a call.
#include "imaging/title_card.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>
#include <utility>

#include "foundation/display_text.h"
#include "imaging/font_families.h"

namespace {

struct CardColour
{
    double r, g, b, a;
};

// Text (230, 232, 227) at full strength for the title, dimmed for the top line; the gold accent
// for the frame and the bottom line.
constexpr CardColour titleColour{230 / 255.0, 232 / 255.0, 227 / 255.0, 1.0};
constexpr CardColour topLineColour{230 / 255.0, 232 / 255.0, 227 / 255.0, 0.62};
constexpr CardColour accentColour{201 / 255.0, 161 / 255.0, 91 / 255.0, 0.7};

constexpr float topLineY = 120, topLineSize = 50, topLineMeasureHeight = 200, topLineHeight = 130;
constexpr float bottomLineY = 834, bottomLineSize = 46, bottomLineHeight = 80;
constexpr double frameInset = 40, frameWidth = 3;

// The thread's own font map and text context: Pango objects are not shared between threads.
struct CardThreadState
{
    CardThreadState()
    {
        fontMap = pango_cairo_font_map_new();
        if (fontMap == nullptr) return;
        canvas.text = pango_font_map_create_context(fontMap);
        if (canvas.text == nullptr) return;
        cairo_font_options_t* options = cairo_font_options_create();
        // Unhinted metrics, so where a title wraps does not hang on pixel rounding.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(canvas.text, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(canvas.text, 96);
        pango_context_set_language(canvas.text, pango_language_from_string("en-us"));
    }
    ~CardThreadState()
    {
        if (canvas.text != nullptr) g_object_unref(canvas.text);
        if (fontMap != nullptr) g_object_unref(fontMap);
    }
    CardThreadState(const CardThreadState&) = delete;
    CardThreadState& operator=(const CardThreadState&) = delete;

    PangoFontMap* fontMap = nullptr;
    CardCanvas canvas;
};

void setColour(cairo_t* cr, const CardColour& colour)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

// Draws the layout with its top-left corner at (x, y), clipped to its box of the card's text
// width and the layout's maximum height.
void drawClipped(cairo_t* cr, const CardCanvas& card, const CardTextLayout& text, double x, double y,
                 const CardColour& colour)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, card.width - 2.0 * card.margin, text.maxHeight);
    cairo_clip(cr);
    setColour(cr, colour);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, text.layout);
    cairo_restore(cr);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void drawCard(cairo_t* cr, const CardCanvas& card, const std::string& topLine, const std::string& title,
              const std::string& bottomLine, int32_t rgb)
{
    double margin = card.margin;
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_paint(cr);

    // The stroke is centred on the rectangle's outline, as the frame's geometry has it.
    setColour(cr, accentColour);
    cairo_set_line_width(cr, frameWidth);
    cairo_rectangle(cr, frameInset, frameInset, card.width - 2 * frameInset, card.width - 2 * frameInset);
    cairo_stroke(cr);

    CardTextLayout top;
    if (!topLine.empty() && makeCardTextLayout(card, topLine, "Segoe UI", topLineSize, 600,
                                               PANGO_STYLE_NORMAL, topLineMeasureHeight, top)) {
        top.maxHeight = topLineHeight;
        drawClipped(cr, card, top, margin, topLineY, topLineColour);
    }

    FittedTitle fitted;
    if (fitCardTitle(card, title.empty() ? std::string("Untitled") : title, fitted))
        drawClipped(cr, card, fitted.text, margin, fitted.top, titleColour);

    CardTextLayout bottom;
    if (!bottomLine.empty() && makeCardTextLayout(card, bottomLine, "Segoe UI", bottomLineSize, 400,
                                                  PANGO_STYLE_NORMAL, bottomLineHeight, bottom))
        drawClipped(cr, card, bottom, margin, bottomLineY, accentColour);
}

} // namespace

CardTextLayout::~CardTextLayout()
{
    if (layout != nullptr) g_object_unref(layout);
}

CardTextLayout::CardTextLayout(CardTextLayout&& other) noexcept
    : layout(std::exchange(other.layout, nullptr)), width(other.width), height(other.height),
      maxHeight(other.maxHeight)
{
}

CardTextLayout& CardTextLayout::operator=(CardTextLayout&& other) noexcept
{
    if (this != &other) {
        if (layout != nullptr) g_object_unref(layout);
        layout = std::exchange(other.layout, nullptr);
        width = other.width;
        height = other.height;
        maxHeight = other.maxHeight;
    }
    return *this;
}

const CardCanvas& threadCardCanvas()
{
    thread_local CardThreadState state;
    return state.canvas;
}

bool makeCardTextLayout(const CardCanvas& card, const std::string& text, const std::string& family,
                        float size, int32_t weight, PangoStyle style, float maxHeight, CardTextLayout& layout)
{
    if (card.text == nullptr) return false;
    PangoLayout* made = pango_layout_new(card.text);
    if (made == nullptr) return false;
    PangoFontDescription* format = pango_font_description_new();
    pango_font_description_set_family(format, installedFamily(family).c_str());
    pango_font_description_set_absolute_size(format, size * PANGO_SCALE);
    pango_font_description_set_weight(format, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(format, style);
    pango_font_description_set_stretch(format, PANGO_STRETCH_NORMAL);
    pango_layout_set_font_description(made, format);
    pango_font_description_free(format);

    pango_layout_set_width(made, (card.width - 2 * card.margin) * PANGO_SCALE);
    pango_layout_set_wrap(made, PANGO_WRAP_WORD); // a word longer than a line is not broken
    pango_layout_set_alignment(made, PANGO_ALIGN_CENTER);
    std::string shown = displayText(cutAtCharacter(text, maxTitleCardTextBytes));
    pango_layout_set_text(made, shown.data(), static_cast<int>(shown.size()));

    PangoRectangle logical;
    pango_layout_get_extents(made, nullptr, &logical);
    int widest = 0;
    PangoLayoutIter* lines = pango_layout_get_iter(made);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(lines, nullptr, &line);
        int width = line.width;
        // Pango gives the blank a line wraps at no width, but a line must fit with its trailing
        // blanks; such a line is measured again on its own, where nothing wraps.
        const PangoLayoutLine* wrapped = pango_layout_iter_get_line_readonly(lines);
        std::size_t end =
            static_cast<std::size_t>(wrapped->start_index) + static_cast<std::size_t>(wrapped->length);
        if (wrapped->length > 0 && end <= shown.size() && (shown[end - 1] == ' ' || shown[end - 1] == '\t')) {
            PangoLayout* alone = pango_layout_new(card.text);
            pango_layout_set_font_description(alone, pango_layout_get_font_description(made));
            pango_layout_set_text(alone, shown.data() + wrapped->start_index, wrapped->length);
            PangoRectangle aloneExtents;
            pango_layout_get_extents(alone, nullptr, &aloneExtents);
            g_object_unref(alone);
            if (aloneExtents.width > width) width = aloneExtents.width;
        }
        if (width > widest) widest = width;
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);

    CardTextLayout result;
    result.layout = made;
    result.width = static_cast<float>(widest) / PANGO_SCALE;
    result.height = static_cast<float>(logical.height) / PANGO_SCALE;
    result.maxHeight = maxHeight;
    layout = std::move(result);
    return true;
}

bool fitCardTitle(const CardCanvas& card, const std::string& title, FittedTitle& fitted)
{
    for (float size = titleLargestSize;; size -= titleSizeStep) {
        CardTextLayout text;
        if (!makeCardTextLayout(card, title, "Georgia", size, 400, PANGO_STYLE_ITALIC, titleBoxHeight, text))
            return false;
        bool fits = text.height <= titleBoxHeight && text.width <= titleFitWidth;
        if (fits || size - titleSizeStep < titleSizeFloor) {
            // A title that never fits starts at the top of its box and is cut at the box's edges.
            fitted.top = fits ? titleBoxTop + (titleBoxHeight - text.height) / 2 : titleBoxTop;
            fitted.size = size;
            fitted.text = std::move(text);
            return true;
        }
    }
}

bool drawTitleCardPng(const std::string& topLine, const std::string& title, const std::string& bottomLine,
                      int32_t rgb, std::string& png)
{
    png.clear();
    const CardCanvas& card = threadCardCanvas();
    if (card.text == nullptr) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, card.width, card.width);
    cairo_t* cr = cairo_create(surface);
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        drawCard(cr, card, topLine, title, bottomLine, rgb);
        drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    bool encoded =
        drawn && cairo_surface_write_to_png_stream(surface, appendBytes, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!encoded) png.clear();
    return encoded;
}
