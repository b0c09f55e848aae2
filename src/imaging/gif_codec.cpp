// GIF through giflib: the first frame only, placed on the logical screen, its transparent colour
// left transparent. Later frames of an animation are never read.
#include "imaging/picture_codecs.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace {

struct MemoryReader
{
    ByteView bytes;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* file, GifByteType* buffer, int wanted)
{
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    if (wanted <= 0) return 0;
    std::size_t left = reader->bytes.size() - reader->at;
    std::size_t count = std::min<std::size_t>(left, std::size_t(wanted));
    if (count > 0) std::memcpy(buffer, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return int(count);
}

struct GifReader
{
    MemoryReader memory;
    GifFileType* file = nullptr;
    explicit GifReader(ByteView bytes)
    {
        memory.bytes = bytes;
        int error = 0;
        file = DGifOpen(&memory, readFromMemory, &error);
    }
    ~GifReader()
    {
        if (file != nullptr) DGifCloseFile(file, nullptr);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;
};

// The size shown is the logical screen's; a first frame smaller than it, or placed off it, is clipped.
void screenSize(const GifFileType* file, int& width, int& height)
{
    width = file->SWidth;
    height = file->SHeight;
}

bool readFirstFrame(GifFileType* file, Image& out)
{
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(file, &record) == GIF_ERROR) return false;
        if (record == TERMINATE_RECORD_TYPE) return false; // no frame at all
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(file, &code, &extension) == GIF_ERROR) return false;
            while (extension != nullptr) {
                if (code == GRAPHICS_EXT_FUNC_CODE && extension[0] >= 4) {
                    GraphicsControlBlock control;
                    if (DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
                        transparentIndex = control.TransparentColor;
                }
                if (DGifGetExtensionNext(file, &extension) == GIF_ERROR) return false;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(file) == GIF_ERROR) return false;
        const GifImageDesc& frame = file->Image;
        if (!pictureSizeAllowed(frame.Width, frame.Height)) return false;
        int width = 0, height = 0;
        screenSize(file, width, height);
        int left = frame.Left, top = frame.Top;
        const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : file->SColorMap;
        if (colours == nullptr || colours->Colors == nullptr) return false;
        if (!allocatePicture(out, width, height)) return false;
        // Whatever the first frame leaves uncovered stays transparent (all bytes 0).
        std::vector<GifPixelType> line(std::size_t(frame.Width));
        static const int passStart[4] = {0, 4, 2, 1};
        static const int passStep[4] = {8, 8, 4, 2};
        int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            int start = frame.Interlace ? passStart[pass] : 0;
            int step = frame.Interlace ? passStep[pass] : 1;
            for (int row = start; row < frame.Height; row += step) {
                if (DGifGetLine(file, line.data(), frame.Width) == GIF_ERROR) return false;
                int y = top + row;
                if (y < 0 || y >= height) continue;
                uint8_t* target = out.pixels.data() + std::size_t(y) * std::size_t(width) * 4;
                for (int column = 0; column < frame.Width; ++column) {
                    int x = left + column;
                    if (x < 0 || x >= width) continue;
                    int index = line[std::size_t(column)];
                    // The transparent colour, and an index past the colour table, stay transparent.
                    if (index == transparentIndex || index >= colours->ColorCount) continue;
                    const GifColorType& colour = colours->Colors[index];
                    uint8_t* p = target + std::size_t(x) * 4;
                    p[0] = colour.Red;
                    p[1] = colour.Green;
                    p[2] = colour.Blue;
                    p[3] = 255;
                }
            }
        }
        return true;
    }
}

} // namespace

bool readGifInfo(ByteView bytes, PictureInfo& info)
{
    GifReader reader(bytes);
    if (reader.file == nullptr) return false;
    screenSize(reader.file, info.width, info.height);
    return true;
}

bool decodeGif(ByteView bytes, Image& out)
{
    GifReader reader(bytes);
    if (reader.file == nullptr) return false;
    int width = 0, height = 0;
    screenSize(reader.file, width, height);
    if (!pictureSizeAllowed(width, height)) return false;
    return readFirstFrame(reader.file, out);
}
