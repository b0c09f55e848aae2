// The per-thread decoding state: a thread_local object that lives from the thread's first decode to
// the thread's end.
#include "imaging/decoder_thread_state.h"

#include <turbojpeg.h>

DecoderThreadState::DecoderThreadState() : factory(tjInitDecompress()) {}

DecoderThreadState::~DecoderThreadState()
{
    if (factory != nullptr) tjDestroy(factory);
}

DecoderThreadState& decoderThreadState()
{
    thread_local DecoderThreadState state;
    return state;
}
