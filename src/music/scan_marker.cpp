// The running-scan mark: an empty hidden file beside the collection's index. Only whether it is
// there counts, so it is written in place and removed without looking at what it holds.
#include "music/scan_marker.h"

#include "foundation/files.h"
#include "music/music_files.h"
#include "platform/entry_removal.h"
#include "platform/folder_links.h"

std::string scanMarkPath(const std::string& collectionFolder)
{
    return joinPath(collectionFolder, std::string(scanMarkerName));
}

bool markScanRunning(const std::string& collectionFolder)
{
    return writeWholeFile(scanMarkPath(collectionFolder), "");
}

void clearScanMark(const std::string& collectionFolder)
{
    const std::string path = scanMarkPath(collectionFolder);
    if (pathExists(path)) removeFileEntry(path);
}

bool scanWasCutShort(const std::string& collectionFolder)
{
    return !collectionFolder.empty() && pathExists(scanMarkPath(collectionFolder));
}

bool scanLeftNothingToResume(const ScanStatus& ended, bool closing)
{
    return ended.message.empty() && !closing;
}
