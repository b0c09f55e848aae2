// The music player: device choice, album loading (local folders and albums on a PC), starting
// tracks, moving on at a track's end, switching the output, and disposing of finished streams.
#include "music/music_player.h"

#include <cstring>

#include "foundation/log.h"
#include "foundation/plain_http.h"
#include "foundation/url.h"
#include "music/music_files.h"
#include "music/output_device.h"
#include "music/player_audio.h"
#include "music/player_tracks.h"
#include "platform/alsa_messages.h"

namespace {

// The reason shown when a PC's track list did not come, by the HTTP status (0: no answer at all).
const char* listingFailure(uint32_t status)
{
    if (status == 503) return "the PC can't reach the drive the music is on";
    if (status == 0) return "the PC isn't answering";
    return "the PC wouldn't send this album";
}

// ALSA repeats one complaint at every device it tries (about forty lines without a sound card);
// the first few say why, and past this many the log says once that the rest are left out.
constexpr int32_t maxLoggedAlsaMessages = 12;

std::atomic<int32_t> alsaMessagesLogged{0};

// Any thread: ALSA calls it from whichever thread met the error.
void logAlsaMessage(const char* line)
{
    const int32_t count = alsaMessagesLogged.fetch_add(1);
    if (count < maxLoggedAlsaMessages)
        logLine("Audio: ALSA %s", line);
    else if (count == maxLoggedAlsaMessages)
        logLine("Audio: further ALSA messages are left out");
}

// Any thread: the audio library posts from its device threads too. Its errors and warnings say
// why a device would not open; the rest is a running commentary.
void logAudioLibraryMessage(void*, ma_uint32 level, const char* message)
{
    if (level > MA_LOG_LEVEL_WARNING || message == nullptr) return;
    int length = static_cast<int>(std::strlen(message));
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r'))
        --length;
    logLine("Audio: %.*s", length, message);
}

bool makeContext(PlayerAudio& audio, AudioBackends backends)
{
    // Only real outputs for the program: the library's default list would quietly fall back to its
    // null device, and a machine without sound would seem to play.
    static const ma_backend systemBackends[] = {ma_backend_pulseaudio, ma_backend_alsa};
    static const ma_backend nullBackend[] = {ma_backend_null};
    const bool system = backends == AudioBackends::system;
    ma_context_config config = ma_context_config_init();
    audio.logOk = ma_log_init(nullptr, &audio.log) == MA_SUCCESS &&
                  ma_log_register_callback(
                      &audio.log, ma_log_callback_init(logAudioLibraryMessage, nullptr)) == MA_SUCCESS;
    if (audio.logOk) config.pLog = &audio.log;
    return ma_context_init(system ? systemBackends : nullBackend, system ? 2 : 1, &config, &audio.context) ==
           MA_SUCCESS;
}

} // namespace

MusicPlayer::MusicPlayer(AudioBackends backends) : audio(std::make_unique<PlayerAudio>())
{
    // The libraries below the audio library print on stderr by default; the terminal stays clean.
    routeAlsaMessages(logAlsaMessage);
    audio->contextOk = makeContext(*audio, backends);
    if (!openDevice(false)) logLine("Audio: no sound device, so listening is off");
}

MusicPlayer::~MusicPlayer()
{
    stop();
    if (audio->engineOk) ma_engine_uninit(&audio->engine);
    if (audio->contextOk) ma_context_uninit(&audio->context);
    if (audio->logOk) ma_log_uninit(&audio->log);
    for (Disposal& disposal : disposals) disposal.thread.join();
}

bool MusicPlayer::hasDevice() const
{
    return audio->engineOk;
}

bool MusicPlayer::hasSound() const
{
    return audio->soundOk;
}

