// Running a codec library that is not safe against damaged files in a separate process: this same
// program started again as a helper, so a crash or a hang inside the library fails one picture
// instead of ending the program. A fresh process (not a fork) keeps other threads' locks out of it.
#pragma once

#include "imaging/picture_codecs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A helper that runs longer than this is ended.
inline constexpr unsigned helperProcessSeconds = 30;

// Any thread. Starts this program again with marker as its only argument, sends it the request and
// waits for its answer: true when the helper's work succeeded, and then result holds its
// resultBytes bytes. A helper that cannot start, crashes, hangs or answers short gives false.
bool runInHelperProcess(const char* marker, ByteView request, uint8_t* result, std::size_t resultBytes);

// The work a helper does: the request in, the answer out; false when it failed.
using HelperWork = bool (*)(ByteView request, std::vector<uint8_t>& answer);

// Called from a static constructor, before main. When this process was started as the helper
// for marker, it reads the request from standard input, does the work, writes the answer to
// standard output and ends the process; otherwise it returns at once.
void serveAsHelperProcess(const char* marker, HelperWork work);
