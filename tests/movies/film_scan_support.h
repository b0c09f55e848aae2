// What the film scanner tests share: a movie collection in a private home, tiny films made with
// ffmpeg, waiting for a scan (support/scan_wait.h), and reading back a collection folder, its index
// rows and a title card's ground.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "movies/film_scanner.h"
#include "movies/movie_marker.h"
#include "support/scan_wait.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

// A movie collection whose marker names a source folder of films, both in a fresh temporary folder,
// with the log kept away from the real user's.
class FilmCollection : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        ASSERT_TRUE(writeMovieIni(collection, source));
    }

    TemporaryHome home;
    TempFolder folder;
    const std::string source = folder / "Films";
    const std::string collection = folder / "Nuvra/Films";
};

// Makes a one-second test-pattern video at the path (its container by the extension); false when
// ffmpeg left no file.
bool makeTinyFilm(const std::string& path);

// Every entry of the folder, hidden ones included: name to its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder);

// The lines of an index text after its header, each without its CR LF, sorted.
std::vector<std::string> sortedIndexRows(const std::string& text);

// The width, height and the ground colour of a PNG title card (read between the frame and the
// top line); width 0 when the file is no PNG.
struct CardGround
{
    int width = 0;
    int height = 0;
    std::array<int, 3> ground{};
};
CardGround readCardGround(const std::string& path);
