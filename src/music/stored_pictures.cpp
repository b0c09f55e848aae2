// Claiming a stored picture by its bytes: the candidate names are looked at under the scanner's
// mutex, the files compared without it.
#include "music/stored_pictures.h"

#include "foundation/text.h"
#include "music/music_files.h"

bool claimStoredPicture(const PictureNames& names, const std::string& folder,
                        const std::vector<std::string>& candidates, std::string_view bytes, std::string& name)
{
    for (const std::string& candidate : candidates) {
        const std::string key = toLowerAscii(candidate);
        {
            std::lock_guard<std::mutex> lock(names.mutex);
            if (!names.taken.count(key) || names.indexed.count(key) || names.given.count(key)) continue;
        }
        // Read without the mutex: a picture of up to 32 MiB would hold up the other workers and the
        // status the panel reads every frame. Pictures are written whole under a temporary name, so
        // the read sees a finished picture or none.
        if (!fileHoldsBytes(joinPath(folder, candidate), bytes)) continue;
        std::lock_guard<std::mutex> lock(names.mutex);
        if (!names.given.insert(key).second) continue;
        name = candidate;
        return true;
    }
    return false;
}
