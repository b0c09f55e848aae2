// The walk over a folder of films: which folders and files become films, in what order, with which
// category; hidden folders and files lying directly in the source are not looked at.
#include "movies/film_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/folder_reading.h"
#include "support/temp_folder.h"

namespace {

struct Walked
{
    bool ok = false;
    std::vector<std::string> jobs;       // folder; name; category
    int roomWaits = 0;                   // calls of waitForRoom
    std::vector<std::string> unreadable; // folders passed to couldNotRead
};

Walked walk(const std::string& source)
{
    Walked walked;
    walked.ok = walkFilmSource(
        source, [] { return false; },
        [&](FilmJob job) { walked.jobs.push_back(job.folder + "; " + job.name + "; " + job.category); },
        [&] { ++walked.roomWaits; },
        [&](const std::string& path, ReadTrouble) { walked.unreadable.push_back(path); });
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
    EXPECT_TRUE(walked.unreadable.empty());
}

TEST(FilmWalk, ASourceOfLooseVideosIsWalkedWholeWithoutAFilmAndOneHoldingNothingGivesNothing)
{
    TempFolder folder;
    folder.write("Films/a.mkv");
    folder.write("Films/b.mp4");
    // Loose videos in the source are no films, but the source was read whole.
    Walked walked = walk(folder / "Films");
    EXPECT_TRUE(walked.ok);
    EXPECT_TRUE(walked.jobs.empty());
    // A drive's mount point without its drive, and no folder at all.
    std::filesystem::create_directories(folder / "Empty");
    walked = walk(folder / "Empty");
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
    bool stop = false;
    std::vector<std::string> names;
    walkFilmSource(
        folder / "Films", [&] { return stop; }, [&](FilmJob job) { names.push_back(job.name); },
        [&] { stop = true; }, [](const std::string&, ReadTrouble) {});
    EXPECT_EQ(names, std::vector<std::string>{"A"});
}

TEST(FilmWalk, AFolderGoneSinceTheSourceWasListedIsReportedAndTheWalkGoesOn)
{
    TempFolder folder;
    for (const char* name : {"A (2001)", "B (2002)", "C (2003)"})
        std::filesystem::create_directories(folder / "Films/" + name);
    std::vector<std::string> names, unreadable;
    std::vector<ReadTrouble> troubles;
    bool removed = false;
    // Asked before each folder of the source, after the source was listed: B goes away on the way.
    const auto ended = [&] {
        if (!removed) removed = std::filesystem::remove(folder / "Films/B (2002)");
        return false;
    };
    EXPECT_TRUE(walkFilmSource(
        folder / "Films", ended, [&](FilmJob job) { names.push_back(job.name); }, [] {},
        [&](const std::string& path, ReadTrouble trouble) {
            unreadable.push_back(path);
            troubles.push_back(trouble);
        }));
    EXPECT_EQ(names, (std::vector<std::string>{"A (2001)", "C (2003)"}));
    EXPECT_EQ(unreadable, std::vector<std::string>{folder / "Films/B (2002)"});
    EXPECT_EQ(troubles, std::vector<ReadTrouble>{ReadTrouble::unavailable});
}

TEST(FilmWalk, ASourceWhoseListingBreaksOffGivesNothing)
{
    TempFolder folder;
    for (const char* name : {"A (2001)", "B (2002)", "C (2003)", "D (2004)"})
        std::filesystem::create_directories(folder / "Films/" + name);
    // The first folder read is the source: it breaks off after "." and ".." and two more entries,
    // so what was read would look like a source of two films.
    breakOffNextFolderReading(4);
    const Walked walked = walk(folder / "Films");
    EXPECT_FALSE(walked.ok);
    EXPECT_TRUE(walked.jobs.empty());
    EXPECT_TRUE(walked.unreadable.empty());
    EXPECT_EQ(walk(folder / "Films").jobs.size(), 4u);
}
