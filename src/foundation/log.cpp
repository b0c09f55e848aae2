// The process-wide log file: opened (and emptied) by the first line of a run, flushed after every line.
// One mutex keeps lines whole and in timestamp order; a failed open switches logging off for the run.
#include "foundation/log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "foundation/paths.h"
#include "platform/file_system.h"

namespace {

std::once_flag logOpenOnce;
std::mutex logMutex;
FILE* logFile = nullptr; // set once under logOpenOnce; never closed (the runtime closes it at exit)

FILE* openLogFile()
{
    std::string folder = logFolder();
    // One level only, and an existing folder is fine: the result is not looked at.
    mkdir(folder.c_str(), 0777);
    return openFileCloseOnExec(folder + "/nuvra.log", "w");
}

} // namespace

void logLine(const char* format, ...)
{
    std::call_once(logOpenOnce, [] { logFile = openLogFile(); });
    if (logFile == nullptr || format == nullptr) return;

    std::lock_guard lock(logMutex);
    // The time is read under the mutex so lines stand in the file in timestamp order.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    std::fprintf(logFile, "%02d:%02d:%02d.%03d  ", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(now.tv_nsec / 1000000));
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(logFile, format, arguments);
    va_end(arguments);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}
