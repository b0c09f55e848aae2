// libFuzzer harness for the tag readers: the bytes as an open in-memory file, read as FLAC, as MP4
// (with the ID3 fall-back readTags uses) and as ID3, pictures wanted. Links nuvra_music.
#include "fuzz/memory_file.h"
#include "music/album_tags.h"
#include "music/flac_tags.h"
#include "music/id3_tags.h"
#include "music/mp4_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    MemoryFile file(data, size);
    AlbumTags flac, mp4, id3;
    readFlacTags(file.get(), flac, true);
    if (!readMp4Tags(file.get(), mp4, true)) readId3Tags(file.get(), mp4, true);
    readId3Tags(file.get(), id3, true);
    return 0;
}
