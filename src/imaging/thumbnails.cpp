// Finished thumbnails: the framed tile, its mip levels, the caption, the colour key, and the
// hand-over to the main thread with its back-pressure.
#include "imaging/thumbnails.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foundation/display_text.h"
#include "imaging/photo_loader.h"
#include "imaging/rgb_rows.h"

namespace {

// Saturation below which a picture counts as grey for the colour key.
constexpr float greySaturation = 0.12f;

// count pixels of tileBackground added to the end of pixels.
void appendBackground(std::vector<uint8_t>& pixels, int count)
{
    constexpr int chunkPixels = 64;
    static const auto chunk = [] {
        std::array<uint8_t, chunkPixels * 4> bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = tileBackground[i % 4];
        return bytes;
    }();
    for (; count > 0; count -= chunkPixels) {
        std::size_t pixelsNow = static_cast<std::size_t>(std::min(count, chunkPixels));
        pixels.insert(pixels.end(), chunk.begin(),
                      chunk.begin() + static_cast<std::ptrdiff_t>(pixelsNow * 4));
    }
}

// count pixels of tileBackground written at to.
void fillBackground(uint8_t* to, int count)
{
    for (int i = 0; i < count; ++i, to += 4)
        std::memcpy(to, tileBackground, 4);
}

} // namespace

Image makeTile(const Image& picture, int size, int border)
{
    Image tile;
    tile.width = size;
    tile.height = size;
    // Appended row by row, so every byte is written once and none is zeroed first.
    std::vector<uint8_t>& pixels = tile.pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size * 4);
    int columns = std::min(size - border, picture.width);
    bool drawn =
        columns > 0 && picture.pixels.size() >= static_cast<std::size_t>(picture.width) * picture.height * 4;
    for (int y = 0; y < size; ++y) {
        int row = y - border;
        if (!drawn || row < 0 || row >= picture.height) {
            appendBackground(pixels, size);
            continue;
        }
        appendBackground(pixels, border);
        const uint8_t* from = picture.pixels.data() + static_cast<std::size_t>(row) * picture.width * 4;
        pixels.insert(pixels.end(), from, from + static_cast<std::size_t>(columns) * 4);
        appendBackground(pixels, size - border - columns);
    }
    return tile;
}

void widenIntoTile(const RgbPicture& picture, int size, int border, Image& tile)
{
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(size, 0)) * 4;
    if (tile.width != size || tile.height != size || tile.pixels.size() != rowBytes * tile.height) {
        tile.width = size;
        tile.height = size;
        tile.pixels.resize(rowBytes * static_cast<std::size_t>(std::max(size, 0)));
    }
    const int columns = std::min(size - border, picture.width);
    const bool drawn = picture.bytes != nullptr && columns > 0;
    for (int y = 0; y < size; ++y) {
        uint8_t* to = tile.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        const int row = y - border;
        if (!drawn || row < 0 || row >= picture.height) {
            fillBackground(to, size);
            continue;
        }
        // The frame is written on every row too, so whatever the kept tile held before is gone.
        fillBackground(to, border);
        const uint8_t* from =
            picture.bytes.get() + picture.offset + static_cast<std::size_t>(row) * picture.width * 3;
        widenRgbRow(from, to + static_cast<std::size_t>(border) * 4, static_cast<std::size_t>(columns));
        fillBackground(to + static_cast<std::size_t>(border + columns) * 4, size - border - columns);
    }
}

Image halveImage(const Image& level)
{
    Image half;
    half.width = std::max(1, level.width / 2);
    half.height = std::max(1, level.height / 2);
    half.pixels.resize(static_cast<std::size_t>(half.width) * half.height * 4);
    if (level.width <= 0 || level.height <= 0) return half;
    auto at = [&](int x, int y, int channel) {
        return static_cast<unsigned>(
            level.pixels[(static_cast<std::size_t>(y) * level.width + x) * 4 + channel]);
    };
    for (int y = 0; y < half.height; ++y) {
        int y0 = std::min(2 * y, level.height - 1);
        int y1 = std::min(2 * y + 1, level.height - 1);
        for (int x = 0; x < half.width; ++x) {
            int x0 = std::min(2 * x, level.width - 1);
            int x1 = std::min(2 * x + 1, level.width - 1);
            for (int c = 0; c < 4; ++c) {
                unsigned sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                half.pixels[(static_cast<std::size_t>(y) * half.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) >> 2);
            }
        }
    }
    return half;
}

std::string captionFromPath(const std::string& path)
{
    std::size_t separator = path.find_last_of("/\\");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    std::replace(name.begin(), name.end(), '_', ' ');
    std::replace(name.begin(), name.end(), '-', ' ');
    std::size_t last = name.find_last_not_of(' ');
    if (last == std::string::npos) return "Untitled";
    name.erase(last + 1);
    name.erase(0, name.find_first_not_of(' '));
    return displayText(name);
}

float colourSortKey(const Image& picture)
{
    std::size_t count = static_cast<std::size_t>(std::max(0, picture.width)) * std::max(0, picture.height);
    if (count == 0 || picture.pixels.size() < count * 4) return 0.0f;
    double sums[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            sums[c] += picture.pixels[i * 4 + c];
    }
    float r = static_cast<float>(sums[0] / static_cast<double>(count)) / 255.0f;
    float g = static_cast<float>(sums[1] / static_cast<double>(count)) / 255.0f;
    float b = static_cast<float>(sums[2] / static_cast<double>(count)) / 255.0f;
    float high = std::max({r, g, b});
    float low = std::min({r, g, b});
    float lightness = (high + low) / 2.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    if (high != low) {
        float d = high - low;
        saturation = lightness <= 0.5f ? d / (high + low) : d / (2.0f - high - low);
        if (high == r) {
            hue = (g - b) / d + (g < b ? 6.0f : 0.0f);
        } else if (high == g) {
            hue = (b - r) / d + 2.0f;
        } else {
            hue = (r - g) / d + 4.0f;
        }
        hue /= 6.0f;
    }
    float key = hue + 0.01f * lightness;
    if (saturation < greySaturation) key += 2.0f;
    return key;
}

void PhotoLoader::deliverThumbnail(PhotoLoader* loader, int32_t generation, int32_t index,
                                   ThumbnailResult result, const Image& picture)
{
    result.generation = generation;
    result.index = index;
    result.tile = makeTile(picture, thumbTileSize, thumbBorder);
    result.mips.clear();
    if (loader->wantsMipLevels.load()) {
        Image level = result.tile;
        while (level.width > 1 || level.height > 1) {
            level = halveImage(level);
            result.mips.push_back(level);
        }
    }
    handOverThumbnail(loader, generation, std::move(result));
}

void PhotoLoader::handOverThumbnail(PhotoLoader* loader, int32_t generation, ThumbnailResult result)
{
    std::unique_lock<std::mutex> lock(loader->resultsMutex);
    for (;;) {
        if (loader->stopping.load() || generation != loader->generation.load()) return;
        if (loader->thumbnails.size() < static_cast<std::size_t>(maxPendingThumbnails)) {
            loader->thumbnails.push_back(std::move(result));
            loader->done.fetch_add(1);
            return;
        }
        loader->resultsCondition.wait(lock);
    }
}
