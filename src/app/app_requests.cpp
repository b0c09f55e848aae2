// The App's half of the panel's requests: sharing on and off, the photo, album and film folder
// pickers, a new collection, adding images, opening the photo folder; and the image-copy job with
// its progress and result on the status line.
#include "app/app.h"

#include "app/image_import.h"
#include "app/name_prompt.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/url.h"
#include "platform/launch.h"
#include "scene/collection_list.h"

namespace {

constexpr double sharingStatusSeconds = 4.0;
constexpr double makeFailedSeconds = 5.0;
constexpr double stillCopyingSeconds = 3.0;
constexpr double copyResultSeconds = 4.0;
constexpr const char* stillCopyingText = "Still copying images; try again when that's done";

} // namespace

void App::afterDialog()
{
    input.releaseAllKeys();
}

void App::runPanelActions(PanelActions& actions)
{
    scene.applyPanelActions(actions);
    Settings& settings = scene.settings;

    if (actions.toggleSharing) {
        settings.share = !settings.share;
        settings.save();
        updateSharing();
        if (!settings.share)
            scene.setStatus("Stopped sharing", sharingStatusSeconds);
        else if (sharingRunning())
            scene.setStatus("Sharing with your Quest on " + share.addressText(), sharingStatusSeconds);
        else
            scene.setStatus(shareError, sharingStatusSeconds);
    }
    if (actions.choosePhotoFolder) {
        const std::string folder =
            pickers.pickFolder("Choose the folder of photos for Nuvra", settings.photoFolder);
        afterDialog();
        if (!folder.empty()) setPhotoRoot(folder);
    }
    if (actions.chooseMusicFolder) {
        const std::string folder = pickers.pickFolder("Choose the folder that holds your albums", "");
        afterDialog();
        if (!folder.empty()) scene.makeMusicCollection(folder);
    }
    if (actions.chooseMovieFolder) {
        const std::string folder = pickers.pickFolder("Choose the folder that holds your films", "");
        afterDialog();
        if (!folder.empty()) scene.makeMovieCollection(folder);
    }
    if (actions.newCollection) newCollection();
    // "All photos" takes no images, and neither does a sharing PC's collection, which is no folder here.
    if (actions.addImages && !settings.collection.empty() && !isPcCollectionName(settings.collection)) {
        const std::string collection = settings.collection;
        const std::string folder = scene.collectionSource();
        if (!isHttpUrl(folder)) {
            const std::vector<std::string> files =
                pickers.pickImages("Choose images to add to " + collection);
            afterDialog();
            if (!files.empty()) startCopyImages(files, folder, collection);
        }
    }
    if (actions.openPhotoFolder) {
        makeDirectories(settings.photoFolder);
        if (!launchProgram({"xdg-open", settings.photoFolder}))
            logLine("Couldn't open %s", settings.photoFolder.c_str());
    }
}

void App::newCollection()
{
    // Its images could not be copied while another copy runs, so nothing is asked or made: an empty
    // collection would be left, and the next try would get the name after it.
    if (copyBusy.load()) {
        scene.setStatus(stillCopyingText, stillCopyingSeconds);
        return;
    }
    const std::vector<std::string> files = pickers.pickImages("Choose images for a new nuvra");
    afterDialog();
    if (files.empty()) return;
    const std::string& first = files.front();
    const std::size_t slash = first.rfind('/');
    const std::string folderOfFirst = slash == std::string::npos ? std::string() : first.substr(0, slash);
    const std::string suggestion = folderOfFirst.substr(folderOfFirst.rfind('/') + 1);
    const std::string answer =
        askText(window, "New nuvra", "Name the new nuvra:", suggestion, displayScale / pixelsPerPoint(),
                gfx.writeFactory, &pickers, promptTies());
    afterDialog();
    const std::string cleaned = cleanCollectionName(answer);
    if (cleaned.empty()) return;
    const std::string photoFolder = scene.settings.photoFolder;
    const std::string name = uniqueCollectionName(cleaned, [&photoFolder](const std::string& candidate) {
        return collectionFolderExists(photoFolder, candidate);
    });
    const std::string folder = photoFolder + "/" + name;
    makeDirectories(folder);
    if (!collectionFolderExists(photoFolder, name)) {
        scene.setStatus("Couldn't make " + folder, makeFailedSeconds);
        return;
    }
    scene.openCollection();
    scene.openCollectionNamed(name);
    startCopyImages(files, folder, name);
}

void App::startCopyImages(const std::vector<std::string>& files, const std::string& folder,
                          const std::string& collection)
{
    if (copyBusy.load()) {
        scene.setStatus(stillCopyingText, stillCopyingSeconds);
        return;
    }
    if (copyThread.joinable()) copyThread.join();
    copyFiles = files;
    copyFolder = folder;
    copyCollection = collection;
    copyDone = 0;
    copyFailed = 0;
    copyBusy = true;
    copyPending = true;
    copyLastProgress = 0;
    copyThread = std::thread(copyImagesThread, std::ref(*this));
}

void copyImagesThread(App& app)
{
    // The job's list, folder and name stay untouched while copyBusy is set.
    copyImages(app.copyFiles, app.copyFolder, app.copyDone, app.copyFailed);
    const int32_t failed = app.copyFailed.load();
    logLine("Copied %d images into %s (%d failed)", app.copyDone.load() - failed, app.copyFolder.c_str(),
            failed);
    app.copyBusy.store(false);
}

void App::updateImportProgress(double now)
{
    if (copyBusy.load()) {
        if (now - copyLastProgress > copyProgressInterval) {
            copyLastProgress = now;
            scene.setStatus(
                copyProgressText(copyCollection, copyDone.load(), static_cast<int32_t>(copyFiles.size())),
                copyProgressSeconds);
        }
        return;
    }
    if (!copyPending) return;
    copyPending = false;
    if (copyThread.joinable()) copyThread.join();
    if (scene.settings.collection == copyCollection) scene.openCollection();
    const int32_t failed = copyFailed.load();
    scene.setStatus(copyResultText(copyCollection, copyDone.load() - failed, failed), copyResultSeconds);
}
