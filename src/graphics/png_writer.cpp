// The PNG writer: libpng's simplified API encodes into memory (no longjmp through our frames), and the
// bytes go through the platform's write-to-a-temporary-file-then-move.
#include "graphics/png_writer.h"

#include <png.h>

#include "platform/file_moves.h"

bool writePngBgra(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels)
{
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, nullptr)) return false;
    std::string encoded(bytes, '\0');
    const bool ok = png_image_write_to_memory(&image, encoded.data(), &bytes, 0, pixels.data(), 0, nullptr);
    png_image_free(&image);
    if (!ok) return false;
    encoded.resize(bytes);
    return writeFileAtomically(path, encoded);
}
