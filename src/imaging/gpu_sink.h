// GpuSink: the only door through which the Scene reaches the graphics card (thumbnail atlas,
// detail images, instance records, quad density, membrane skin). Gfx implements it; tests record it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct Image;
struct Inst;
struct Enclosure;

// The atlas holds at most this many pages of 16 x 16 thumbnail cells (8,192 thumbnails in all);
// the loader lists no more pictures than the atlas can hold.
inline constexpr int32_t maxAtlasPages()
{
    return 32;
}

// The operations keep this order: implementations and recordings rely on the slot order.
// Main thread only; the loader's workers reach the GPU only through the Scene.
class GpuSink
{
  public:
    virtual ~GpuSink() = default;

    // Makes sure the atlas has at least `pages` pages (clamped to 1..maxAtlasPages()).
    virtual void ensureAtlasPages(int32_t pages) = 0;

    // Stores a 256 x 256 tile in thumbnail cell `cell`; CPU-made mip levels come only when asked for.
    virtual void uploadThumb(int32_t cell, const Image& tile, const std::vector<Image>& mipLevels) = 0;

    // Whether the loader should make mip levels on the CPU. Answered without a device: the Scene asks
    // while it is being constructed, before the renderer has made one.
    virtual bool wantsMipLevels() = 0;

    // Stores a 1024 x 1024 detail tile in slot 0..31.
    virtual void uploadDetail(int32_t slot, const Image& image) = 0;

    // Rebuilds the mip chains of whatever was written since the last call.
    virtual void generateMips() = 0;

    // Replaces the instance data with the first min(records.size(), 20,000) records.
    virtual void uploadInstances(std::span<const Inst> records) = 0;

    // Dense photo quads (true) or coarse ones for the photo pass.
    virtual void setDenseQuads(bool dense) = 0;

    // Replaces the membrane skin with the mesh of this enclosing surface.
    virtual void setEnclosure(const Enclosure& enclosure) = 0;
};
