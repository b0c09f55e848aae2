// App: the one application object: it owns the renderer, the headset, the photo loader, the Scene,
// the window's panel and canvas, the window and its render targets, and runs start-up, the main
// loop and shut-down.
//
// Index of the implementation files:
//   app.cpp          construction, run, start-up, shut-down, relaunch, photo-folder switch
//   app_loop.cpp     one pass of the main loop
//   app_frame.cpp    drawFrame and screenshots
//   app_input.cpp    the window's events routed to the Scene and the panel; drops
//   app_services.cpp sharing, as far as built
//   app_requests.cpp the panel's requests, new collections and the image-copy job
//   app_watch.cpp    the photo-folder watch and the version check's thread
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/gfx.h"

#include "app/loop_schedule.h"
#include "app/name_prompt.h"
#include "app/pickers.h"
#include "app/version_check.h"
#include "app/window_input.h"
#include "graphics/d2d_canvas.h"
#include "graphics/view_target.h"
#include "headset/headset.h"
#include "imaging/photo_loader.h"
#include "panel_records/panel_actions.h"
#include "panel_records/panel_state.h"
#include "platform/folder_watch.h"
#include "scene/scene.h"
#include "share_server/share_server.h"

// The version text of this build.
inline constexpr const char* nuvraVersion = "1.0.82";
// Screenshots are always this size, whatever the window's.
inline constexpr int32_t screenshotWidth = 2560;
inline constexpr int32_t screenshotHeight = 1440;
// The headset panel texture.
inline constexpr int32_t headsetPanelWidth = 560;
inline constexpr int32_t headsetPanelHeight = 1040;
// The window's size at 96 dpi.
inline constexpr int32_t windowWidthAt96 = 1280;
inline constexpr int32_t windowHeightAt96 = 800;
// A minimised window without a headset session sleeps this long per pass.
inline constexpr uint32_t minimisedSleepMs = 30;

// Main thread only, every operation. One App per process, an automatic object of main.
class App
{
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up, the main loop and shut-down: 0 after a normal run, 1 when graphics or the window
    // could not be set up.
    int run(bool relaunched);
    // Start-up steps up to the first loop pass; false after showing why the program cannot run.
    bool startUp(bool relaunched);
    // One pass of the main loop; false when the loop ends.
    bool loopPass();
    void shutDown();

    void drawFrame(double now, bool frameBegun, const HeadsetInput* input);
    void handleEvent(const SDL_Event& event);
    // What the name prompt reaches of the App while it is open: the main window's own events
    // go to handleEvent as they come; the clipboard is the desktop's.
    PromptTies promptTies();
    // Starts this executable again with "--relaunched"; on success the loop ends.
    void relaunch();
    void setPhotoRoot(const std::string& folder);

    // Requests of the panel and the services beside the loop. runPanelActions applies the
    // Scene's share of the record first, then the App's (pickers, prompt, sharing, import).
    void runPanelActions(PanelActions& actions);
    void startFolderWatch();
    // True when a relevant change in the photo folder was reported since the last call.
    bool pollFolderWatch();
    void stopFolderWatch();
    void updateSharing();
    bool sharingRunning() const;
    void updateImportProgress(double now);
    // Picks images, asks for a name, makes the collection and copies the images into it.
    void newCollection();
    // Starts the copy job, unless one runs (then the status says so).
    void startCopyImages(const std::vector<std::string>& files, const std::string& folder,
                         const std::string& collection);
    // The version check's thread: started once by start-up; stopping gives up its request and joins.
    void startVersionCheck();
    void stopVersionCheck();

