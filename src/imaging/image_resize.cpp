// resizeImage: box averaging or bilinear interpolation over all four channels.
#include "imaging/image_resize.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t storeChannel(double v)
{
    return uint8_t(std::clamp(v + 0.5, 0.0, 255.0));
}

} // namespace

Image resizeImage(const Image& src, int32_t width, int32_t height)
{
    Image out;
    if (width < 1 || height < 1) return out;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 255);
    if (src.width < 1 || src.height < 1) return out;
    const int32_t sw = src.width, sh = src.height;
    const double sx = double(sw) / width, sy = double(sh) / height;
    auto source = [&](int32_t x, int32_t y) {
        return &src.pixels[(std::size_t(y) * std::size_t(sw) + std::size_t(x)) * 4];
    };
    for (int32_t oy = 0; oy < height; ++oy) {
        for (int32_t ox = 0; ox < width; ++ox) {
            uint8_t* p = &out.pixels[(std::size_t(oy) * std::size_t(width) + std::size_t(ox)) * 4];
            if (sx > 1.0 || sy > 1.0) {
                int32_t x0 = int32_t(ox * sx);
                int32_t x1 = std::min(sw, std::max(x0 + 1, int32_t(std::ceil((ox + 1) * sx))));
                int32_t y0 = int32_t(oy * sy);
                int32_t y1 = std::min(sh, std::max(y0 + 1, int32_t(std::ceil((oy + 1) * sy))));
                double sum[4] = {0, 0, 0, 0};
                int64_t count = 0;
                for (int32_t y = y0; y < y1; ++y)
                    for (int32_t x = x0; x < x1; ++x, ++count)
                        for (int c = 0; c < 4; ++c)
                            sum[c] += source(x, y)[c];
                double divisor = count > 1 ? double(count) : 1.0;
                for (int c = 0; c < 4; ++c)
                    p[c] = storeChannel(sum[c] / divisor);
            } else {
                double fx = std::clamp((ox + 0.5) * sx - 0.5, 0.0, double(sw - 1));
                double fy = std::clamp((oy + 0.5) * sy - 0.5, 0.0, double(sh - 1));
                int32_t x0 = int32_t(fx), y0 = int32_t(fy);
                int32_t x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
                double ax = fx - x0, ay = fy - y0;
                for (int c = 0; c < 4; ++c) {
                    double top = source(x0, y0)[c] * (1 - ax) + source(x1, y0)[c] * ax;
                    double bottom = source(x0, y1)[c] * (1 - ax) + source(x1, y1)[c] * ax;
                    p[c] = storeChannel(top * (1 - ay) + bottom * ay);
                }
            }
        }
    }
    return out;
}
