// Sharing with a headset from the App's side: the server follows the "share" setting, and a port
// in use is kept as the failure text the panel's sharing line shows until a retry succeeds.
#include "app/app.h"

#include <string>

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
