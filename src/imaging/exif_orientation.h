// Reading a picture's orientation value (the EXIF/TIFF tag 0x0112) from the metadata a format
// carries, with every offset checked against the bytes. Values not stored as a SHORT count as 1.
#pragma once

#include "imaging/picture_codecs.h"

#include <cstdint>

// Any thread. The first IFD of a TIFF-structured block ("II*\0", "MM\0*", or a JPEG XR container):
// the orientation tag's value when it is a SHORT, else 1.
int32_t tiffBlockOrientation(ByteView block);

// Any thread. The orientation in a JPEG's "Exif" APP1 segment; 1 when there is none.
int32_t jpegOrientation(ByteView bytes);

// Any thread. The orientation in a PNG's "eXIf" chunk; 1 when there is none.
int32_t pngOrientation(ByteView bytes);

// Any thread. The orientation in a WebP's "EXIF" chunk; 1 when there is none.
int32_t webpOrientation(ByteView bytes);
