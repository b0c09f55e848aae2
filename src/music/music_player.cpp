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
