// Runs another program with an argument vector (never through a shell) and collects what it writes
// to its standard output, for helpers such as the file pickers whose answer is their output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Output beyond this many bytes is read and thrown away, so the child never blocks on a full pipe.
inline constexpr std::size_t programOutputCap = 1048576;

enum class ProgramRun
{
    finished,   // the program ran and ended; exitCode holds its exit status
    notStarted, // the program could not be started (most often: it is not installed)
};

// Any thread; blocks until the program has ended. Starts arguments[0], looked up on PATH, with the
// whole vector as its arguments and the caller's environment. Its standard input is empty, its
// standard error is discarded, and its standard output is read to the end into output (at most
// cap bytes kept). exitCode is the exit status, or -1 when the program ended by a signal.
ProgramRun runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitCode,
                               std::size_t cap = programOutputCap);
