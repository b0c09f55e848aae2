// Sample landscapes: twelve palettes and a procedural painter, so a collection without pictures
// still shows a swarm. A seed always gives the same picture, at any size.
#pragma once

#include "imaging/image.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LandscapePalette
{
    std::string name;                      // shown as the sample's caption
    std::vector<std::string> skyStops;     // "#RRGGBB", the sky from the top down
    std::vector<std::string> ridgeColours; // "#RRGGBB", one ridge layer each, farthest first
    int32_t waterRed = 0, waterGreen = 0, waterBlue = 0;
    bool hasWater = false;
    std::string lightColour; // "#RRGGBB" of the sun or moon disc; empty when there is none
    bool stars = false, aurora = false, peaks = false, dunes = false, plateaus = false, buildings = false;
};

struct LandscapeInfo
{
    std::string name;    // the palette's name
    float aspect = 1.0f; // width / height
    int32_t paletteIndex = 0;
};

inline constexpr int32_t landscapePaletteCount = 12;
inline constexpr std::array<float, 6> landscapeAspects = {0.8f, 1.5f, 1.0f, 0.75f, 1.33f, 0.67f};

// Any thread. The twelve palettes, built once on first use and never changed afterwards.
const std::vector<LandscapePalette>& landscapePalettes();

// Any thread. The palette and aspect a seed paints with.
LandscapeInfo landscapeInfo(int32_t seed);

// Any thread. The landscape of a seed painted at width x height, alpha 255; empty when a side is
// below 1 or the size is over the picture limits.
Image paintLandscape(int32_t seed, int32_t width, int32_t height);

// Any thread. The landscape painted at an aspect with the longer side longSide.
Image paintSampleAtAspect(int32_t seed, float aspect, int32_t longSide);
