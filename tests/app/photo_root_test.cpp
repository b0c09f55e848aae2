// Switching the photo folder (a dropped folder that cannot be linked, or the folder picker): the
// setting follows, the new folder opens as "All photos" with its own collections, and it is saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "foundation/files.h"
#include "support/temp_home.h"

namespace {

class PhotoRoot : public SceneHome
{
};

TEST_F(PhotoRoot, TheNewFolderOpensAsAllPhotosAndIsSavedAtOnce)
{
    const std::string folder = home.path + "/elsewhere";
    makeDirectories(folder + "/summer");
    makeDirectories(home.path + "/Pictures/Nuvra/trip");
    App app;
    app.scene.settings.collection = "trip";
    app.setPhotoRoot(folder);

    EXPECT_EQ(app.scene.settings.photoFolder, folder);
    EXPECT_TRUE(app.scene.settings.collection.empty());
    const auto& names = app.scene.collections;
    EXPECT_NE(std::find(names.begin(), names.end(), "summer"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "trip"), names.end());

    std::ifstream saved(globalSettingsFile());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("photoFolder=" + folder + "\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("collection=\n"), std::string::npos) << text.str();
}

} // namespace
