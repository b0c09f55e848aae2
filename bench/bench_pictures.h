// Pictures the benchmarks make for themselves: photo-like pixels written as JPEG (any subsampling,
// baseline or progressive) through TurboJPEG or as an RGB PNG through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <string>
#include <turbojpeg.h>
#include <vector>

// A photo-like picture: smooth gradients with fine texture, so the codecs have real work to do.
inline std::vector<uint8_t> photoLikePixels(int width, int height)
{
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            int grain = int(noise & 15) - 8;
            uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = clamp(x * 255 / width + grain);
            p[1] = clamp(y * 255 / height + grain);
            p[2] = clamp(((x / 7) ^ (y / 5)) % 200 + grain);
            p[3] = 255;
        }
    return pixels;
}

inline bool writeBytes(const std::string& path, const unsigned char* data, std::size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// subsampling is a TJSAMP_ value; progressive writes a progressive JPEG instead of a baseline one.
inline bool writeJpeg(const std::string& path, int width, int height, int subsampling = TJSAMP_420,
                      bool progressive = false)
{
    std::vector<uint8_t> pixels = photoLikePixels(width, height);
    tjhandle compressor = tjInitCompress();
    unsigned char* data = nullptr;
    unsigned long size = 0;
    bool ok = tjCompress2(compressor, pixels.data(), width, width * 4, height, TJPF_RGBA, &data, &size,
                          subsampling, 90, progressive ? TJFLAG_PROGRESSIVE : 0) == 0 &&
              writeBytes(path, data, size);
    tjFree(data);
    tjDestroy(compressor);
    return ok;
}

inline bool writePng(const std::string& path, int width, int height)
{
    std::vector<uint8_t> pixels = photoLikePixels(width, height);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // Drop the alpha bytes: a camera-like RGB PNG.
    std::vector<uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i)
        std::memcpy(&rgb[i * 3], &pixels[i * 4], 3);
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
