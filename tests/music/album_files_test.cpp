// Album folder routines: the track listing, the cover choice and its scores, picture sniffing and
// the safe file name pictures are stored under.
#include "music/album_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/unprivileged_child.h"

TEST(AlbumFiles, ScoresCoverNames)
{
    const struct { const char* name; int score; } cases[] = {
        {"front.jpg", 4},          {"Front and Back.jpg", 4}, {"cover.jpg", 3},     {"Folder.PNG", 3},
        {"AlbumArt_Large.jpg", 2}, {"scan01.jpg", 1},         {"Back Cover.jpg", 0}, {"CD.jpg", 0},
        {"disc1.png", 0},          {"small.jpg", 0},          {"AlbumArtSmall.jpg", 0}, {"cover.tif", 0},
        {"cover", 0},              {"photo.webp", 1},         {"._cover.jpg", 0},   {"._front.png", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(coverScore(c.name), c.score) << c.name;
}

TEST(AlbumFiles, ChoosesTheBestCoverByScoreThenSizeThenOrder)
{
    TempFolder folder;
    folder.write("cover.jpg", std::string(1500, 'x'));
    folder.write("folder.png", std::string(100000, 'x'));
    EXPECT_EQ(chooseAlbumCover(folder.path, {"cover.jpg", "folder.png"}), folder / "folder.png");

    folder.write("front.jpg", std::string(40000, 'x'));
    folder.write("big cover.jpg", std::string(900000, 'x'));
    EXPECT_EQ(chooseAlbumCover(folder.path, {"big cover.jpg", "front.jpg"}), folder / "front.jpg");

    folder.write("a.jpg", std::string(5000, 'x'));
    folder.write("b.jpg", std::string(5000, 'x'));
    EXPECT_EQ(chooseAlbumCover(folder.path, {"b.jpg", "a.jpg"}), folder / "b.jpg");
    EXPECT_EQ(chooseAlbumCover(folder.path, {"missing.jpg", "back.jpg", "cover.jpg"}), "");

    // A scan asks to know of a listed name that is gone since: it chooses nothing then.
    std::string unreadable;
    EXPECT_EQ(chooseAlbumCover(folder.path, {"folder.png", "missing.jpg"}, &unreadable), "");
    EXPECT_EQ(unreadable, folder / "missing.jpg");
    unreadable.clear();
    EXPECT_EQ(chooseAlbumCover(folder.path, {"back.jpg", "folder.png"}, &unreadable), folder / "folder.png");
    EXPECT_EQ(unreadable, ""); // a name that never counts is not asked for its size
}

TEST(AlbumFiles, ACoverTheUserMayNotAskForItsSizeIsPassedOver)
{
    TempFolder folder;
    folder.write("Art/folder.png", std::string(100000, 'x'));
    folder.write("Art/cover.jpg", std::string(5000, 'x'));
    ASSERT_TRUE(openToEveryone(folder.path));
    // Listed, but not to be entered: no file in it can be asked for its size.
    std::filesystem::permissions(folder / "Art", std::filesystem::perms(0444));
    const int result = runWithoutRootRights([&] {
        std::string unreadable;
        std::vector<std::string> notAllowed;
        const std::string chosen = chooseAlbumCover(folder / "Art", {"folder.png", "cover.jpg"}, &unreadable, &notAllowed);
        const std::vector<std::string> passedOver = {folder / "Art/folder.png", folder / "Art/cover.jpg"};
        return chosen.empty() && unreadable.empty() && notAllowed == passedOver ? 0 : 1;
    });
    std::filesystem::permissions(folder / "Art", std::filesystem::perms::all);
    EXPECT_EQ(result, 0);
}

TEST(AlbumFiles, SniffsPictureTypes)
{
    const std::string pad(12, '\0');
    const struct { std::string bytes; const char* extension; } cases[] = {
        {"\xFF\xD8" + pad, ".jpg"},
        {"\x89PNG" + pad, ".png"},
        {"GIF89a" + pad, ".gif"},
        {"BM" + pad, ".bmp"},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ".webp"},
        {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), ""},
        {"II*" + pad, ""},
        {"\xFF\xD8\xFF\xE0", ""}, // too short to judge
    };
    for (const auto& c : cases) EXPECT_EQ(imageExtensionFromBytes(c.bytes), c.extension) << c.bytes;
}

TEST(AlbumFiles, MakesSafeFileNames)
{
    const std::string accented = "\xC3\xA9";       // two bytes
    const std::string longName = std::string(109, 'a') + accented + "tail"; // a character across byte 110
    const struct { std::string text; std::string safe; } cases[] = {
        {"Live...", "Live"},
        {"...", "Album"},
        {"", "Album"},
        {"AC/DC: Live?", "AC DC Live"},
        {"  a\t\tb <c> \"d\" | e * f\\g  ", "a b c d e f g"},
        {". Intro .", "Intro"},
        {"Caf" + accented, "Caf" + accented},
        {longName, std::string(109, 'a')},
        {std::string(108, 'a') + " ..." + "tail", std::string(108, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(safeAlbumFolderName(c.text), c.safe) << c.text;
}

TEST(AlbumFiles, ListsAlbumTracksWithDiscFoldersOneLevelDeep)
{
    TempFolder album;
    album.write("02.flac");
    album.write("01.MP3");
    album.write("notes.txt");
    album.write("Disc 2/b.flac");
    album.write("Disc 2/A.flac");
    album.write("Disc 2/deeper/x.flac");
    album.write("Scans/hidden.mp3");
    // A Mac's companions sort first but are no tracks.
    album.write("._01.MP3", "\x00\x05\x16\x07");
    album.write("Disc 2/._A.flac", "\x00\x05\x16\x07");
    const std::vector<std::string> expected = {"01.MP3", "02.flac", "Disc 2/A.flac", "Disc 2/b.flac"};
    EXPECT_EQ(listAlbumTracks(album.path), expected);

    TempFolder bare;
    bare.write("b/2.mp3");
    bare.write("A/1.mp3");
    bare.write("A/0.wav");
    const std::vector<std::string> everySubfolder = {"A/0.wav", "A/1.mp3", "b/2.mp3"};
    EXPECT_EQ(listAlbumTracks(bare.path), everySubfolder);
    EXPECT_TRUE(listAlbumTracks(bare / "missing").empty());
}
