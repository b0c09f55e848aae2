// The music player's placeholder: no output device is opened, so every request is a quiet no-op
// exactly as the real player behaves on a machine without sound.
#include "music/music_player.h"

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer() = default;

bool MusicPlayer::hasDevice() const
{
    return false;
}

bool MusicPlayer::hasSound() const
{
    return false;
}

void MusicPlayer::playAlbum(const std::string&, const std::string&, const std::string&)
{
    // Without a device there is nothing to play on.
}

void MusicPlayer::tick() {}

void MusicPlayer::setHeadsetOutput(bool) {}

void MusicPlayer::next() {}

void MusicPlayer::clearAlbum()
{
    albumPath.clear();
    albumName.clear();
    tracks.clear();
    index = -1;
}

std::string MusicPlayer::currentTitle() const
{
    const std::string track = currentTrack();
    const size_t slash = track.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? track : track.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string MusicPlayer::currentTrack() const
{
    if (index < 0 || static_cast<size_t>(index) >= tracks.size()) return std::string();
    return tracks[static_cast<size_t>(index)];
}
