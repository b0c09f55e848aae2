// decodePhoto: any picture the listing accepts, local or on a sharing PC, turned into an upright,
// opaque RGBA image of exactly the asked size, with the picture's displayed aspect beside it.
#pragma once

#include "imaging/image.h"

#include <cstdint>
#include <string>

// Any thread but the main one: it blocks on the file or the network. source is a file path or an
// "http://" address of a picture on a sharing PC (fetched already scaled, with "?fill=" and the
// larger asked side). out becomes width x height, every alpha 255, transparent areas flattened onto
// tileBackground; aspect is width / height as displayed, after the orientation. False when the
// picture could not be read or decoded; then out and aspect are not to be used.
bool decodePhoto(const std::string& source, int width, int height, Image& out, float& aspect);

// Any thread. Whether a picture stored storedWidth x storedHeight, wanted at targetWidth x
// targetHeight (in its stored orientation), is worth decoding at a reduced size, and that size: the
// smallest of the picture's own proportions at least twice the target both ways.
bool reducedDecodeSize(int32_t storedWidth, int32_t storedHeight, int32_t targetWidth, int32_t targetHeight,
                       int32_t& width, int32_t& height);

// Any thread. Every pixel whose alpha is not 255 is blended onto tileBackground and made opaque.
void flattenOntoBackground(Image& image);
