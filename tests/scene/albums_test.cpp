// Albums in the scene: the album list of the filtered items, where tracks are read from, the
// status texts of playing, and the camera flight to an opened album and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/scene.h"

namespace {

struct AlbumRow
{
    std::string audio, artist, title, caption;
};

// One photo "/m/<i>.jpg" and one instance showing it per row; a row with every field empty gets no
// index line.
void addAlbums(Scene& scene, const std::vector<AlbumRow>& rows)
{
    scene.tags.columns = {"audio", "artist", "title"};
    scene.photos.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        scene.photos[i].path = "/m/" + std::to_string(i) + ".jpg";
        scene.photos[i].caption = rows[i].caption;
        const AlbumRow& r = rows[i];
        if (!r.audio.empty() || !r.artist.empty() || !r.title.empty())
            scene.tags.rows[std::to_string(i) + ".jpg"] = {r.audio, r.artist, r.title};
        scene.insts[i].tile.x = static_cast<float>(i);
    }
    scene.photoCount = static_cast<int32_t>(rows.size());
    scene.instCount = static_cast<int32_t>(rows.size());
    scene.tags.found = true;
}

const std::string dash = " \xE2\x80\x94 ";

} // namespace

TEST(Albums, ListsEachAlbumOnceUnderItsFirstLabel)
{
    Scene scene(nullptr, nullptr);
    addAlbums(scene, {{"/a", "Ann", "First", ""},
                      {"/b", "", "Only Title", ""},
                      {"/a", "Bob", "Second", ""},
                      {"", "Ann", "No Audio", ""},
                      {"/c", "", "", "cover"},
                      {"", "", "", ""},
                      {"/d", "Dee", "Filtered", ""}});
    using Entries = std::vector<std::pair<std::string, std::string>>;
    auto listed = [&scene] {
        Entries entries;
        for (const AlbumListEntry& entry : scene.albumList())
            entries.push_back({entry.folder, entry.label});
        return entries;
    };
    EXPECT_EQ(listed(), (Entries{{"/a", "Ann" + dash + "First"},
                                 {"/b", "Only Title"},
                                 {"/c", ""},
                                 {"/d", "Dee" + dash + "Filtered"}}));

    scene.tagFilter["artist"] = {"Ann", "Bob"};
    EXPECT_EQ(listed(), (Entries{{"/a", "Ann" + dash + "First"}}));
    // Photos beyond the loader's count are not listed.
    scene.tagFilter.clear();
    scene.photoCount = 2;
    EXPECT_EQ(listed(), (Entries{{"/a", "Ann" + dash + "First"}, {"/b", "Only Title"}}));
}

TEST(Albums, TracksComeFromTheFolderOrTheSharingPc)
{
    Scene scene(nullptr, nullptr);
    EXPECT_EQ(scene.albumTracksSource("/music/A B"), "/music/A B");
    scene.keep.root = "/kept"; // nothing kept: the PC, when there is one, or the folder
    EXPECT_EQ(scene.albumTracksSource("/music/A B"), "/music/A B");
    scene.pcBaseUrl = "http://192.168.1.5:8080";
    EXPECT_EQ(scene.albumTracksSource("/music/A B"),
              "http://192.168.1.5:8080/nuvra/tracks?folder=%2Fmusic%2FA%20B");
}

TEST(Albums, PlayingWordsEveryFailureForTheStatusLine)
{
    struct Case
    {
        const char* name;
        std::string notice;
        bool canListen;
        std::string keepRoot;
        int32_t item;
        std::string status; // empty: nothing shown
        double seconds;
        std::string playerReason = {}; // what the player says went wrong
    };
    const Case cases[] = {
        {"notice", "Nothing to listen to yet:\nits _nuvra.csv lists no albums", true, "", 0,
         "This collection has nothing to listen to yet: its _nuvra.csv lists no albums", 4},
        {"notice without a device", "Nothing to listen to:\nits _nuvra.csv has no audio column", false, "", 5,
         "This collection has nothing to listen to: its _nuvra.csv has no audio column", 4},
        {"cannot listen", "", false, "", 0, "", 0},
        {"item outside", "", true, "", 3, "", 0},
        {"item negative", "", true, "", -1, "", 0},
        {"no audio", "", true, "", 1, "No audio listed for Quiet", 3},
        {"no audio, caption", "", true, "", 2, "No audio listed for cover.jpg", 3},
        {"not kept", "", true, "/kept", 0, "Loud isn't kept on this headset, and no PC is sharing it", 4},
        {"player did not start", "", true, "", 0,
         "Couldn't play Loud: its audio wasn't found or wouldn't open", 5},
        {"player's reason", "", true, "", 0, "Couldn't play Loud: the PC isn't answering", 5,
         "the PC isn't answering"},
    };
    for (const Case& c : cases) {
        Scene scene(nullptr, nullptr);
        addAlbums(scene, {{"/a", "Ann", "Loud", ""}, {"", "", "Quiet", ""}, {"", "x", "", "cover.jpg"}});
        scene.now = 10;
        scene.listenNotice = c.notice;
        scene.canListen = c.canListen;
        scene.keep.root = c.keepRoot;
        scene.musicPlayer.status = c.playerReason;
        scene.playAlbum(c.item);
        EXPECT_EQ(scene.statusText, c.status) << c.name;
        if (!c.status.empty()) {
            EXPECT_EQ(scene.statusUntil, 10 + c.seconds) << c.name;
        }
    }
}

