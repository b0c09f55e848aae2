// The output sizes that a HEIF or AVIF file's grid and overlay items claim in their own descriptors,
// read from the bytes in memory by a bounded box walk. It decodes nothing and trusts no length.
#pragma once

#include "imaging/picture_codecs.h"

#include <cstdint>
#include <vector>

// A derived image item: a grid of tiles or an overlay of other images, drawn onto a canvas of
// width x height that only its descriptor states.
struct HeifDerivedImage
{
    uint32_t itemId = 0;
    bool readable = false; // the descriptor was whole; width and height are 0 when not
    uint32_t width = 0;    // pixels
    uint32_t height = 0;   // pixels
};

// The extents of item data followed to read descriptors: per item, and over the whole file. An item
// location entry may declare 65,535 extents whose fields take no bytes at all; these counts keep
// the walk bounded by the file's size. A descriptor fills one extent in the files met so far.
inline constexpr uint64_t maxHeifExtentsPerItem = 32;
inline constexpr uint64_t maxHeifExtentsFollowed = 1024;

// Any thread. Lists every grid and overlay item of the file with the canvas size its descriptor
// gives. False when the meta box, or the item information or location box in it, is missing,
// cut short or malformed. A descriptor that is cut short, lies outside the file or is spread over
// more extents than are followed only makes its item unreadable, so the caller decides whether that
// item matters.
bool readHeifDerivedImages(ByteView bytes, std::vector<HeifDerivedImage>& images);
