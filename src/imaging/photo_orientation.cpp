// The orientation table and the turning and mirroring of decoded pictures.
#include "imaging/photo_orientation.h"

#include <cstring>

uint32_t orientationTransform(int32_t orientation)
{
    switch (orientation) {
    case 2:
        return transformFlipHorizontal;
    case 3:
        return transformRotate180;
    case 4:
        return transformFlipVertical;
    case 5:
        return transformRotate90 | transformFlipHorizontal;
    case 6:
        return transformRotate90;
    case 7:
        return transformRotate270 | transformFlipHorizontal;
    case 8:
        return transformRotate270;
    default:
        return transformNone;
    }
}

bool orientationSwapsSides(int32_t orientation)
{
    return orientation >= 5 && orientation <= 8;
}

Image applyTransform(const Image& source, uint32_t transform)
{
    uint32_t turns = transform & 3;
    bool swap = turns == 1 || turns == 3;
    Image out;
    out.width = swap ? source.height : source.width;
    out.height = swap ? source.width : source.height;
    out.pixels.resize(source.pixels.size());
    const int32_t w = source.width, h = source.height;
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // Undo the mirrors first (they were applied last), then the turn.
            int32_t tx = (transform & transformFlipHorizontal) ? out.width - 1 - x : x;
            int32_t ty = (transform & transformFlipVertical) ? out.height - 1 - y : y;
            int32_t sx, sy;
            switch (turns) {
            case 1:
                sx = ty, sy = h - 1 - tx;
                break;
            case 2:
                sx = w - 1 - tx, sy = h - 1 - ty;
                break;
            case 3:
                sx = w - 1 - ty, sy = tx;
                break;
            default:
                sx = tx, sy = ty;
                break;
            }
            std::memcpy(&out.pixels[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4],
                        &source.pixels[(std::size_t(sy) * std::size_t(w) + std::size_t(sx)) * 4], 4);
        }
    }
    return out;
}
