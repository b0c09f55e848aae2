// libFuzzer harness for the picture readers: any bytes, any format the first bytes suggest, decoded
// at the size the header claims. Build with -fsanitize=fuzzer,address and link nuvra_imaging.
#include "imaging/picture_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ByteView bytes(data, size);
    PictureKind kind = pictureKindOf(bytes);
    PictureInfo info;
    Image out;
    if (readPictureInfo(kind, bytes, info) && int64_t(info.width) * info.height <= 4096 * 4096)
        decodePicture(kind, bytes, info.width, info.height, out);
    return 0;
}
