// The decoding state each thread keeps for itself: made on the thread's first decode, released when
// the thread ends, so threads that decode at the same time share nothing.
#pragma once

struct DecoderThreadState
{
    DecoderThreadState();
    ~DecoderThreadState();
    DecoderThreadState(const DecoderThreadState&) = delete;
    DecoderThreadState& operator=(const DecoderThreadState&) = delete;

    // The thread's TurboJPEG decompressor (a tjhandle); null when it could not be created, and then
    // every decode on this thread fails without trying again.
    void* factory = nullptr;
};

// Any thread: the calling thread's own state, made on its first use.
DecoderThreadState& decoderThreadState();
