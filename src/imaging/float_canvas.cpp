// The float canvas of the landscape painter and its two drawing operations.
#include "imaging/float_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

float hexPair(std::string_view text, std::size_t at)
{
    int high = at < text.size() ? hexDigit(text[at]) : 0;
    int low = at + 1 < text.size() ? hexDigit(text[at + 1]) : 0;
    return float(high * 16 + low) / 255.0f;
}

} // namespace

FloatColour parseHexColour(std::string_view text)
{
    return {hexPair(text, 1), hexPair(text, 3), hexPair(text, 5)};
}

void ColourRamp::sample(float t, FloatColour& colour, float& alpha) const
{
    if (stops.empty()) {
        colour = {0.0f, 0.0f, 0.0f};
        alpha = 0.0f;
        return;
    }
    const ColourStop* stop = &stops.front();
    if (t > stops.front().t) {
        stop = &stops.back();
        if (t < stops.back().t) {
            std::size_t i = 1;
            while (stops[i].t < t)
                ++i;
            const ColourStop& before = stops[i - 1];
            const ColourStop& after = stops[i];
            float f = (t - before.t) / std::max(after.t - before.t, 1e-6f);
            colour = {before.r + (after.r - before.r) * f, before.g + (after.g - before.g) * f,
                      before.b + (after.b - before.b) * f};
            alpha = before.a + (after.a - before.a) * f;
            return;
        }
    }
    colour = {stop->r, stop->g, stop->b};
    alpha = stop->a;
}

FloatCanvas::FloatCanvas(int32_t w, int32_t h)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(std::size_t(width) * std::size_t(height) * 3, 0.0f)
{
}

void FloatCanvas::fillRect(float x, float y, float w, float h, const FloatColour& colour, float opacity)
{
    int32_t rowStart = std::max(int32_t(std::floor(y)), 0);
    int32_t rowEnd = std::min(int32_t(std::ceil(y + h)), height);
    int32_t columnStart = std::max(int32_t(std::floor(x)), 0);
    int32_t columnEnd = std::min(int32_t(std::ceil(x + w)), width);
    for (int32_t row = rowStart; row < rowEnd; ++row) {
        float cy = std::max(0.0f, std::min(y + h, float(row + 1)) - std::max(y, float(row)));
        for (int32_t column = columnStart; column < columnEnd; ++column) {
            float cx = std::max(0.0f, std::min(x + w, float(column + 1)) - std::max(x, float(column)));
            float alpha = cx * cy * opacity;
            if (!(alpha > 0.0f)) continue;
            float* p = at(column, row);
            for (int c = 0; c < 3; ++c)
                p[c] = p[c] + (colour[std::size_t(c)] - p[c]) * alpha;
        }
    }
}

void FloatCanvas::fillRadialGradient(float x0, float y0, float r0, float x1, float y1, float r1,
                                     const ColourRamp& ramp, bool screen)
{
    const float dx = x1 - x0, dy = y1 - y0, dr = r1 - r0;
    const float a = dx * dx + dy * dy - dr * dr;
    for (int32_t row = 0; row < height; ++row) {
        float py = row + 0.5f;
        for (int32_t column = 0; column < width; ++column) {
            float px = column + 0.5f;
            float bq = (px - x0) * dx + (py - y0) * dy + r0 * dr;
            float cq = (px - x0) * (px - x0) + (py - y0) * (py - y0) - r0 * r0;
            float t;
            if (std::fabs(a) < 1e-6f) {
                if (std::fabs(bq) < 1e-9f) continue;
                t = cq / (2.0f * bq);
            } else {
                float disc = bq * bq - a * cq;
                if (disc < 0.0f) continue;
                float root = std::sqrt(disc);
                float first = (bq - root) / a, second = (bq + root) / a;
                // The larger root unless its circle would have a negative radius; then the smaller,
                // and no colour when that one's radius is negative too.
                t = std::max(first, second);
                if (r0 + t * dr < 0.0f) t = std::min(first, second);
                if (r0 + t * dr < 0.0f) continue;
            }
            FloatColour c;
            float alpha;
            ramp.sample(t, c, alpha);
            if (!(alpha > 0.0f)) continue;
            float* p = at(column, row);
            for (int k = 0; k < 3; ++k) {
                float value = c[std::size_t(k)];
                p[k] = screen ? p[k] + (value - value * p[k]) * alpha : p[k] + (value - p[k]) * alpha;
            }
        }
    }
}
