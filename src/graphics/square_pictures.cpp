// Drawing and finding the pictures of fillSquares calls. A picture is drawn with the same Cairo
// fills as the squares one by one, only into a transparent surface at the same pixel phase.
#include "graphics/square_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

// Larger pictures are not kept: squares spread that far are drawn one by one instead.
constexpr int maxPictureSide = 1024;

bool sameColour(const Colour& a, const Colour& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameOffsets(std::span<const SquareOffset> a, const std::vector<SquareOffset>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const SquareOffset& p, const SquareOffset& q) { return p.x == q.x && p.y == q.y; });
}

bool finite(const SquareOffset& o)
{
    return std::isfinite(o.x) && std::isfinite(o.y);
}

} // namespace

SquarePictures::~SquarePictures()
{
    clear();
}

void SquarePictures::clear()
{
    for (SquarePicture& p : pictures)
        if (p.surface != nullptr) cairo_surface_destroy(p.surface);
    pictures.clear();
}

const SquarePicture* SquarePictures::picture(std::span<const SquareOffset> offsets, float half,
                                             const Colour& colour, double scale, double phaseX, double phaseY)
{
    for (const SquarePicture& p : pictures)
        if (p.half == half && p.scale == scale && p.phaseX == phaseX && p.phaseY == phaseY &&
            sameColour(p.colour, colour) && sameOffsets(offsets, p.offsets))
            return &p;

    // The device pixels every square touches, around the centre's own pixel.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const SquareOffset& o : offsets) {
        if (!finite(o)) continue;
        const double x0 = (o.x - half) * scale + phaseX, x1 = (o.x + half) * scale + phaseX;
        const double y0 = (o.y - half) * scale + phaseY, y1 = (o.y + half) * scale + phaseY;
        left = any ? std::min(left, x0) : x0;
        right = any ? std::max(right, x1) : x1;
        top = any ? std::min(top, y0) : y0;
        bottom = any ? std::max(bottom, y1) : y1;
        any = true;
    }
    if (!any || !std::isfinite(left + right + top + bottom)) return nullptr;
    const double originX = std::floor(left) - 1, originY = std::floor(top) - 1;
    const double width = std::ceil(right) + 1 - originX, height = std::ceil(bottom) + 1 - originY;
    if (width > maxPictureSide || height > maxPictureSide) return nullptr;

    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, phaseX - originX, phaseY - originY);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    for (const SquareOffset& o : offsets) {
        if (!finite(o)) continue;
        cairo_rectangle(cr, o.x - half, o.y - half, 2.0 * half, 2.0 * half);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    if (pictures.size() >= maxSquarePictures) clear();
    pictures.push_back(SquarePicture{std::vector<SquareOffset>(offsets.begin(), offsets.end()), half, colour,
                                     scale, phaseX, phaseY, surface, static_cast<int>(originX),
                                     static_cast<int>(originY)});
    return &pictures.back();
}
