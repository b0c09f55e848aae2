// The services beside the main loop that are not built yet: sharing never starts, and turning it
// on says plainly that sharing isn't available.
#include "app/app.h"

void App::updateSharing()
{
    shareError = scene.settings.share ? "Sharing with a headset isn't available in this version" : "";
}

bool App::sharingRunning() const
{
    return false;
}

std::string App::sharingAddress() const
{
    return {};
}
