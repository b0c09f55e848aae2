// The photo-folder watch as the main loop sees it (started on the photo folder, polled once per
// pass without waiting), and the version check's owned thread.
#include "app/app.h"

#include "app/folder_change.h"
#include "foundation/files.h"
#include "foundation/log.h"

namespace {

// The partial watch is kept; the log says once how far it reaches.
void logWatchRoomOnce(App& app)
{
    if (!app.folderWatch.outOfWatches || app.watchRoomLogged) return;
    app.watchRoomLogged = true;
    logLine("Folder watch: the system allows no more folder watches; %zu folders are watched",
            app.folderWatch.watchedFolders());
}

} // namespace

void App::startFolderWatch()
{
    stopFolderWatch();
    const std::string& folder = scene.settings.photoFolder;
    makeDirectories(folder);
    // A folder that cannot be watched leaves the program without a watch; nothing is shown.
    folderWatch.start(folder);
    logWatchRoomOnce(*this);
}

bool App::pollFolderWatch()
{
    if (!folderWatch.active()) return false;
    bool relevant = false;
    for (const FolderChange& change : folderWatch.poll())
        if (!relevant && isRelevantFolderChange(scene.settings.photoFolder, change)) relevant = true;
    logWatchRoomOnce(*this);
    return relevant;
}

void App::stopFolderWatch()
{
    folderWatch.stop();
}

void App::startVersionCheck()
{
    if (versionThread.joinable()) return;
    versionStop = false;
    versionThread =
        std::thread(versionCheckThread, versionUrl, std::string(nuvraVersion),
                    VersionNotice{versionMutex, latestVersion, latestVersionReady}, std::cref(versionStop));
}

void App::stopVersionCheck()
{
    versionStop = true;
    if (versionThread.joinable()) versionThread.join();
}