    // Members in construction order.
    std::mutex versionMutex;                     // guards latestVersion
    std::string latestVersion;                   // a newer version text from the version check
    std::atomic<bool> latestVersionReady{false}; // latestVersion waits to be shown
    std::thread versionThread;                   // the version check, joined by stopVersionCheck
    std::atomic<bool> versionStop{false};        // makes the version check give up its request
    std::string versionUrl = versionCheckUrl;    // where the version check asks (tests: a local server)
    std::thread copyThread;                      // the image-copy job, joined at shut-down
    std::vector<std::string> copyFiles;          // files the copy job copies
    std::string copyFolder;                      // the copy job's target folder
    std::string copyCollection;                  // the collection the copy job fills
    std::atomic<int32_t> copyDone{0};            // files finished, copied or failed
    std::atomic<int32_t> copyFailed{0};          // files that could not be copied
    std::atomic<bool> copyBusy{false};           // a copy job runs; cleared last by its thread
    bool copyPending = false;                    // a copy job's result is not reported yet
    double copyLastProgress = 0;                 // time of the last copy-progress status
    SDL_Window* window = nullptr;                // the main window
    // SDL's video part and the main window, let go only after the renderer declared below is gone:
    // on Wayland SDL's own use of EGL shares the renderer's display, and destroying the window
    // terminates that display, as quitting SDL's video closes the connection it lives on.
    struct SdlVideo
    {
        SDL_Window*& window;
        bool started = false;
        ~SdlVideo()
        {
            if (window) SDL_DestroyWindow(window);
            window = nullptr;
            if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } sdlVideo{window};
    Gfx gfx;                                     // the renderer; the Scene's GpuSink
    Headset headset;                             // the headset layer
    PhotoLoader loader;                          // the photo loader
    Scene scene;                                 // the central state
    ShareServer share;                           // the sharing server for the headset
    std::string shareError;                      // sharing failure text for the panel
    PanelState panel;                            // the window's panel
    D2DCanvas canvas;                            // window panel, headset panel and screenshot overlay
    ViewTarget windowTarget;                     // the window view
    ViewTarget eyeTargets[2];                    // left and right eye
    ViewTarget shotTarget;                       // the screenshot
    FrameDraw frameDraw;                         // this frame's draw request, kept so its rays need no allocation
    bool screenshotRequested = false;            // F12 was pressed; taken by drawFrame
    bool eyeImagesReady = false;                 // an eye pass ran since the session started running
    WindowInput input;                           // key table, look-drag, panel drag, hover pacing, drops
    InputTarget inputTarget;                     // where the window's input goes
    bool vrWasRunning = false;                   // Headset::running at the previous pass
    bool relaunched = false;                     // started with "--relaunched"
    bool mismatchWarned = false;                 // the adapter mismatch after a relaunch was logged
    bool quitRequested = false;                  // ends the main loop
    LoopSchedule schedule;                       // probe, reload and sharing times; the last pass's time
    double (*clock)() = nullptr;                 // the loop's clock; nowSeconds unless a test sets another
    // The desktop's scale for a Wayland output's scale (0 off Wayland); desktopScale unless a test sets another.
    float (*desktopScaleSource)(float outputScale, bool askX) = nullptr;
    float displayScale = 1.0f;                   // the desktop's scale (1 to 3), taken when the window is made
    std::function<void(App&)> afterPass;         // called after every pass when set (tests)
    int64_t framesDrawn = 0;                     // passes that reached drawFrame
    Pickers pickers;                             // folder and image pickers
    FolderWatch folderWatch;                     // inotify over the photo folder
    bool watchRoomLogged = false;                // running out of kernel watches was logged

    // Main thread only. The window's pixels per SDL window unit: the Wayland output's scale, else 1.
    float pixelsPerPoint() const;

  private:
    bool createWindow();
    void wireInput();
    bool headsetNeedsRelaunch();
    void takeScreenshot(const Frame& frame, const FrameDraw& draw);
    void releaseTargets();
    void closeWindow();
    // After every dialog: keys held when it opened were let go where this window could not see it.
    void afterDialog();
};

// The image-copy job's thread body: copies the App's copyFiles into copyFolder, logs the count and
// clears copyBusy last. Touches nothing else of the App.
void copyImagesThread(App& app);

// Any thread. True when an argument contains "--relaunched" anywhere.
bool hasRelaunchedFlag(int argc, char** argv);
