// The walk over a folder of films: which folders and files become films, in what order, with which
// category; hidden folders and files lying directly in the source are not looked at.
#include "movies/film_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Walked
{
    bool ok = false;
    std::vector<std::string> jobs; // folder; name; category
    int roomWaits = 0;             // calls of waitForRoom
};

Walked walk(const std::string& source)
{
    Walked walked;
    std::atomic<bool> stop{false};
    walked.ok = walkFilmSource(
        source, stop,
        [&](FilmJob job) { walked.jobs.push_back(job.folder + "; " + job.name + "; " + job.category); },
        [&] { ++walked.roomWaits; });
    return walked;
}

} // namespace

TEST(FilmWalk, FilmFoldersAndCategoriesInByteOrder)
{
    TempFolder folder;
    const std::string films = folder / "Films";
    std::filesystem::create_directories(films + "/Alien (1979)");
    std::filesystem::create_directories(films + "/Heat (1995)");
    std::filesystem::create_directories(films + "/.trash/Old");
    std::filesystem::create_directories(films + "/Documentaries/Oceans");
    std::filesystem::create_directories(films + "/Documentaries/Earth");
    std::filesystem::create_directories(films + "/Documentaries/.cache");
    folder.write("Films/Documentaries/a.mkv");
    folder.write("Films/Documentaries/notes.txt");
    folder.write("Films/loose.mkv");
    folder.write("Films/Alien (1979)/alien.mkv");

    Walked walked = walk(films);
    EXPECT_TRUE(walked.ok);
    const std::vector<std::string> expected = {
        films + "/Alien (1979); Alien (1979); Films",
        films + "/Documentaries; a.mkv; Documentaries",
        films + "/Documentaries/Earth; Earth; Documentaries",
        films + "/Documentaries/Oceans; Oceans; Documentaries",
        films + "/Heat (1995); Heat (1995); Films",
    };
    EXPECT_EQ(walked.jobs, expected);
    EXPECT_EQ(walked.roomWaits, 2); // only a category's subfolder films wait for room in the queue
}

TEST(FilmWalk, ASourceWithoutSubfoldersGivesNothing)
{
    TempFolder folder;
    folder.write("Films/a.mkv");
    folder.write("Films/b.mp4");
    Walked walked = walk(folder / "Films");
    EXPECT_FALSE(walked.ok);
    EXPECT_TRUE(walked.jobs.empty());
    EXPECT_FALSE(walk(folder / "missing").ok);
}

TEST(FilmWalk, AStopEndsTheWalkAtItsNextCheck)
{
    TempFolder folder;
    for (const char* name : {"A", "B", "C"})
        std::filesystem::create_directories(folder / "Films/Cat/" + name);
    std::filesystem::create_directories(folder / "Films/Z");
    std::atomic<bool> stop{false};
    std::vector<std::string> names;
    walkFilmSource(
        folder / "Films", stop, [&](FilmJob job) { names.push_back(job.name); }, [&] { stop = true; });
    EXPECT_EQ(names, std::vector<std::string>{"A"});
}
