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

// Any thread. Lists every grid and overlay item of the file with the canvas size its descriptor
// gives. False when the meta box, or the item information or location box in it, is missing,
// cut short or malformed. A descriptor that is cut short or lies outside the file only makes its
// item unreadable, so the caller decides whether that item matters.
bool readHeifDerivedImages(ByteView bytes, std::vector<HeifDerivedImage>& images);
