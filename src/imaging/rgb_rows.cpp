// Widening RGB rows to RGBA: one byte shuffle per four pixels where the processor has SSSE3 (a
// warm load widens 60,000 pixels per thumbnail), else four pixels from three words at a time.
#include "imaging/rgb_rows.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NUVRA_HAS_SSSE3_PATH 1
#endif

namespace {

void widenPortably(const uint8_t* rgb, uint8_t* rgba, std::size_t pixels)
{
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint32_t opaque = 0xFF000000u;
        for (; x + 4 <= pixels; x += 4, rgb += 12, rgba += 16) {
            uint32_t in[3];
            std::memcpy(in, rgb, sizeof in);
            const uint32_t out[4] = {in[0] | opaque, (in[0] >> 24) | (in[1] << 8) | opaque,
                                     (in[1] >> 16) | (in[2] << 16) | opaque, (in[2] >> 8) | opaque};
            std::memcpy(rgba, out, sizeof out);
        }
    }
    for (; x < pixels; ++x, rgb += 3, rgba += 4) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = 255;
    }
}

#ifdef NUVRA_HAS_SSSE3_PATH
__attribute__((target("ssse3"))) void widenWithShuffles(const uint8_t* rgb, uint8_t* rgba, std::size_t pixels)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t x = 0;
    // Each step loads 16 bytes but uses 12: it needs six pixels ahead, so the last ones go the
    // portable way and no load reaches past the row.
    for (; x + 6 <= pixels; x += 4, rgb += 12, rgba += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba), _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
    }
    widenPortably(rgb, rgba, pixels - x);
}
#endif

} // namespace

void widenRgbRow(const uint8_t* rgb, uint8_t* rgba, std::size_t pixels)
{
#ifdef NUVRA_HAS_SSSE3_PATH
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        widenWithShuffles(rgb, rgba, pixels);
        return;
    }
#endif
    widenPortably(rgb, rgba, pixels);
}
