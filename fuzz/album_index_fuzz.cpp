// libFuzzer harness for the album index reader: the bytes as "_nuvra.csv" of a collection folder in
// /dev/shm (memory, not disk), loaded as a scan would. Links nuvra_music.
#include "fuzz/scratch_folder.h"
#include "music/album_index.h"
#include "music/album_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::string folder = scratchFolder("album-index");
    writeWholeFile(folder + "/" + std::string(albumIndexName), std::string_view(reinterpret_cast<const char*>(data), size));
    AlbumScanner scanner;
    scanner.collectionFolder = folder;
    scanner.loadIndex();
    return 0;
}
