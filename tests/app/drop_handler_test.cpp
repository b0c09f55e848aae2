// Dropped folders and files in a temporary folder: linking, opening, falling back to a new photo
// folder, and copying without ever replacing an existing picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/drop_handler.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A photo folder with one collection "trip" holding "old.jpg", plus a dropped-from area.
struct DropFixture
{
    TempFolder temp;
    std::string photos = temp.path + "/Pictures/Nuvra";
    std::vector<std::string> calls;

    DropFixture()
    {
        temp.write("Pictures/Nuvra/trip/old.jpg", "old picture");
        temp.write("elsewhere/trip/new.jpg", "other trip");
        temp.write("elsewhere/summer/beach.jpg", "beach");
        temp.write("elsewhere/old.jpg", "replacement");
        temp.write("elsewhere/fresh.jpg", "fresh");
        temp.write("blocker", "a file where a folder would go");
    }

    DropContext context(const std::string& photoFolder)
    {
        DropContext c;
        c.photoFolder = photoFolder;
        c.collectionSource = [this] { return photos + "/trip"; };
        c.openCollection = [this] { calls.push_back("reload"); };
        c.openCollectionNamed = [this](const std::string& name) { calls.push_back("open " + name); };
        c.setPhotoRoot = [this](const std::string& folder) { calls.push_back("root " + folder); };
        c.setStatus = [this](const std::string& text, double seconds) {
            calls.push_back("status " + text + " " + std::to_string(static_cast<int>(seconds)));
        };
        return c;
    }
};

TEST(DropHandler, FoldersAreLinkedOpenedOrBecomeThePhotoFolder)
{
    struct Case
    {
        const char* name;
        std::string dropped;     // below the temporary folder
        std::string photoFolder; // empty: the fixture's photo folder
        std::vector<std::string> calls;
        bool linkMade;
    };
    const Case cases[] = {
        {"the photo folder itself", "Pictures/Nuvra", "", {}, false},
        {"the photo folder with a trailing slash", "Pictures/Nuvra/", "", {}, false},
        {"a new folder", "elsewhere/summer", "", {"reload", "open summer"}, true},
        {"a new folder with a trailing slash", "elsewhere/summer/", "", {"reload", "open summer"}, true},
        {"a name the photo folder already has", "elsewhere/trip", "", {"reload", "open trip 2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropFixture f;
        const std::string dropped = f.temp.path + "/" + c.dropped;
        EXPECT_EQ(handleDrop({dropped}, f.context(f.photos)), 0);
        EXPECT_EQ(f.calls, c.calls);
        const std::string link = f.photos + "/summer";
        EXPECT_EQ(fs::is_symlink(link), c.linkMade);
        if (c.linkMade) {
            EXPECT_EQ(readAll(link + "/beach.jpg"), "beach");
        }
        EXPECT_EQ(readAll(f.photos + "/trip/old.jpg"), "old picture");
    }
}

TEST(DropHandler, AFolderWhoseNameIsTakenIsLinkedUnderTheNextFreeName)
{
    DropFixture f;
    f.temp.write("Pictures/Nuvra/trip 2/x.jpg", "another trip");
    const std::string dropped = f.temp.path + "/elsewhere/trip";
    handleDrop({dropped}, f.context(f.photos));
    EXPECT_EQ(f.calls, (std::vector<std::string>{"reload", "open trip 3"}));
    EXPECT_TRUE(fs::is_symlink(f.photos + "/trip 3"));
    EXPECT_EQ(readAll(f.photos + "/trip 3/new.jpg"), "other trip");
    EXPECT_EQ(readAll(f.photos + "/trip/old.jpg"), "old picture");

    // Dropped again, it opens the link it already has and makes no other.
    f.calls.clear();
    handleDrop({dropped + "/"}, f.context(f.photos));
    EXPECT_EQ(f.calls, (std::vector<std::string>{"reload", "open trip 3"}));
    EXPECT_FALSE(fs::exists(f.photos + "/trip 4"));

    // A collection folder of the photo folder dropped onto the window opens itself.
    f.calls.clear();
    handleDrop({f.photos + "/trip"}, f.context(f.photos));
    EXPECT_EQ(f.calls, (std::vector<std::string>{"reload", "open trip"}));
}

TEST(DropHandler, AFolderThatCannotBeLinkedBecomesThePhotoFolder)
{
    DropFixture f;
    const std::string dropped = f.temp.path + "/elsewhere/summer";
    // The photo folder would have to live inside a plain file, so no link can be made there.
    handleDrop({dropped}, f.context(f.temp.path + "/blocker/Nuvra"));
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"root " + dropped, "status Using photos from " + dropped + " 4"}));
}

TEST(DropHandler, FilesAreCopiedWithoutReplacingAndCountedOnce)
{
    DropFixture f;
    const std::string from = f.temp.path + "/elsewhere/";
    EXPECT_EQ(handleDrop({from + "fresh.jpg", from + "old.jpg"}, f.context(f.photos)), 1);
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"status Added 1 photo to " + f.photos + "/trip 4", "reload"}));
    EXPECT_EQ(readAll(f.photos + "/trip/fresh.jpg"), "fresh");
    EXPECT_EQ(readAll(f.photos + "/trip/old.jpg"), "old picture");
    // Nothing but the two pictures is left in the collection (no temporary files).
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.photos + "/trip"))
        ++entries;
    EXPECT_EQ(entries, 2);

    f.calls.clear();
    EXPECT_EQ(handleDrop({from + "old.jpg", from + "missing.jpg"}, f.context(f.photos)), 0);
    EXPECT_TRUE(f.calls.empty()); // nothing copied: no message, no reload
}

TEST(DropHandler, SeveralFilesAreReportedInThePlural)
{
    DropFixture f;
    const std::string from = f.temp.path + "/elsewhere/";
    EXPECT_EQ(handleDrop({from + "fresh.jpg", from + "summer/beach.jpg"}, f.context(f.photos)), 2);
    EXPECT_EQ(f.calls.front(), "status Added 2 photos to " + f.photos + "/trip 4");
}

TEST(DropHandler, TheNameIsTheLastComponentAfterTrailingSlashes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/trip", "trip"}, {"/a/b/trip/", "trip"}, {"/a/b/trip//", "trip"}, {"trip", "trip"}, {"/", ""},
    };
    for (auto [path, name] : cases)
        EXPECT_EQ(droppedName(path), name) << path;
}

} // namespace
