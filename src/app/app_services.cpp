// The services beside the main loop, as far as they are built: the photo-folder watch, sharing,
// image import and the App's half of the panel's requests. Each is the least the loop needs:
// no folder changes are seen, sharing never starts, no import runs and no request is acted on.
#include "app/app.h"

#include "app/scene_calls.h"

void App::runPanelActions(PanelActions& actions)
{
    sceneApplyPanelActions(scene, actions);
}

void App::startFolderWatch() {}

bool App::pollFolderWatch()
{
    return false;
}

void App::stopFolderWatch() {}

void App::updateSharing() {}

bool App::sharingRunning() const
{
    return false;
}

void App::updateImportProgress(double) {}
