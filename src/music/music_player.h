// MusicPlayer: album playback, one album at a time, owned by the Scene: local folders decoded from
// disk, albums on a sharing PC streamed in ranges; the output device follows the headset session.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct PlayerAudio;
class HttpStream;

// Which audio backends the player may use.
enum class AudioBackends
{
    system,   // PulseAudio, then ALSA: a machine without sound says so
    nullOnly, // miniaudio's null device, which plays in real time into nothing; for tests
};

// Main thread only (the threads it owns are its own business). Cannot be copied.
class MusicPlayer
{
  public:
    explicit MusicPlayer(AudioBackends backends = AudioBackends::system);
    // Stops the track, then joins the stream disposals still running.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // An audio output is open.
    bool hasDevice() const;
    // A track is loaded: from its start until it is stopped, also while it sits at its end.
    bool hasSound() const;
    // Loads and starts an album from startTrack (a path as in tracks, or empty for the first), or jumps
    // within the loaded one. The caller judges success by hasSound with albumPath equal to its path,
    // and otherwise shows status.
    void playAlbum(const std::string& path, const std::string& name, const std::string& startTrack);
    // Starts track i; true when it plays.
    bool play(int32_t i);
    // The panel's "Next track": the next track that starts, or the album cleared after the last.
    void next();
    // Once per frame: moves on when the current track has reached its end.
    void tick();
    // The panel's "Stop": stops the track and forgets the album (status stays).
    void clearAlbum();
    // Unloads the current track without forgetting the album; never waits for the network.
    void stop();
    // The current track's file name without folders and extension; empty when there is none.
    std::string currentTitle() const;
    // The current track's path as in tracks; empty when there is none.
    std::string currentTrack() const;
    // True when a headset session starts running, false when it stops: the output moves over and the
    // track carries on where it was.
    void setHeadsetOutput(bool headset);
    // (Re)opens the engine on the headset's or the desktop's device; true when it opened.
    bool openDevice(bool preferHeadset);

    std::unique_ptr<PlayerAudio> audio; // the audio library's objects
    std::vector<std::string> tracks;    // the loaded album's playable tracks in play order, relative paths
    std::string albumPath; // the loaded album's folder or track-list address; empty when none plays
    std::string albumName; // the album's display name, for the log and the panel
    int32_t index = -1;    // position of the current track in tracks; -1 when none
    std::string status;    // why the last album load gave nothing to play; emptied by every new load

  private:
    // One finished stream being destroyed on its own thread, so stopping never waits for the network.
    struct Disposal
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void dispose(std::unique_ptr<HttpStream> stream);
    void reapDisposals();
    bool playRemote(const std::string& track);
    bool playLocal(const std::string& track);
    // Tries play from position start on until one track starts.
    bool playFrom(int32_t start);
    int32_t positionOf(const std::string& track) const;

    std::list<Disposal> disposals; // running or finished, joined by reapDisposals and the destructor
};
