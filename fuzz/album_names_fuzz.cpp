// libFuzzer harness for album and track names: the bytes as an album title to clean and as a track's
// file name. Links nuvra_music.
#include "music/album_titles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (capTitleInput(text).size() > maxTitleInputBytes) __builtin_trap();
    cleanAlbumTitle(text);
    trackTitleFromFileName(text);
    return 0;
}
