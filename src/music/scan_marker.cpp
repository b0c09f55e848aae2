// The running-scan mark: an empty hidden file beside the collection's index. Only whether it is
// there counts, so it is written in place and removed without looking at what it holds.
#include "music/scan_marker.h"

#include "foundation/files.h"
#include "music/music_files.h"
#include "platform/entry_removal.h"
#include "platform/folder_links.h"

namespace {

std::string markPath(const std::string& collectionFolder)
{
    return joinPath(collectionFolder, std::string(scanMarkerName));
}

} // namespace

bool markScanRunning(const std::string& collectionFolder)
{
    return writeWholeFile(markPath(collectionFolder), "");
}

void clearScanMark(const std::string& collectionFolder)
{
    const std::string path = markPath(collectionFolder);
    if (pathExists(path)) removeFileEntry(path);
}

bool scanWasCutShort(const std::string& collectionFolder)
{
    return !collectionFolder.empty() && pathExists(markPath(collectionFolder));
}

bool scanLeftNothingToResume(const ScanStatus& ended, bool closing, int32_t pendingRows)
{
    return ended.message.empty() && !closing && pendingRows == 0;
}
