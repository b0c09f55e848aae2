// PlayerAudio: the audio library's objects behind the music player, kept in one heap block so only
// the player's own code sees the library's header.
#pragma once

#include <memory>

#include <miniaudio.h>

#include "music/http_stream.h"

struct PlayerAudio
{
    ma_log log{};               // the library's messages, passed on to the program's log
    bool logOk = false;         // the log was made (it outlives the context and the engine)
    ma_context context{};       // only for listing playback devices and giving the engine its backends
    bool contextOk = false;     // the context was made
    ma_engine engine{};         // the output on the chosen device
    bool engineOk = false;      // the engine is open
    bool preferHeadset = false; // the output the engine was last opened for
    ma_sound sound{};           // the current track
    bool soundOk = false;       // a track is loaded
    ma_decoder decoder{};       // a remote track's decoder over its stream
    bool decoderOk = false;     // the decoder is initialised
    std::unique_ptr<HttpStream> stream; // the current remote track's bytes; null for a local track
};
