// A GpuSink that remembers every call instead of drawing, so Scene logic runs without a device.
// Tests read `calls` for the order and the fields below for what arrived.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/gpu_sink.h"
#include "imaging/image.h"
#include "layouts/layout_generator.h"
#include "scene/inst.h"

class RecordingGpuSink : public GpuSink
{
  public:
    void ensureAtlasPages(int32_t pages) override
    {
        calls.push_back("ensureAtlasPages");
        atlasPageRequests.push_back(pages);
    }

    void uploadThumb(int32_t cell, const Image& tile, const std::vector<Image>& mipLevels) override
    {
        calls.push_back("uploadThumb");
        thumbCells.push_back(cell);
        lastThumbWidth = tile.width;
        lastThumbPixels = tile.pixels;
        lastMipLevelCount = static_cast<int32_t>(mipLevels.size());
    }

    bool wantsMipLevels() override
    {
        calls.push_back("wantsMipLevels");
        return mipLevelsAnswer;
    }

    void uploadDetail(int32_t slot, const Image& image) override
    {
        calls.push_back("uploadDetail");
        detailSlots.push_back(slot);
        lastDetailWidth = image.width;
    }

    void generateMips() override { calls.push_back("generateMips"); }

    void uploadInstances(std::span<const Inst> records) override
    {
        calls.push_back("uploadInstances");
        instances.assign(records.begin(), records.end());
    }

    void setDenseQuads(bool dense) override
    {
        calls.push_back("setDenseQuads");
        denseQuads = dense;
    }

    void setEnclosure(const Enclosure& enclosure) override
    {
        calls.push_back("setEnclosure");
        enclosureKind = enclosure.kind;
    }

    bool mipLevelsAnswer = false; // what wantsMipLevels answers

    std::vector<std::string> calls; // operation names in call order
    std::vector<int32_t> atlasPageRequests;
    std::vector<int32_t> thumbCells;
    std::vector<int32_t> detailSlots;
    std::vector<Inst> instances; // the last upload
    int32_t lastThumbWidth = 0;
    std::vector<uint8_t> lastThumbPixels;
    int32_t lastMipLevelCount = 0;
    int32_t lastDetailWidth = 0;
    bool denseQuads = true;
    int32_t enclosureKind = -1; // -1 until setEnclosure is called
};
