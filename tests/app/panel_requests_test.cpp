// The App's half of the panel's requests, run on a real App with a fake zenity on PATH: the photo
// folder picker moving the watch, cancelling, adding images, a new collection named through the
// prompt (refused while a copy runs, the window following its size meanwhile), the copy job's
// progress and result.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/fake_zenity.h"
#include "app/sdl_events.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class PanelRequests : public SceneHome
{
  protected:
    void SetUp() override
    {
        SceneHome::SetUp();
        photos = home.path + "/Pictures/Nuvra";
        fs::create_directories(photos + "/Trip");
    }

    // Runs the main loop's import step until the copy job is reported; false when the cap was hit.
    static bool finishCopy(App& app)
    {
        for (int pass = 0; pass < 2000 && app.copyPending; ++pass) {
            app.updateImportProgress(1000.0 + pass);
            if (app.copyBusy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !app.copyPending;
    }

    // The panel's "new collection" request, answered by whatever events are queued for the prompt.
    static void askForNewCollection(App& app)
    {
        PanelActions actions;
        actions.newCollection = true;
        app.runPanelActions(actions);
    }

    std::string photos;
};

TEST_F(PanelRequests, AChosenFolderBecomesThePhotoFolderAndTheWatchMoves)
{
    FakeZenity zenity;
    const std::string chosen = home.path + "/elsewhere";
    fs::create_directories(chosen + "/summer");
    App app;
    app.scene.settings.photoFolder = photos;
    app.scene.settings.collection = "Trip";
    app.startFolderWatch();

    zenity.answer(chosen + "\n", 0);
    PanelActions actions;
    actions.choosePhotoFolder = true;
    app.runPanelActions(actions);
    EXPECT_EQ(app.scene.settings.photoFolder, chosen);
    EXPECT_EQ(app.scene.settings.collection, "");
    ASSERT_EQ(zenity.calls().size(), 1u);
    EXPECT_EQ(zenity.calls()[0][3], "--filename=" + photos + "/");

    std::ofstream(photos + "/Trip/old.jpg") << "x";
    EXPECT_FALSE(app.pollFolderWatch());
    std::ofstream(chosen + "/summer/new.jpg") << "x";
    EXPECT_TRUE(app.pollFolderWatch());
}

TEST_F(PanelRequests, CancellingAPickerChangesNothing)
{
    FakeZenity zenity;
    App app;
    app.scene.settings.photoFolder = photos;
    app.scene.settings.collection = "Trip";
    zenity.answer(home.path + "\n", 1);
    PanelActions actions;
    actions.choosePhotoFolder = true;
    actions.newCollection = true;
    actions.addImages = true;
    app.input.keyDown['W'] = true; // held when the dialogs opened
    app.runPanelActions(actions);
    EXPECT_EQ(zenity.calls().size(), 3u);
    EXPECT_EQ(app.scene.settings.photoFolder, photos);
    EXPECT_EQ(app.scene.settings.collection, "Trip");
    EXPECT_FALSE(app.copyPending);
    EXPECT_FALSE(app.input.keyDown['W']) << "keys are let go after a dialog";
}

TEST_F(PanelRequests, AddingImagesCopiesIntoTheOpenCollectionOnly)
{
    FakeZenity zenity;
    TempFolder from;
    const std::string a = from.write("IMG_1.jpg", "a");
    const std::string b = from.write("IMG_2.jpg", "b");
    std::ofstream(photos + "/Trip/IMG_1.jpg") << "old";
    zenity.answer(a + "\n" + b + "\n", 0);
    App app;
    app.scene.settings.photoFolder = photos;
    PanelActions actions;
    actions.addImages = true;

    // "All photos" and a sharing PC's collection take no images: the picker never opens.
    for (const char* collection : {"", "PC \xC2\xB7 Trip"}) {
        app.scene.settings.collection = collection;
        app.runPanelActions(actions);
    }
    EXPECT_TRUE(zenity.calls().empty());

    app.scene.settings.collection = "Trip";
    app.runPanelActions(actions);
    ASSERT_EQ(zenity.calls().size(), 1u);
    EXPECT_EQ(zenity.calls()[0][3], "--title=Choose images to add to Trip");
    ASSERT_TRUE(finishCopy(app));
    EXPECT_EQ(app.scene.statusText, "Added 2 images to Trip");
    EXPECT_EQ(readWholeFile(photos + "/Trip/IMG_1 (2).jpg"), "a");
    EXPECT_EQ(readWholeFile(photos + "/Trip/IMG_1.jpg"), "old");
}

TEST_F(PanelRequests, ANewCollectionIsNamedThroughThePromptMadeOpenedAndFilled)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    FakeZenity zenity;
    TempFolder from;
    const std::string a = from.write("Holiday pics/a.jpg", "a");
    const std::string b = from.write("Holiday pics/b.png", "b");
    zenity.answer(a + "\n" + b + "\n", 0);
    {
        App app;
        app.scene.settings.photoFolder = photos;
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::strcpy(typed.text.text, "Trip");
        SDL_PushEvent(&typed);
        pushKey(SDLK_RETURN);
        askForNewCollection(app);
        EXPECT_EQ(app.scene.settings.collection, "Trip 2"); // "Trip" was taken
        ASSERT_TRUE(finishCopy(app));
        EXPECT_EQ(app.scene.statusText, "Added 2 images to Trip 2");
        EXPECT_EQ(readWholeFile(photos + "/Trip 2/a.jpg"), "a");
        EXPECT_EQ(readWholeFile(photos + "/Trip 2/b.png"), "b");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(PanelRequests, ANewCollectionIsRefusedBeforeAnythingIsMadeWhileACopyRuns)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    FakeZenity zenity;
    TempFolder from;
    zenity.answer(from.write("Holiday/a.jpg", "a") + "\n", 0);
    {
        App app;
        app.scene.settings.photoFolder = photos;
        app.scene.settings.collection = "Trip";
        app.copyBusy = true;  // another job's thread is still copying
        pushKey(SDLK_RETURN); // would take the suggested name, were the prompt shown
        askForNewCollection(app);
        EXPECT_EQ(app.scene.statusText, "Still copying images; try again when that's done");
        EXPECT_TRUE(zenity.calls().empty()) << "no picker opens";
        EXPECT_FALSE(fs::exists(photos + "/Holiday"));
        EXPECT_EQ(app.scene.settings.collection, "Trip");
        EXPECT_FALSE(app.copyThread.joinable());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(PanelRequests, TheWindowFollowsItsSizeWhileThePromptIsOpen)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    FakeZenity zenity;
    TempFolder from;
    zenity.answer(from.write("Holiday pics/a.jpg", "a") + "\n", 0);
    {
        App app;
        app.scene.settings.photoFolder = photos;
        app.window = SDL_CreateWindow("Nuvra", 0, 0, 640, 400, SDL_WINDOW_HIDDEN);
        ASSERT_NE(app.window, nullptr) << SDL_GetError();
        std::vector<std::pair<int32_t, int32_t>> sizes;
        app.inputTarget.resize = [&sizes](int32_t width, int32_t height) {
            sizes.emplace_back(width, height);
        };
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event maximised{};
        maximised.type = SDL_WINDOWEVENT;
        maximised.window.windowID = SDL_GetWindowID(app.window);
        maximised.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        maximised.window.data1 = 1920;
        maximised.window.data2 = 1080;
        SDL_PushEvent(&maximised);
        pushKey(SDLK_ESCAPE);
        askForNewCollection(app);
        EXPECT_EQ(sizes, (std::vector<std::pair<int32_t, int32_t>>{{1920, 1080}}));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(PanelRequests, CopyProgressShowsEveryHalfSecondCountingFailedFiles)
{
    App app;
    app.copyCollection = "Trip";
    app.copyFiles.assign(20, "x.jpg");
    app.copyDone = 7;
    app.copyBusy = true;
    app.copyPending = true;
    const std::string progress = "Copying images into Trip\xE2\x80\xA6 7 of 20";
    struct Pass
    {
        double now;
        bool shown;
    };
    for (const Pass& pass : {Pass{10.0, true}, Pass{10.3, false}, Pass{10.5, false}, Pass{10.6, true}}) {
        app.scene.statusText.clear();
        app.updateImportProgress(pass.now);
        EXPECT_EQ(app.scene.statusText, pass.shown ? progress : "") << pass.now;
    }
    app.copyBusy = false;
    app.copyFailed = 2;
    app.updateImportProgress(11.0);
    EXPECT_EQ(app.scene.statusText, "Added 5 images to Trip (2 couldn't be copied)");
    EXPECT_FALSE(app.copyPending);
}

TEST_F(PanelRequests, TheWindowIgnoresInputMeantForAnotherWindow)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        App app;
        app.window = SDL_CreateWindow("Nuvra", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        SDL_Window* dialog = SDL_CreateWindow("New nuvra", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(app.window && dialog);
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = SDLK_w;
        press.key.windowID = SDL_GetWindowID(dialog);
        app.handleEvent(press);
        EXPECT_FALSE(app.input.keyDown['W']);
        press.key.windowID = SDL_GetWindowID(app.window);
        app.handleEvent(press);
        EXPECT_TRUE(app.input.keyDown['W']);
        SDL_DestroyWindow(dialog);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
