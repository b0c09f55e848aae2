// The separable cubic scaler: each source row filtered along the row into premultiplied floats as
// it arrives, each output row filtered down the columns once its last source row is in, then back
// to straight 8-bit RGBA.
#include "imaging/cubic_scaler.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys' cubic convolution kernel with a = -0.5 (the Catmull-Rom spline).
double keysCubic(double x)
{
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

void makeTaps(int32_t sourceSize, int32_t targetSize, CubicScaler::Taps& taps)
{
    double scale = double(sourceSize) / double(targetSize);
    // When reducing, the kernel is stretched by the reduction so it covers every source pixel.
    double filterScale = std::max(scale, 1.0);
    double support = 2.0 * filterScale;
    taps.width = int32_t(std::ceil(support)) * 2 + 2;
    taps.first.resize(std::size_t(targetSize));
    taps.count.resize(std::size_t(targetSize));
    taps.weights.assign(std::size_t(targetSize) * std::size_t(taps.width), 0.0f);
    std::vector<double> raw(std::size_t(taps.width));
    for (int32_t i = 0; i < targetSize; ++i) {
        double centre = (i + 0.5) * scale;
        int32_t low = std::max(0, int32_t(std::floor(centre - support)));
        int32_t high = std::min(sourceSize, int32_t(std::ceil(centre + support)));
        high = std::min(high, low + taps.width);
        double sum = 0.0;
        for (int32_t j = low; j < high; ++j) {
            raw[std::size_t(j - low)] = keysCubic((j + 0.5 - centre) / filterScale);
            sum += raw[std::size_t(j - low)];
        }
        // Near the edges part of the kernel falls outside; normalising keeps flat areas flat.
        if (sum == 0.0) sum = 1.0;
        taps.first[std::size_t(i)] = low;
        taps.count[std::size_t(i)] = high - low;
        float* weights = &taps.weights[std::size_t(i) * std::size_t(taps.width)];
        for (int32_t j = low; j < high; ++j)
            weights[j - low] = float(raw[std::size_t(j - low)] / sum);
    }
}

uint8_t toByte(float value)
{
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return uint8_t(value + 0.5f);
}

} // namespace

bool CubicScaler::begin(int32_t fromWidth, int32_t fromHeight, int32_t toWidth, int32_t toHeight, Image& out)
{
    out = Image{};
    target = nullptr;
    sourceWidth = sourceHeight = 0;
    if (fromWidth < 1 || fromHeight < 1 || toWidth < 1 || toHeight < 1) return false;
    sourceWidth = fromWidth;
    sourceHeight = fromHeight;
    width = toWidth;
    height = toHeight;
    makeTaps(sourceWidth, width, across);
    makeTaps(sourceHeight, height, down);
    // No output row needs more source rows than its kernel is wide.
    ringRows = std::min(down.width, sourceHeight);
    premultiplied.resize(std::size_t(sourceWidth));
    ring.resize(std::size_t(ringRows) * std::size_t(width));
    sums.resize(std::size_t(width));
    nextRow = 0;
    nextOutput = 0;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    target = &out;
    // Output rows whose kernel lies wholly outside the picture need no source row.
    while (nextOutput < height && down.count[std::size_t(nextOutput)] == 0)
        writeOutputRow(nextOutput++);
    return true;
}

void CubicScaler::addRow(const uint8_t* in)
{
    if (target == nullptr || nextRow >= sourceHeight) return;
    for (std::size_t x = 0; x < std::size_t(sourceWidth); ++x) {
        float alpha = in[x * 4 + 3];
        float factor = alpha / 255.0f;
        premultiplied[x] =
            Pixel4{in[x * 4 + 0] * factor, in[x * 4 + 1] * factor, in[x * 4 + 2] * factor, alpha};
    }
    Pixel4* filtered = ring.data() + std::size_t(nextRow % ringRows) * std::size_t(width);
    for (int32_t x = 0; x < width; ++x) {
        const float* weights = &across.weights[std::size_t(x) * std::size_t(across.width)];
        const Pixel4* pixel = premultiplied.data() + across.first[std::size_t(x)];
        Pixel4 sum = {0, 0, 0, 0};
        for (int32_t k = 0; k < across.count[std::size_t(x)]; ++k)
            sum += weights[k] * pixel[k];
        filtered[x] = sum;
    }
    ++nextRow;
    // Every output row whose last source row is now in.
    while (nextOutput < height &&
           down.first[std::size_t(nextOutput)] + down.count[std::size_t(nextOutput)] <= nextRow)
        writeOutputRow(nextOutput++);
}

void CubicScaler::writeOutputRow(int32_t y)
{
    std::fill(sums.begin(), sums.end(), Pixel4{0, 0, 0, 0});
    const float* weights = &down.weights[std::size_t(y) * std::size_t(down.width)];
    const std::size_t rowPixels = std::size_t(width);
    for (int32_t k = 0; k < down.count[std::size_t(y)]; ++k) {
        int32_t source = down.first[std::size_t(y)] + k;
        const Pixel4* row = ring.data() + std::size_t(source % ringRows) * rowPixels;
        float weight = weights[k];
        for (std::size_t i = 0; i < rowPixels; ++i)
            sums[i] += weight * row[i];
    }
    // Back to straight alpha.
    uint8_t* out = target->pixels.data() + std::size_t(y) * rowPixels * 4;
    for (std::size_t x = 0; x < rowPixels; ++x) {
        const Pixel4& sum = sums[x];
        float alpha = sum[3];
        uint8_t a = toByte(alpha);
        out[x * 4 + 3] = a;
        if (a == 0) {
            out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 0;
            continue;
        }
        float factor = 255.0f / std::min(alpha, 255.0f);
        out[x * 4 + 0] = toByte(sum[0] * factor);
        out[x * 4 + 1] = toByte(sum[1] * factor);
        out[x * 4 + 2] = toByte(sum[2] * factor);
    }
}

bool CubicScaler::scale(const Image& source, int32_t toWidth, int32_t toHeight, Image& out)
{
    if (!begin(source.width, source.height, toWidth, toHeight, out)) return false;
    for (int32_t y = 0; y < source.height; ++y)
        addRow(source.pixels.data() + std::size_t(y) * std::size_t(source.width) * 4);
    return true;
}

Image scaleCubic(const Image& source, int32_t width, int32_t height)
{
    Image out;
    CubicScaler().scale(source, width, height, out);
    return out;
}