bool MusicPlayer::openDevice(bool preferHeadset)
{
    stop();
    if (audio->engineOk) {
        ma_engine_uninit(&audio->engine);
        audio->engineOk = false;
    }
    audio->preferHeadset = preferHeadset;
    std::string deviceName = "the default device";
    ma_device_id chosenId{};
    bool chosen = false;
    ma_device_info* devices = nullptr;
    ma_uint32 count = 0;
    if (audio->contextOk &&
        ma_context_get_devices(&audio->context, &devices, &count, nullptr, nullptr) == MA_SUCCESS && count > 0) {
        std::vector<OutputDeviceName> names;
        for (ma_uint32 i = 0; i < count; ++i) {
            const bool alsaDiscard = audio->context.backend == ma_backend_alsa && std::string(devices[i].id.alsa) == "null";
            names.push_back({devices[i].name, devices[i].isDefault != 0, alsaDiscard});
        }
        const int32_t pick = chooseOutputDevice(names, preferHeadset);
        if (pick >= 0) {
            chosenId = devices[pick].id;
            deviceName = devices[pick].name;
            chosen = true;
        }
    }
    // The engine opens its own device, but on the player's context so it uses only its backends.
    if (audio->contextOk) {
        ma_engine_config config = ma_engine_config_init();
        config.pContext = &audio->context;
        config.pPlaybackDeviceID = chosen ? &chosenId : nullptr;
        audio->engineOk = ma_engine_init(&config, &audio->engine) == MA_SUCCESS;
    }
    if (audio->engineOk) logLine("Audio: sound goes to %s", deviceName.c_str());
    else logLine("Audio: couldn't open %s", deviceName.c_str());
    return audio->engineOk;
}

int32_t MusicPlayer::positionOf(const std::string& track) const
{
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i] == track) return static_cast<int32_t>(i);
    return 0;
}

bool MusicPlayer::playFrom(int32_t start)
{
    for (int32_t i = start; i < static_cast<int32_t>(tracks.size()); ++i)
        if (play(i)) return true;
    return false;
}

void MusicPlayer::playAlbum(const std::string& path, const std::string& name, const std::string& startTrack)
{
    if (!audio->engineOk || path.empty()) return;
    if (path == albumPath && audio->soundOk) {
        if (startTrack.empty() || startTrack == currentTrack()) return;
        playFrom(positionOf(startTrack));
        return;
    }
    clearAlbum();
    status.clear();
    if (isHttpUrl(path)) {
        std::string listing;
        uint32_t answer = 0;
        if (!plainHttpGet(path, listing, answer)) {
            logLine("Audio: couldn't list %s (%d)", path.c_str(), static_cast<int>(answer));
            status = listingFailure(answer);
        }
        tracks = readTrackListing(listing);
    } else {
        tracks = listPlayableTracks(path);
    }
    albumPath = path;
    albumName = name;
    bool started = false;
    if (tracks.empty()) {
        const std::string reason = status.empty() ? std::string() : " (" + status + ")";
        logLine("Audio: nothing playable in %s%s", path.c_str(), reason.c_str());
        if (status.empty()) status = "no tracks Nuvra can play";
    } else {
        started = playFrom(startTrack.empty() ? 0 : positionOf(startTrack));
    }
    if (!started) albumPath.clear();
}

bool MusicPlayer::play(int32_t i)
{
    stop();
    if (i < 0 || i >= static_cast<int32_t>(tracks.size())) {
        index = -1;
        return false;
    }
    index = i;
    const std::string& track = tracks[static_cast<std::size_t>(i)];
    return isHttpUrl(albumPath) ? playRemote(track) : playLocal(track);
}

bool MusicPlayer::playRemote(const std::string& track)
{
    const std::string url = trackUrl(albumPath, track);
    auto stream = std::make_unique<HttpStream>();
    if (!stream->open(url)) {
        // No downloader runs yet, so the stream goes at once.
        logLine("Audio: couldn't reach %s", url.c_str());
        return false;
    }
    audio->stream = std::move(stream);
    const ma_decoder_config decoderConfig = ma_decoder_config_init(ma_format_unknown, 0, 0);
    ma_result result = ma_decoder_init(HttpStream::onDecoderRead, HttpStream::onDecoderSeek, audio->stream.get(),
                                       &decoderConfig, &audio->decoder);
    if (result != MA_SUCCESS) {
        logLine("Audio: couldn't decode %s (%d)", url.c_str(), static_cast<int>(result));
        stop();
        return false;
    }
    audio->decoderOk = true;
    ma_sound_config soundConfig = ma_sound_config_init_2(&audio->engine);
    soundConfig.pDataSource = &audio->decoder;
    soundConfig.flags = MA_SOUND_FLAG_NO_SPATIALIZATION;
    result = ma_sound_init_ex(&audio->engine, &soundConfig, &audio->sound);
    if (result != MA_SUCCESS) {
        logLine("Audio: couldn't play %s (%d)", url.c_str(), static_cast<int>(result));
        stop();
        return false;
    }
    audio->soundOk = true;
    ma_sound_start(&audio->sound);
    logLine("Audio: playing %s from the PC, track %d of %d: %s", albumName.c_str(), index + 1,
            static_cast<int>(tracks.size()), track.c_str());
    return true;
}

