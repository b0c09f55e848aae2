// libFuzzer harness for the track-length reader: the bytes as an open in-memory file, read as each
// format that has a length header. Links nuvra_music.
#include "fuzz/memory_file.h"
#include "music/track_duration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    MemoryFile file(data, size);
    for (const char* extension : {".flac", ".m4a", ".wav"})
        if (audioDurationSeconds(file.get(), extension) < 0) __builtin_trap();
    return 0;
}
