// libFuzzer harness for the tag readers and the duration reader: the bytes as a file of each kind
// the readers tell apart by extension. Build with -fsanitize=fuzzer,address and link nuvra_music.
#include "foundation/files.h"
#include "music/album_tags.h"
#include "music/track_duration.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::string base = "/tmp/nuvra-tags-fuzz-" + std::to_string(getpid());
    for (const char* extension : {".mp3", ".flac", ".m4a", ".wav"}) {
        writeWholeFile(base + extension, std::string_view(reinterpret_cast<const char*>(data), size));
        AlbumTags tags;
        readTags(base + extension, tags, true);
        audioDurationSeconds(base + extension);
    }
    return 0;
}
