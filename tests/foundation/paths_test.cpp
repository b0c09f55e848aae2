// Tests of the program's places with the XDG variables set and unset, and of the pictures folder
// taken from user-dirs.dirs.
#include "foundation/paths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "foundation/text.h"

namespace {

bool isFolder(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Places : public testing::Test
{
protected:
    void SetUp() override
    {
        environment.set("HOME", folder / "home");
        environment.set("XDG_DATA_HOME", std::nullopt);
        environment.set("XDG_CONFIG_HOME", std::nullopt);
        environment.set("XDG_PICTURES_DIR", std::nullopt);
    }
    TempFolder folder;
    ScopedEnvironment environment;
};

} // namespace

TEST_F(Places, DefaultsBelowHome)
{
    std::string home = folder / "home";
    EXPECT_EQ(cacheDir(), home + "/.local/share/Nuvra/Cache");
    EXPECT_EQ(defaultPhotoFolder(), home + "/Pictures/Nuvra");
    EXPECT_EQ(indexDir(), home + "/Pictures/Nuvra/_index");
    EXPECT_EQ(settingsPath(), home + "/.config/Nuvra/settings.ini");
    EXPECT_EQ(logFilePath(), home + "/.local/share/Nuvra/nuvra.log");
    // The known folders themselves are made; nothing below them is.
    EXPECT_TRUE(isFolder(home + "/.local/share"));
    EXPECT_TRUE(isFolder(home + "/Pictures"));
    EXPECT_FALSE(isFolder(home + "/.local/share/Nuvra"));
    EXPECT_FALSE(isFolder(home + "/Pictures/Nuvra"));
}

TEST_F(Places, XdgVariablesWin)
{
    environment.set("XDG_DATA_HOME", folder / "data/");
    environment.set("XDG_CONFIG_HOME", folder / "config");
    EXPECT_EQ(cacheDir(), (folder / "data") + "/Nuvra/Cache");
    EXPECT_EQ(settingsPath(), (folder / "config") + "/Nuvra/settings.ini");
    EXPECT_EQ(toUtf8(knownFolder(FOLDERID_LocalAppData)), folder / "data");
    EXPECT_EQ(toUtf8(knownFolder(FOLDERID_RoamingAppData)), folder / "config");

    // Relative values are not allowed by the XDG rules and fall back to the defaults.
    environment.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(cacheDir(), (folder / "home") + "/.local/share/Nuvra/Cache");
}

TEST_F(Places, PicturesFolderFromUserDirs)
{
    environment.set("XDG_CONFIG_HOME", folder / "config");
    const std::pair<std::string, std::string> cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", (folder / "home") + "/Bilder"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_PICTURES_DIR=\"" + (folder / "abs") + "/\"\n",
         folder / "abs"},
        {"XDG_PICTURES_DIR=\"$HOME/first\"\nXDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
         (folder / "home") + "/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"relative\"\n", (folder / "home") + "/Pictures"},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", (folder / "home") + "/Pictures"},
    };
    for (const auto& [file, pictures] : cases) {
        folder.write("config/user-dirs.dirs", file);
        EXPECT_EQ(toUtf8(knownFolder(FOLDERID_Pictures)), pictures) << file;
        EXPECT_EQ(defaultPhotoFolder(), pictures + "/Nuvra");
        EXPECT_EQ(indexDir(), pictures + "/Nuvra/_index");
        EXPECT_TRUE(isFolder(pictures));
    }

    // With no assignment in the file the environment variable counts; the file wins over it.
    environment.set("XDG_PICTURES_DIR", folder / "from-env");
    folder.write("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(defaultPhotoFolder(), (folder / "from-env") + "/Nuvra");
    folder.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(defaultPhotoFolder(), (folder / "home") + "/Bilder/Nuvra");
}

TEST_F(Places, MissingFolderLeavesTheBareSuffix)
{
    // A known folder that cannot be made (its parent is a plain file) cannot be had.
    folder.write("blocked");
    environment.set("XDG_DATA_HOME", folder / "blocked/data");
    EXPECT_TRUE(knownFolder(FOLDERID_LocalAppData).empty());
    EXPECT_EQ(cacheDir(), "/Nuvra/Cache");
}
