// Choosing a film's video file and poster over sparse files of the sizes that matter, and the
// extension tests and the extension a poster is filed under.
#include "movies/film_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unprivileged_child.h"

namespace {

struct SizedFile
{
    std::string name;
    uint64_t size;
};

// Makes the files (sparse, so their sizes cost nothing) and returns their names in the order given.
std::vector<std::string> makeFiles(const TempFolder& folder, const std::vector<SizedFile>& files)
{
    std::vector<std::string> names;
    for (const SizedFile& file : files) {
        std::filesystem::resize_file(folder.write(file.name, ""), file.size);
        names.push_back(file.name);
    }
    return names;
}

} // namespace

TEST(FilmFiles, ChoosesTheLargestVideoAndTheRightPoster)
{
    constexpr uint64_t KB = 1024, MB = 1024 * 1024;
    struct Case
    {
        std::vector<SizedFile> files; // in listing order
        std::string video, poster;
    };
    const Case cases[] = {
        {{{"movie.mkv", 700 * MB},
          {"sample.mkv", 20 * MB},
          {"poster.jpg", 15 * KB},
          {"fanart.jpg", 300 * KB}},
         "movie.mkv",
         "poster.jpg"},
        {{{"a.jpg", 10 * KB}, {"b.jpg", 30 * KB}, {"c.jpg", 50 * KB}}, "", "b.jpg"},
        {{{"big.png", 90 * KB}, {"Cover.PNG", 1}, {"front.webp", 2}, {"z.jpg", 99 * KB}}, "", "front.webp"},
        {{{"x.bmp", 20480}, {"y.gif", 99 * KB}, {"notes.txt", 99 * KB}}, "", ""}, // not above the size
        {{{"one.MP4", 5 * MB}, {"two.avi", 5 * MB}, {".mkv", 9 * MB}}, "one.MP4", ""},
        // A Mac's companions hold neither a film nor a picture, whatever their size.
        {{{"._Heat.mkv", 9 * MB}, {"Heat.mkv", 5 * MB}, {"._Heat.jpg", 99 * KB}, {"Heat.jpg", 30 * KB}},
         "Heat.mkv",
         "Heat.jpg"},
        {{{"._Up.mkv", 4 * KB}, {"._poster.jpg", 4 * KB}, {"._Up.png", 30 * KB}}, "", ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        FilmFiles chosen = chooseFilmFiles(folder.path, makeFiles(folder, c.files));
        EXPECT_EQ(chosen.video, c.video.empty() ? "" : folder / c.video) << c.files[0].name;
        EXPECT_EQ(chosen.poster, c.poster.empty() ? "" : folder / c.poster) << c.files[0].name;
    }
}

TEST(FilmFiles, AMissingVideoIsNotChosen)
{
    TempFolder folder;
    FilmFiles chosen = chooseFilmFiles(folder.path, {"gone.mkv", "poster.jpg"});
    EXPECT_EQ(chosen.video, "");
    EXPECT_EQ(chosen.poster, folder / "poster.jpg"); // a named poster is taken by its name alone
    // Listed, so it was there: the scan learns that the folder is not what it was.
    EXPECT_EQ(chosen.unreadable, folder / "gone.mkv");
    EXPECT_EQ(chooseFilmFiles(folder.path, {"poster.jpg"}).unreadable, "");
    EXPECT_TRUE(chosen.notAllowed.empty());
}

TEST(FilmFiles, FilesTheUserMayNotAskForTheirSizeArePassedOver)
{
    TempFolder folder;
    folder.write("Film/film.mkv", std::string(4000, 'v'));
    folder.write("Film/still.jpg", std::string(30000, 'p'));
    ASSERT_TRUE(openToEveryone(folder.path));
    // Listed, but not to be entered: no file in it can be asked for its size.
    std::filesystem::permissions(folder / "Film", std::filesystem::perms(0444));
    const int result = runWithoutRootRights([&] {
        const FilmFiles chosen = chooseFilmFiles(folder / "Film", {"film.mkv", "still.jpg", "poster.jpg"});
        const std::vector<std::string> passedOver = {folder / "Film/film.mkv", folder / "Film/still.jpg"};
        return chosen.video.empty() && chosen.poster == folder / "Film/poster.jpg" &&
                       chosen.unreadable.empty() && chosen.notAllowed == passedOver
                   ? 0
                   : 1;
    });
    std::filesystem::permissions(folder / "Film", std::filesystem::perms::all);
    EXPECT_EQ(result, 0);
}

TEST(FilmFiles, ExtensionsAndPosterNames)
{
    EXPECT_TRUE(isVideoFile("Film.M2TS"));
    EXPECT_TRUE(isVideoFile("a.ts"));
    EXPECT_FALSE(isVideoFile(".mkv"));
    EXPECT_FALSE(isVideoFile("._Heat.mkv"));
    EXPECT_FALSE(isVideoFile("film.mkv.txt"));
    const std::pair<std::string, std::string> cases[] = {
        {"/f/Poster.JPEG", ".jpg"}, {"/f/a.jpg", ".jpg"}, {"/f/a.PNG", ".png"},
        {"/f/a.webp", ".webp"},     {"/f/a.Bmp", ".bmp"},
    };
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(posterExtension(path), ext) << path;
}