bool MusicPlayer::playLocal(const std::string& track)
{
    const std::string path = joinPath(albumPath, track);
    // A streamed sound whose file does not decode makes the library leak its data source and touch
    // it from its job thread afterwards, so a plain decoder first checks that the file decodes.
    ma_decoder probe;
    ma_result result = ma_decoder_init_file(path.c_str(), nullptr, &probe);
    if (result == MA_SUCCESS) {
        ma_decoder_uninit(&probe);
        ma_sound_config soundConfig = ma_sound_config_init_2(&audio->engine);
        soundConfig.pFilePath = path.c_str();
        soundConfig.flags = MA_SOUND_FLAG_STREAM | MA_SOUND_FLAG_NO_SPATIALIZATION;
        result = ma_sound_init_ex(&audio->engine, &soundConfig, &audio->sound);
    }
    if (result != MA_SUCCESS) {
        logLine("Audio: couldn't play %s (%d)", path.c_str(), static_cast<int>(result));
        return false;
    }
    audio->soundOk = true;
    ma_sound_start(&audio->sound);
    logLine("Audio: playing %s, track %d of %d: %s", albumName.c_str(), index + 1, static_cast<int>(tracks.size()),
            track.c_str());
    return true;
}

void MusicPlayer::next()
{
    if (index < 0) return;
    if (!playFrom(index + 1)) clearAlbum();
}

void MusicPlayer::tick()
{
    reapDisposals();
    if (audio->soundOk && ma_sound_at_end(&audio->sound)) next();
}

void MusicPlayer::setHeadsetOutput(bool headset)
{
    if (audio->preferHeadset == headset && audio->engineOk) return;
    const bool loaded = audio->soundOk;
    ma_uint64 frame = 0;
    if (loaded) ma_sound_get_cursor_in_pcm_frames(&audio->sound, &frame);
    if (!openDevice(headset) || !loaded) return;
    if (play(index)) ma_sound_seek_to_pcm_frame(&audio->sound, frame);
}

void MusicPlayer::stop()
{
    // A read waiting for the network would hold the audio thread, and with it the sound's teardown.
    if (audio->stream) audio->stream->stopStreaming();
    if (audio->soundOk) {
        ma_sound_uninit(&audio->sound);
        audio->soundOk = false;
    }
    if (audio->decoderOk) {
        ma_decoder_uninit(&audio->decoder);
        audio->decoderOk = false;
    }
    if (audio->stream) dispose(std::move(audio->stream));
}

void MusicPlayer::clearAlbum()
{
    stop();
    index = -1;
    albumPath.clear();
    albumName.clear();
    tracks.clear();
}

std::string MusicPlayer::currentTitle() const
{
    const std::string track = currentTrack();
    std::string name = leafName(track);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string MusicPlayer::currentTrack() const
{
    if (index < 0 || index >= static_cast<int32_t>(tracks.size())) return {};
    return tracks[static_cast<std::size_t>(index)];
}

void MusicPlayer::dispose(std::unique_ptr<HttpStream> stream)
{
    reapDisposals();
    Disposal& disposal = disposals.emplace_back();
    // The stream's destructor joins its downloader, which may still be inside a request.
    disposal.thread = std::thread([owned = std::move(stream), done = &disposal.done]() mutable {
        owned.reset();
        done->store(true);
    });
}

void MusicPlayer::reapDisposals()
{
    for (auto it = disposals.begin(); it != disposals.end();) {
        if (it->done.load()) {
            it->thread.join();
            it = disposals.erase(it);
        } else {
            ++it;
        }
    }
}
