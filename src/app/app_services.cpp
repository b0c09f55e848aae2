// The services beside the main loop, as far as they are built: the photo-folder watch, sharing,
// image import and the App's half of the panel's requests. Each is the least the loop needs:
// no folder changes are seen, sharing never starts, no import runs and no request is acted on.
#include "app/app.h"

void App::runPanelActions(PanelActions&) {}

void App::startFolderWatch() {}

bool App::pollFolderWatch()
{
    return false;
}

void App::stopFolderWatch() {}

void App::updateSharing()
{
    shareError.clear();
    if (!scene.settings.share) {
        share.stop();
        return;
    }
    if (!share.start(scene.settings.photoFolder))
        shareError = "Couldn't share: port " + std::to_string(share.port) + " is in use";
}

bool App::sharingRunning() const
{
    return share.running.load();
}

void App::toggleSharing()
{
    scene.settings.share = !scene.settings.share;
    scene.settings.save();
    updateSharing();
    if (!scene.settings.share)
        scene.setStatus("Stopped sharing", 4.0);
    else if (share.running.load())
        scene.setStatus("Sharing with your Quest on " + share.addressText(), 4.0);
    else
        scene.setStatus(shareError, 4.0);
}

void App::updateImportProgress(double) {}