TEST(Albums, OpeningFliesBesideTheAlbumAndClosingFliesBack)
{
    Scene scene(nullptr, nullptr);
    scene.settings.drift = 0;
    scene.settings.endless = false;
    addAlbums(scene, {{"/a", "Ann", "Loud", ""}, {"/b", "", "Soft", ""}});
    // Two tiled items 1.2 m across, at rest: the viewing distance is 1.2 x 1.05 + 0.15 = 1.41 m.
    const Float3 places[] = {{0, 0, 0}, {10, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        scene.insts[i].from = scene.insts[i].to = Float4{places[i].x, places[i].y, places[i].z, 0};
        scene.insts[i].nfrom.w = scene.insts[i].nto.w = 1.2f;
    }
    const float distance = 1.2f * 1.05f + 0.15f;

    // The eye straight above the first album: no horizontal right exists, so +x is used.
    scene.cameraPos = scene.eyePos = Float3{0, 10, 0};
    scene.openAlbum(0);
    EXPECT_EQ(scene.albumPhoto, 0);
    EXPECT_EQ(scene.albumFolder, "/a");
    EXPECT_TRUE(scene.focusing);
    EXPECT_TRUE(scene.turnToTarget);
    EXPECT_EQ(scene.focusIndex, 0);
    EXPECT_EQ(scene.hoverIndex, 0);
    EXPECT_NEAR(scene.albumViewPoint.y, distance, 1e-5);
    EXPECT_NEAR(scene.albumViewPoint.x, 0, 1e-6);
    EXPECT_NEAR(scene.focusTarget.y, distance, 1e-5);
    EXPECT_NEAR(scene.lookTarget.x, 0.32f * distance, 1e-5);
    EXPECT_NEAR(scene.lookTarget.y, 0, 1e-6);

    // A second album while one is open: its own viewing point, the first way back. The eye sits
    // 0.5 m ahead of the rig, and it is the eye that ends up at the viewing distance.
    scene.cameraPos = Float3{10, 0, 5.5f};
    scene.eyePos = Float3{10, 0, 5};
    scene.openAlbum(1);
    EXPECT_EQ(scene.albumPhoto, 1);
    EXPECT_EQ(scene.albumFolder, "/b");
    EXPECT_NEAR(scene.albumViewPoint.x, 10, 1e-5);
    EXPECT_NEAR(scene.albumViewPoint.z, distance + 0.5f, 1e-5);
    // Looking along -z, the right is +x: the album stays on the left of the view.
    EXPECT_NEAR(scene.lookTarget.x, 10 + 0.32f * distance, 1e-5);
    EXPECT_NEAR(scene.lookTarget.z, 0, 1e-5);

    scene.closeAlbum();
    EXPECT_EQ(scene.albumPhoto, -1);
    EXPECT_EQ(scene.albumFolder, "");
    EXPECT_TRUE(scene.focusing);
    EXPECT_FALSE(scene.turnToTarget);
    EXPECT_EQ(scene.focusIndex, -1);
    EXPECT_EQ(scene.hoverIndex, -1);
    EXPECT_EQ(scene.focusTarget.y, 10.0f);
    EXPECT_EQ(scene.lookTarget.x, 0.0f);

    // Closing again, or opening an item that shows no photo, changes nothing.
    scene.focusing = false;
    scene.closeAlbum();
    scene.insts[1].tile.x = 7;
    scene.openAlbum(1);
    scene.openAlbum(2);
    EXPECT_FALSE(scene.focusing);
    EXPECT_EQ(scene.albumPhoto, -1);
}
