// EyeImageCopy: copies a finished eye view into a headset swapchain image on the GPU, turning the
// rows over on the way (views store rows top first, a swapchain image bottom first).
#pragma once

#include <cstdint>

// Main thread only, with the renderer's context current. Never copied.
class EyeImageCopy
{
  public:
    EyeImageCopy() = default;
    ~EyeImageCopy();
    EyeImageCopy(const EyeImageCopy&) = delete;
    EyeImageCopy& operator=(const EyeImageCopy&) = delete;

    // Copies width x height pixels of source into destination (both GL textures), flipped
    // vertically, bytes unconverted (no sRGB encoding even into an sRGB image), nearest filtering.
    void copy(uint32_t source, uint32_t destination, int32_t width, int32_t height);
    // Deletes the two framebuffers; the next copy makes them again.
    void release();

  private:
    uint32_t readTarget = 0; // framebuffer over the source
    uint32_t drawTarget = 0; // framebuffer over the destination
};
