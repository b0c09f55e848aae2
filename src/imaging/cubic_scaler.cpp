// The separable cubic scaler: one pass along rows into a float buffer of premultiplied values, one
// pass down the columns, then back to straight 8-bit RGBA.
#include "imaging/cubic_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keys' cubic convolution kernel with a = -0.5 (the Catmull-Rom spline).
double keysCubic(double x)
{
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each output position along one axis: the first source index and the weights from there on.
struct FilterTaps
{
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<float> weights; // `width` per output position
    int32_t width = 0;
};

FilterTaps makeTaps(int32_t sourceSize, int32_t targetSize)
{
    FilterTaps taps;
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
    return taps;
}

// One pixel's four premultiplied channels, added and scaled together.
typedef float Pixel4 __attribute__((vector_size(16)));

uint8_t toByte(float value)
{
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return uint8_t(value + 0.5f);
}

} // namespace

Image scaleCubic(const Image& source, int32_t width, int32_t height)
{
    Image out;
    if (source.width < 1 || source.height < 1 || width < 1 || height < 1) return out;
    const std::size_t sourceWidth = std::size_t(source.width);
    FilterTaps across = makeTaps(source.width, width);
    FilterTaps down = makeTaps(source.height, height);

    // Rows first: every source row filtered to the output width, premultiplied, as floats.
    std::vector<Pixel4> rows(std::size_t(source.height) * std::size_t(width));
    std::vector<Pixel4> premultiplied(sourceWidth);
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* in = source.pixels.data() + std::size_t(y) * sourceWidth * 4;
        for (std::size_t x = 0; x < sourceWidth; ++x) {
            float alpha = in[x * 4 + 3];
            float factor = alpha / 255.0f;
            premultiplied[x] =
                Pixel4{in[x * 4 + 0] * factor, in[x * 4 + 1] * factor, in[x * 4 + 2] * factor, alpha};
        }
        Pixel4* target = rows.data() + std::size_t(y) * std::size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            const float* weights = &across.weights[std::size_t(x) * std::size_t(across.width)];
            const Pixel4* pixel = premultiplied.data() + across.first[std::size_t(x)];
            Pixel4 sum = {0, 0, 0, 0};
            for (int32_t k = 0; k < across.count[std::size_t(x)]; ++k)
                sum += weights[k] * pixel[k];
            target[x] = sum;
        }
    }

    // Then columns, one output row at a time, and back to straight alpha.
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    const std::size_t rowPixels = std::size_t(width);
    std::vector<Pixel4> sums(rowPixels);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), Pixel4{0, 0, 0, 0});
        const float* weights = &down.weights[std::size_t(y) * std::size_t(down.width)];
        for (int32_t k = 0; k < down.count[std::size_t(y)]; ++k) {
            const Pixel4* row = rows.data() + std::size_t(down.first[std::size_t(y)] + k) * rowPixels;
            float weight = weights[k];
            for (std::size_t i = 0; i < rowPixels; ++i)
                sums[i] += weight * row[i];
        }
        uint8_t* target = out.pixels.data() + std::size_t(y) * rowPixels * 4;
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            const Pixel4& sum = sums[x];
            float alpha = sum[3];
            uint8_t a = toByte(alpha);
            target[x * 4 + 3] = a;
            if (a == 0) {
                target[x * 4 + 0] = target[x * 4 + 1] = target[x * 4 + 2] = 0;
                continue;
            }
            float factor = 255.0f / std::min(alpha, 255.0f);
            target[x * 4 + 0] = toByte(sum[0] * factor);
            target[x * 4 + 1] = toByte(sum[1] * factor);
            target[x * 4 + 2] = toByte(sum[2] * factor);
        }
    }
    return out;
}
