// The decoding state each thread keeps for itself: made on the thread's first decode, released when
// the thread ends, so threads that decode at the same time share nothing.
#pragma once

#include "imaging/cubic_scaler.h"

#include <cstdint>
#include <vector>

struct DecoderThreadState
{
    DecoderThreadState();
    ~DecoderThreadState();
    DecoderThreadState(const DecoderThreadState&) = delete;
    DecoderThreadState& operator=(const DecoderThreadState&) = delete;

    // The thread's TurboJPEG decompressor (a tjhandle); null when it could not be created, and then
    // every decode on this thread fails without trying again.
    void* factory = nullptr;

    // Buffers kept from one decode to the next, so a thread does not fault in fresh pages for every
    // picture: the file's bytes (only their first bytes are in use; a buffer grown past
    // keptFileBytes is given back after the picture), the scaler and the row a row-wise decoder
    // hands it, and the thumbnail job's picture, which cells are read into.
    std::vector<uint8_t> fileBytes;
    CubicScaler scaler;
    std::vector<uint8_t> row;
    Image picture;
};

// A thread keeps a file buffer up to this size between pictures.
inline constexpr std::size_t keptFileBytes = std::size_t(64) << 20;

// Any thread: the calling thread's own state, made on its first use.
DecoderThreadState& decoderThreadState();
