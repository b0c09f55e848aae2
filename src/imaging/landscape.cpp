// The landscape painter: palettes, the two random streams and the layers (sky, stars, aurora, sun or
// moon, ridges, buildings, water with its reflection, vignette), painted in float colour.
//
// Index: [streams] [palettes] [layers] [painter]
#include "imaging/landscape.h"

#include "imaging/float_canvas.h"
#include "imaging/picture_codecs.h"

#include <algorithm>
#include <cmath>

namespace {

// [streams] The published mulberry32 generator; a draw is its output over 2^32, kept as a float.
struct Mulberry32
{
    uint32_t state;
    explicit Mulberry32(double seedValue) : state(uint32_t(uint64_t(int64_t(seedValue)))) {}
    float draw()
    {
        state += 0x6D2B79F5u;
        uint32_t t = state;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        t ^= t >> 14;
        return float(double(t) * (1.0 / 4294967296.0));
    }
};

Mulberry32 streamA(int32_t seed)
{
    return Mulberry32(seed * 7919.0 + 13.0);
}
Mulberry32 streamB(int32_t seed)
{
    return Mulberry32(seed * 104729.0 + 7.0);
}

// A draw kept as a float can round up to 1.0; the index it picks stays inside its table.
int32_t pickIndex(float u, int32_t count)
{
    return std::min(int32_t(std::floor(u * count)), count - 1);
}

// [palettes]
LandscapePalette palette(const char* name, std::vector<std::string> sky, std::vector<std::string> ridges,
                         int red, int green, int blue, bool water, const char* light)
{
    LandscapePalette p;
    p.name = name;
    p.skyStops = std::move(sky);
    p.ridgeColours = std::move(ridges);
    p.waterRed = red;
    p.waterGreen = green;
    p.waterBlue = blue;
    p.hasWater = water;
    p.lightColour = light;
    return p;
}

std::vector<LandscapePalette> buildPalettes()
{
    std::vector<LandscapePalette> all;
    all.push_back(palette("Salt flat", {"#27314F", "#6E6690", "#D9A7A2", "#F5D6B5"}, {"#4E4A66"}, 92, 86, 120,
                          true, "#FFF3E0"));
    all.push_back(palette("Ridge line", {"#1D2E4C", "#4E6D94", "#C4CFD8", "#F0D5AE"},
                          {"#8698AF", "#5F7291", "#3D4D6B", "#212A40"}, 0, 0, 0, false, "#FFF6E4"));
    all.back().peaks = true;
    all.push_back(
        palette("Fjord", {"#3771AE", "#7FAED6", "#D4E5EE"}, {"#5A6D80", "#2F4254"}, 22, 54, 74, true, ""));
    all.back().peaks = true;
    all.push_back(palette("Dune sea", {"#6A9EC4", "#BFD5DC", "#F0DFC2"}, {"#E3AE7E", "#CC8A55", "#9E5D32"}, 0,
                          0, 0, false, "#FFFDF6"));
    all.back().dunes = true;
    all.push_back(
        palette("Monsoon coast", {"#262D33", "#48535A", "#858E91"}, {"#2B3337"}, 24, 32, 36, true, ""));
    all.push_back(palette("Mesa", {"#386A9A", "#98BBD2", "#EECFA4"}, {"#B97C5E", "#8E4F36", "#552F22"}, 0, 0,
                          0, false, "#FFF8E8"));
    all.back().plateaus = true;
    all.push_back(palette("Steppe", {"#58688A", "#C99A72", "#F2BE78"}, {"#8A684B", "#5C4535", "#382A24"}, 0,
                          0, 0, false, "#FFE6A8"));
    all.push_back(palette("Crater rim", {"#18132C", "#472C5A", "#A9566B", "#E49B75"}, {"#3A2440", "#1E1428"},
                          0, 0, 0, false, "#F6EEDC"));
    all.back().stars = all.back().plateaus = true;
    all.push_back(palette("Harbor", {"#090F1E", "#172139", "#3A3350"}, {"#131A2B"}, 7, 11, 20, true, ""));
    all.back().stars = all.back().buildings = true;
    all.push_back(palette("Aurora", {"#03060C", "#081620", "#11303A"}, {"#070E12"}, 4, 10, 14, true, ""));
    all.back().stars = all.back().aurora = all.back().peaks = true;
    all.push_back(palette("Pines", {"#0D1828", "#23384F", "#4E6378"}, {"#1D2B3A", "#0B121B"}, 0, 0, 0, false,
                          "#F3EDDA"));
    all.back().stars = true;
    all.push_back(
        palette("Glacier", {"#1A2B4D", "#577399", "#AFC1D6"}, {"#DCE5EF", "#6F88A6"}, 28, 50, 82, true, ""));
    all.back().peaks = true;
    return all;
}

FloatColour rgb(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

// [layers] What the layers share: the canvas, the stream, the palette and the horizon.
struct Painter
{
    FloatCanvas canvas;
    Mulberry32 random;
    const LandscapePalette& p;
    float W, H;
    float hz = 0.0f;
    bool water = false;
    float L = 0.0f; // the waterline, or the bottom when no water is shown

    float draw() { return random.draw(); }

    void sky()
    {
        ColourRamp ramp;
        std::size_t n = p.skyStops.size();
        for (std::size_t k = 0; k < n; ++k) {
            FloatColour c = parseHexColour(p.skyStops[k]);
            ramp.stops.push_back({n > 1 ? float(k) / float(n - 1) : 0.0f, c[0], c[1], c[2], 1.0f});
        }
        float S = water ? L : 0.85f * H;
        for (int32_t y = 0; y < canvas.height; ++y) {
            FloatColour c;
            float alpha;
            ramp.sample((y + 0.5f) / S, c, alpha);
            for (int32_t x = 0; x < canvas.width; ++x)
                std::copy(c.begin(), c.end(), canvas.at(x, y));
        }
    }

    void stars()
    {
        for (int i = 0; i < 90; ++i) {
            float u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw();
            float side = (u4 > 0.9f ? 2.0f : 1.0f) * std::max(W / 400.0f, 1.0f);
            float opacity = std::floor((0.25f + 0.7f * u4) * 100.0f + 0.5f) / 100.0f;
            canvas.fillRect(u1 * W, u3 * u2 * 0.7f * H, side, side, rgb(255, 250, 240), opacity);
        }
    }

    void aurora()
    {
        float u1 = draw(), u2 = draw(), u3 = draw();
        float y0 = (0.3f + 0.15f * u1) * H;
        float ph = 6.0f * u2;
        FloatColour c = u3 < 0.5f ? rgb(88, 240, 176) : rgb(120, 160, 255);
        for (int k = 0; k < 64; ++k) {
            float x0 = k * W / 64.0f;
            int32_t columnStart = std::max(int32_t(std::floor(x0)), 0);
            int32_t columnEnd = std::min(int32_t(std::ceil(x0 + W / 64.0f + 1.0f)), canvas.width);
            float e = y0 + 0.06f * H * std::sin(0.21f * k + ph);
            float s = std::sin(0.13f * k + ph);
            float T = H * (0.12f + 0.14f * s * s);
            int32_t rowStart = std::max(int32_t(std::floor(e - T)), 0);
            int32_t rowEnd = std::min(int32_t(std::ceil(e)), canvas.height);
            for (int32_t row = rowStart; row < rowEnd; ++row) {
                float alpha = 0.5f * (1.0f - std::clamp((e - (row + 0.5f)) / T, 0.0f, 1.0f));
                for (int32_t x = columnStart; x < columnEnd; ++x) {
                    float* px = canvas.at(x, row);
                    for (int ch = 0; ch < 3; ++ch)
                        px[ch] = px[ch] + alpha * c[std::size_t(ch)] * (1.0f - px[ch]);
                }
            }
        }
    }

    void sunOrMoon()
    {
        if (draw() >= 0.8f) return;
        float u2 = draw(), u3 = draw(), u4 = draw();
        float cx = u2 * W, cy = H * (0.12f + u3 * (hz - 0.1f));
        float r = std::min(W, H) * (0.02f + 0.045f * u4);
        ColourRamp glow;
        glow.stops = {{0.0f, 255 / 255.0f, 214 / 255.0f, 170 / 255.0f, 0.55f},
                      {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
        canvas.fillRadialGradient(cx, cy, 0.0f, cx, cy, 8.0f * r, glow, true);
        FloatColour colour = parseHexColour(p.lightColour);
        int32_t rowStart = std::max(int32_t(cy - r - 1.0f), 0),
                rowEnd = std::min(int32_t(cy + r + 2.0f), canvas.height);
        int32_t columnStart = std::max(int32_t(cx - r - 1.0f), 0);
        int32_t columnEnd = std::min(int32_t(cx + r + 2.0f), canvas.width);
        for (int32_t row = rowStart; row < rowEnd; ++row)
            for (int32_t column = columnStart; column < columnEnd; ++column) {
                float d = std::hypot(column + 0.5f - cx, row + 0.5f - cy);
                float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                float* px = canvas.at(column, row);
                for (int ch = 0; ch < 3; ++ch)
                    px[ch] = px[ch] + (colour[std::size_t(ch)] - px[ch]) * coverage;
            }
    }

    float ridgeShape(float w, float s, float f2, float p2) const
    {
        if (p.peaks) return std::pow(1.0f - std::fabs(w), 2.2f);
        if (p.plateaus) return w > 0.1f ? 0.9f : 0.15f + 0.2f * w;
        if (p.dunes) return std::pow(std::fabs(std::sin(1.4f * f2 * s + p2)), 1.5f);
        return 0.5f + 0.5f * w;
    }

    void ridges()
    {
        const std::size_t n = p.ridgeColours.size();
        const float B = water ? L : H;
        std::vector<float> profile(121);
        for (std::size_t k = 0; k < n; ++k) {
            float base = water ? hz : hz + 0.02f + 0.9f * (1.0f - hz) * float(k) / float(n);
            float u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw(), u5 = draw(), u6 = draw(), u7 = draw();
            float a = water ? 0.08f + 0.22f * u1 : 0.04f + 0.14f * u1;
            if (k == 0) a *= 1.3f;
            float p2 = 6.0f * u2, p1 = 6.0f * u3, p3 = 6.0f * u4;
            float f2 = 2.0f + 3.0f * u5, f1 = 6.0f + 5.0f * u6, f3 = 15.0f + 10.0f * u7;
            for (int j = 0; j <= 120; ++j) {
                float s = j / 120.0f;
                float w =
                    (0.5f * std::sin(f1 * s + p1) + std::sin(f2 * s + p2) + 0.25f * std::sin(f3 * s + p3)) /
                    1.75f;
                profile[std::size_t(j)] = std::min((base - ridgeShape(w, s, f2, p2) * a) * H, B);
            }
            FloatColour colour = parseHexColour(p.ridgeColours[k]);
            int32_t rowEnd = std::min(int32_t(std::ceil(B)), canvas.height);
            for (int32_t x = 0; x < canvas.width; ++x) {
                float q = (x + 0.5f) / W * 120.0f;
                int32_t i = std::min(int32_t(std::floor(q)), 119);
                float top = profile[std::size_t(i)] +
                            (profile[std::size_t(i) + 1] - profile[std::size_t(i)]) * (q - i);
                for (int32_t row = std::max(int32_t(std::floor(top)), 0); row < rowEnd; ++row) {
                    float coverage = std::max(0.0f, std::min(B, float(row + 1)) - std::max(top, float(row)));
                    float* px = canvas.at(x, row);
                    for (int ch = 0; ch < 3; ++ch)
                        px[ch] = px[ch] + (colour[std::size_t(ch)] - px[ch]) * coverage;
                }
            }
        }
    }

    void buildings()
    {
        float windowSide = 2.0f * std::max(W / 400.0f, 1.0f);
        for (float x = 0.0f; x < W;) {
            float u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw();
            float bw = (0.02f + 0.05f * u1) * W;
            float bh = H * (u2 < 0.2f ? 0.06f + 0.14f * u3 : 0.01f + 0.05f * u3);
            int windows = int(std::floor(8.0f * u4)) + 3;
            canvas.fillRect(x, L - bh, bw + 1.0f, bh, rgb(11, 15, 25), 1.0f);
            for (int i = 0; i < windows; ++i) {
                float shade = draw(), offset = draw(), level = draw();
                bool warm = shade < 0.6f;
                canvas.fillRect(x + offset * bw, L - level * bh, windowSide, windowSide,
                                warm ? rgb(255, 205, 130) : rgb(226, 236, 255), warm ? 0.9f : 0.8f);
            }
            x += bw;
        }
    }

    void waterLayer()
    {
        const float D = H - L;
        const FloatColour c = rgb(p.waterRed, p.waterGreen, p.waterBlue);
        const std::vector<float> copy = canvas.pixels;
        canvas.fillRect(0.0f, L, W, D, c, 1.0f);
        const float lo = std::max(L - D, 0.0f), span = std::min(L, D);
        const int32_t firstRow = std::max(int32_t(std::floor(L)), 0);
        for (int32_t r = firstRow; r < canvas.height; ++r) {
            float m = 2.0f * L - (r + 0.5f);
            if (!(lo <= m && m < lo + span)) continue;
            int32_t mirrored = std::clamp(int32_t(m), 0, canvas.height - 1);
            for (int32_t x = 0; x < canvas.width; ++x) {
                float* px = canvas.at(x, r);
                const float* from =
                    &copy[(std::size_t(mirrored) * std::size_t(canvas.width) + std::size_t(x)) * 3];
                for (int ch = 0; ch < 3; ++ch)
                    px[ch] = px[ch] + (from[ch] - px[ch]) * 0.7f;
            }
        }
        for (int32_t r = firstRow; r < canvas.height; ++r) {
            float alpha = (0.15f + 0.7f * std::clamp((r + 0.5f - L) / D, 0.0f, 1.0f)) *
                          std::max(0.0f, std::min(H, float(r + 1)) - std::max(L, float(r)));
            for (int32_t x = 0; x < canvas.width; ++x) {
                float* px = canvas.at(x, r);
                for (int ch = 0; ch < 3; ++ch)
                    px[ch] = px[ch] + (c[std::size_t(ch)] - px[ch]) * alpha;
            }
        }
        for (int i = 0; i < 70; ++i) {
            float u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw();
            float opacity = std::floor((0.03f + 0.08f * u2) * 1000.0f + 0.5f) / 1000.0f;
            canvas.fillRect(u3 * W, L + 1.0f + u1 * u1 * D, (0.02f + 0.12f * u4) * W,
                            (1.0f + u1) * std::max(H / 500.0f, 1.0f), {1.0f, 1.0f, 1.0f}, opacity);
        }
    }

    void vignette()
    {
        ColourRamp ramp;
        ramp.stops = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.35f}};
        canvas.fillRadialGradient(W / 2.0f, 0.45f * H, 0.2f * std::min(W, H), W / 2.0f, H / 2.0f,
                                  0.75f * std::max(W, H), ramp, false);
    }
};

} // namespace

const std::vector<LandscapePalette>& landscapePalettes()
{
    static const std::vector<LandscapePalette> palettes = buildPalettes();
    return palettes;
}

LandscapeInfo landscapeInfo(int32_t seed)
{
    Mulberry32 random = streamA(seed);
    int32_t paletteIndex = pickIndex(random.draw(), landscapePaletteCount);
    float aspect = landscapeAspects[std::size_t(pickIndex(random.draw(), int32_t(landscapeAspects.size())))];
    return {landscapePalettes()[std::size_t(paletteIndex)].name, aspect, paletteIndex};
}

// [painter]
Image paintLandscape(int32_t seed, int32_t width, int32_t height)
{
    Image out;
    if (!pictureSizeAllowed(width, height)) return out;
    Mulberry32 a = streamA(seed);
    const LandscapePalette& p = landscapePalettes()[std::size_t(pickIndex(a.draw(), landscapePaletteCount))];
    Painter painter{FloatCanvas(width, height), streamB(seed), p, float(width), float(height)};
    painter.hz = 0.42f + 0.26f * painter.draw();
    if (p.hasWater) painter.water = painter.draw() < 0.85f;
    painter.L = painter.water ? painter.H * painter.hz : painter.H;
    painter.sky();
    if (p.stars) painter.stars();
    if (p.aurora) painter.aurora();
    if (!p.lightColour.empty()) painter.sunOrMoon();
    painter.ridges();
    if (p.buildings) painter.buildings();
    if (painter.water) painter.waterLayer();
    painter.vignette();

    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    const std::vector<float>& source = painter.canvas.pixels;
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        for (int c = 0; c < 3; ++c)
            out.pixels[i * 4 + std::size_t(c)] =
                uint8_t(std::clamp(source[i * 3 + std::size_t(c)], 0.0f, 1.0f) * 255.0f + 0.5f);
        out.pixels[i * 4 + 3] = 255;
    }
    return out;
}

Image paintSampleAtAspect(int32_t seed, float aspect, int32_t longSide)
{
    // A broken aspect (NaN) has no size to paint at; converting it to a side would be undefined.
    if (std::isnan(aspect)) return Image{};
    if (aspect < 1.0f) return paintLandscape(seed, int32_t(std::floor(longSide * aspect + 0.5f)), longSide);
    return paintLandscape(seed, longSide, int32_t(std::floor(longSide / aspect + 0.5f)));
}
