// The music player on miniaudio's null device with short WAV, FLAC and MP3 files made here: play
// order, jumps, skipping what will not play, moving on, the PC's track lists and the device choice.
#include "music/music_player.h"

#include <gtest/gtest.h>

#include "music/output_device.h"
#include "music/player_audio.h"
#include "music/player_tracks.h"
#include "music/range_answers.h"
#include "music/sound_files.h"
#include "support/alsa_errors.h"
#include "support/allocation_watch.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "support/temp_home.h"

namespace {

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace

TEST(PlayerTracks, LooseFilesComeFirstThenDiscOrAllSubfolders)
{
    TempFolder album;
    for (const char* name :
         {"B.flac", "a.mp3", "._a.mp3", "cover.jpg", "CD2/02.flac", "CD2/01.flac", "Scans/x.mp3"})
        album.write(name);
    EXPECT_EQ(listPlayableTracks(album.path),
              (std::vector<std::string>{"a.mp3", "B.flac", "CD2/01.flac", "CD2/02.flac"}));
    TempFolder live;
    for (const char* name : {"Studio/1.flac", "Live/2.mp3", "Live/1.wav"}) live.write(name);
    EXPECT_EQ(listPlayableTracks(live.path), (std::vector<std::string>{"Live/1.wav", "Live/2.mp3", "Studio/1.flac"}));

    const struct { const char* name; bool playable; } cases[] = {
        {"song.FLAC", true}, {"a.mp3", true}, {"x.wav", true}, {"song.m4a", false}, {"song.ogg", false}, {"song", false},
        {"._a.mp3", false},  {"CD1/._b.flac", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPlayableAudio(c.name), c.playable) << c.name;
}

TEST(PlayerTracks, PcListingKeepsPlayablePathsWithoutControlBytes)
{
    EXPECT_EQ(readTrackListing("123\tdisc 1/01 Intro.flac\n123\t01.flac\r\nno tab.flac\n9\tcover.jpg\n"
                               "5\ta\x01" "b.mp3\n7\tlast.mp3"),
              (std::vector<std::string>{"disc 1/01 Intro.flac", "last.mp3"}));
}

TEST(PlayerTracks, APcListingIsReadInPlace)
{
    if (!AllocationWatch::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // 1 MiB of lines holding only a TAB, then one track: only the track's path is copied.
    std::string listing;
    for (int i = 0; i < 512 * 1024; ++i)
        listing += "\t\n";
    listing += "7\tlast.mp3";
    std::vector<std::string> tracks;
    int64_t held = 0;
    {
        AllocationWatch watch;
        tracks = readTrackListing(listing);
        held = watch.mostBytesHeld();
    }
    EXPECT_EQ(tracks, std::vector<std::string>{"last.mp3"});
    EXPECT_LT(held, int64_t(4096));
}

TEST(OutputDevice, HeadsetAndDesktopRules)
{
    const std::vector<OutputDeviceName> mixed = {
        {"Oculus Virtual Audio Device", false, false},
        {"Steam Streaming Speakers", true, false},
        {"Speakers", false, false},
        {"Headphones", true, false},
    };
    const std::vector<OutputDeviceName> noDefault = {{"Oculus X", true, false}, {"Speakers", false, false}};
    const std::vector<OutputDeviceName> discard = {{"Discard all samples", true, true}};
    const std::vector<OutputDeviceName> lowerCase = {{"oculus audio", false, false}};
    const struct { const char* name; const std::vector<OutputDeviceName>& devices; bool headset; int32_t chosen; } cases[] = {
        {"desktop takes the default left", mixed, false, 3},
        {"headset takes the first Oculus", mixed, true, 0},
        {"desktop without a default left", noDefault, false, 1},
        {"a discarding device is no output", discard, false, -1},
        {"headset never falls back", {{{"Speakers", true, false}}}, true, -1},
        {"names match case and all", lowerCase, true, -1},
        {"no devices", {}, false, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseOutputDevice(c.devices, c.headset), c.chosen) << c.name;
}

namespace {

// Ticks until ready holds; the null device plays in real time, so a short track ends soon.
bool tickUntil(MusicPlayer& player, const std::function<bool()>& ready)
{
    return pollUntil([&] {
        player.tick();
        return ready();
    });
}

} // namespace

// The tests that read the log run in a child process (withOwnLog), each with its own player.
TEST(PlayerOnNullDevice, TheAudioLibrariesTalkToTheLogNotToStderr)
{
    withOwnLog([] {
        MusicPlayer player{AudioBackends::nullOnly};
        const std::string printed =
            stderrDuring([] { EXPECT_TRUE(openMissingAlsaDevice("nuvra-no-such-pcm")); });
        EXPECT_EQ(printed, "");
        EXPECT_NE(logText().find("Audio: ALSA "), std::string::npos);
        EXPECT_NE(logText().find("nuvra-no-such-pcm"), std::string::npos);

        // ALSA says the same at every device it tries: the log takes a bounded share of it.
        for (int i = 0; i < 50; ++i)
            openMissingAlsaDevice("nuvra-no-such-pcm");
        EXPECT_EQ(countOf(logText(), "Audio: ALSA "), 12);
        EXPECT_EQ(countOf(logText(), "Audio: further ALSA messages are left out"), 1);

        // The audio library's own errors and warnings are kept; its commentary is not.
        ma_log* log = ma_context_get_log(&player.audio->context);
        ASSERT_NE(log, nullptr);
        ma_log_post(log, MA_LOG_LEVEL_ERROR, "[ALSA] Failed to open the device.\n");
        ma_log_post(log, MA_LOG_LEVEL_WARNING, "[PulseAudio] Failed to connect.");
        ma_log_post(log, MA_LOG_LEVEL_INFO, "Attempting to initialize the null backend...\n");
        EXPECT_NE(logText().find("  Audio: [ALSA] Failed to open the device.\n"), std::string::npos);
        EXPECT_NE(logText().find("  Audio: [PulseAudio] Failed to connect.\n"), std::string::npos);
        EXPECT_EQ(logText().find("Attempting"), std::string::npos);
    });
}

TEST(PlayerOnNullDevice, PlaysSkipsWhatWontPlayMovesOnAndClearsAfterTheLast)
{
    withOwnLog([] {
        MusicPlayer player{AudioBackends::nullOnly};
        ASSERT_TRUE(player.hasDevice());
        TempFolder album;
        ASSERT_TRUE(writeWavTone(album / "01 One.wav", 0.2));
        album.write("02 Bad.mp3", "this is no MP3 at all");
        ASSERT_TRUE(convertAudio(album / "01 One.wav", album / "03 Three.flac"));
        ASSERT_TRUE(convertAudio(album / "01 One.wav", album / "04 Four.mp3"));

        player.playAlbum(album.path, "Ann — Loud", "");
        EXPECT_TRUE(player.hasSound());
        EXPECT_EQ(player.albumPath, album.path);
        EXPECT_EQ(player.albumName, "Ann — Loud");
        EXPECT_EQ(player.currentTrack(), "01 One.wav");
        EXPECT_EQ(player.currentTitle(), "01 One");
        EXPECT_NE(logText().find("Audio: playing Ann — Loud, track 1 of 4: 01 One.wav"), std::string::npos);

        ASSERT_TRUE(tickUntil(player, [&] { return player.index == 2; }));
        EXPECT_NE(logText().find("Audio: couldn't play " + album.path + "/02 Bad.mp3 ("), std::string::npos);
        ASSERT_TRUE(tickUntil(player, [&] { return player.index == 3; }));
        ASSERT_TRUE(tickUntil(player, [&] { return player.index == -1; }));
        EXPECT_FALSE(player.hasSound());
        EXPECT_TRUE(player.albumPath.empty());
        EXPECT_TRUE(player.tracks.empty());
        player.next(); // no album: nothing happens
        EXPECT_EQ(player.index, -1);
    });
}

TEST(PlayerOnNullDevice, JumpsWithinTheLoadedAlbumAndNextClearsAfterTheLast)
{
    withOwnLog([] {
        MusicPlayer player{AudioBackends::nullOnly};
        TempFolder album;
        ASSERT_TRUE(writeWavTone(album / "a.wav", 5));
        ASSERT_TRUE(writeWavTone(album / "b.wav", 5));
        player.playAlbum(album.path, "Album", "elsewhere.wav"); // not in the album: the first track
        EXPECT_EQ(player.index, 0);
        for (const char* same : {"", "a.wav"}) player.playAlbum(album.path, "Album", same);
        EXPECT_EQ(countOf(logText(), "Audio: playing Album"), 1);
        player.playAlbum(album.path, "Album", "b.wav");
        EXPECT_EQ(player.currentTrack(), "b.wav");
        EXPECT_TRUE(player.hasSound());

        // The headset's output is not there on this machine: the default device takes over mid-track.
        player.setHeadsetOutput(true);
        EXPECT_TRUE(player.hasSound());
        EXPECT_EQ(player.currentTrack(), "b.wav");
        const int opened = countOf(logText(), "Audio: sound goes to");
        player.setHeadsetOutput(true);
        EXPECT_EQ(countOf(logText(), "Audio: sound goes to"), opened);

        player.next();
        EXPECT_EQ(player.index, -1);
        EXPECT_TRUE(player.albumPath.empty());
    });
}

TEST(PlayerOnNullDevice, TellsWhyThePcsMusicCantBeHad)
{
    withOwnLog([] {
        MusicPlayer player{AudioBackends::nullOnly};
        LoopbackHttpServer busy(httpAnswer(503, "drive asleep"));
        LoopbackHttpServer refusing(httpAnswer(404, "no"));
        const struct { std::string url; std::string status; } cases[] = {
            {busy.url("/nuvra/tracks?folder=A"), "the PC can't reach the drive the music is on"},
            {"http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/nuvra/tracks?folder=A", "the PC isn't answering"},
            {refusing.url("/nuvra/tracks?folder=A"), "the PC wouldn't send this album"},
        };
        for (const auto& c : cases) {
            player.playAlbum(c.url, "Remote", "");
            EXPECT_EQ(player.status, c.status) << c.url;
            EXPECT_TRUE(player.albumPath.empty()) << c.url;
            EXPECT_FALSE(player.hasSound());
        }
        EXPECT_NE(logText().find("Audio: nothing playable in " + cases[0].url + " (" + cases[0].status + ")"), std::string::npos);
    });
}

TEST(PlayerOnNullDevice, StreamsAnAlbumFromThePc)
{
    withOwnLog([] {
        MusicPlayer player{AudioBackends::nullOnly};
        TempFolder scratch;
        ASSERT_TRUE(writeWavTone(scratch / "t.wav", 0.2));
        ASSERT_TRUE(convertAudio(scratch / "t.wav", scratch / "t.mp3"));
        const std::string mp3 = readWholeFile(scratch / "t.mp3");
        ASSERT_FALSE(mp3.empty());
        LoopbackHttpServer pc([&](int socket, const std::string& request) {
            const std::string path = requestPath(request);
            if (path.rfind("/nuvra/tracks?", 0) == 0)
                sendAllBytes(socket, httpAnswer(200, "1\tgone.mp3\n2\tnoise.mp3\n10\tCD1/01 Intro.mp3\n"));
            else if (path == "/nuvra/track?folder=Jazz&file=CD1%2F01%20Intro.mp3") sendAllBytes(socket, rangeAnswer(request, mp3));
            else if (path == "/nuvra/track?folder=Jazz&file=noise.mp3") sendAllBytes(socket, rangeAnswer(request, std::string(5000, 'n')));
            else sendAllBytes(socket, httpAnswer(404, ""));
        });
        const std::string album = pc.url("/nuvra/tracks?folder=Jazz");
        player.playAlbum(album, "Jazz", "");
        EXPECT_TRUE(player.hasSound());
        EXPECT_EQ(player.albumPath, album);
        EXPECT_EQ(player.currentTitle(), "01 Intro");
        const std::string log = logText();
        EXPECT_NE(log.find("Audio: couldn't reach " + pc.url("/nuvra/track?folder=Jazz&file=gone.mp3") + "\n"), std::string::npos);
        EXPECT_NE(log.find("Audio: couldn't decode " + pc.url("/nuvra/track?folder=Jazz&file=noise.mp3") + " ("), std::string::npos);
        EXPECT_NE(log.find("Audio: playing Jazz from the PC, track 3 of 3: CD1/01 Intro.mp3"), std::string::npos);
        ASSERT_TRUE(tickUntil(player, [&] { return player.index == -1; }));
    });
}

TEST(PlayerOnNullDevice, TitlesDropFoldersAndTheLastExtension)
{
    TemporaryHome home;
    MusicPlayer player{AudioBackends::nullOnly};
    player.tracks = {"CD1/03 Song.name.flac", "README"};
    const struct { int32_t index; const char* title; const char* track; } cases[] = {
        {0, "03 Song.name", "CD1/03 Song.name.flac"}, {1, "README", "README"}, {2, "", ""}, {-1, "", ""},
    };
    for (const auto& c : cases) {
        player.index = c.index;
        EXPECT_EQ(player.currentTitle(), c.title) << c.index;
        EXPECT_EQ(player.currentTrack(), c.track) << c.index;
    }
    player.index = -1;
}
