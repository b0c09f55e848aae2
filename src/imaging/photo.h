// One picture of the open collection as the Scene keeps it; its index in the Scene's list is its
// atlas cell. Shared here so the loader can copy it into a detail request without the Scene.
#pragma once

#include <cstdint>
#include <string>

struct Photo
{
    std::string path; // file path or URL; empty for a sample landscape and until the thumbnail arrives
    std::string
        caption; // made from the file name, or a sample's palette name; empty until the thumbnail arrives
    float aspect = 1.0f;    // width / height as displayed; 1.0 until the thumbnail arrives
    float colourKey = 0.0f; // key of the "bands" order; 0 until the thumbnail arrives
    int32_t sampleIndex =
        0; // sample number + 1 (its painting seed) for a sample landscape, 0 for a real photo
};
