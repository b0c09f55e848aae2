// Building thumbnails: the framed tile, its halved mip levels, the caption made from a file name
// and the colour key of the "bands" order. The thumbnail job itself lives with the loader.
#pragma once

#include <string>

#include "imaging/image.h"

// Any thread. A size x size tile of tileBackground with the picture's top-left pixel at
// (border, border), clipped only at the tile's right and bottom edges.
Image makeTile(const Image& picture, int size, int border);

// Any thread. Makes tile what makeTile gives for the picture widened to opaque RGBA, writing into
// the tile's own bytes when it already is size x size (a tile kept from one upload to the next), so
// a picture from a cell costs one pass and no allocation.
void widenIntoTile(const RgbPicture& picture, int size, int border, Image& tile);

// Any thread. Half the width and height (at least 1 each); every channel the rounded mean of a
// 2 x 2 block, the last row or column repeated where the level has an odd side.
Image halveImage(const Image& level);

// Any thread. The file name after the last '/' or '\' without its extension, '_' and '-' as
// blanks, blanks trimmed; "Untitled" when nothing is left. A caption is text to show, so bytes that
// are not valid UTF-8 (a Latin-1 name) become U+FFFD.
std::string captionFromPath(const std::string& path);

// Any thread. Hue of the mean colour plus 0.01 x its lightness; greyish pictures (saturation
// below 0.12) get 2 added so they follow every coloured one. 0 for an empty picture.
float colourSortKey(const Image& picture);
