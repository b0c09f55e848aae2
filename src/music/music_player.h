// MusicPlayer: album playback, one album at a time, owned by the Scene.
// For now it opens no audio output: it reports no device, so listening stays off and nothing plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Main thread only. Cannot be copied.
class MusicPlayer
{
  public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // An audio output is open.
    bool hasDevice() const;
    // A track is loaded (playing or paused).
    bool hasSound() const;
    // Plays the album from startTrack (a relative track path, or empty for the first playable
    // track). Nothing happens without a device or with an empty albumPath.
    void playAlbum(const std::string& albumPath, const std::string& albumName, const std::string& startTrack);
    // Called every frame: moves on to the next track when one has ended.
    void tick();
    // Reopens the output on the headset's device (true) or the desktop's (false) when it differs.
    void setHeadsetOutput(bool headset);
    // The panel's "Next track" and "Stop" (which forgets the album).
    void next();
    void clearAlbum();
    // The current track's file name without folders and extension, and its path as in tracks;
    // empty when there is none.
    std::string currentTitle() const;
    std::string currentTrack() const;

    std::string albumPath; // the loaded album's folder or track-list address; empty when none
    std::string status;    // why the last album gave nothing to play; empty when there is nothing to say
    std::vector<std::string> tracks; // the loaded album's playable tracks, relative to the album
    std::string albumName;           // the album's display name
    int32_t index = -1;              // position of the current track in tracks; -1 when none
};
