// ALSA's error handler replaced through dlopen: the audio library loads libasound at run time, and
// one process holds one copy of it, so the handler set here is the one its calls meet.
#include "platform/alsa_messages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// One message is cut at this length; ALSA's are a file position and a sentence.
constexpr int alsaMessageBytes = 512;

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetErrorHandler = int (*)(AlsaErrorHandler handler);
using ErrorText = const char* (*)(int error);

std::atomic<AlsaMessageSink> messageSink{nullptr};
std::atomic<ErrorText> errorText{nullptr};

// The same facts as ALSA's own line ("file:line:(function) message: reason"), handed to the sink.
void sendToSink(const char* file, int line, const char* function, int error, const char* format, ...)
{
    const AlsaMessageSink sink = messageSink.load();
    if (sink == nullptr) return;
    // Each step writes what fits; used stays on the text's end, before the closing zero.
    char message[alsaMessageBytes] = {};
    int used = 0;
    const auto advance = [&used](int written) {
        if (written > 0) used = used + written < alsaMessageBytes ? used + written : alsaMessageBytes - 1;
    };
    advance(std::snprintf(message, sizeof message, "%s:%d:(%s) ", file ? file : "", line,
                          function ? function : ""));
    va_list arguments;
    va_start(arguments, format);
    advance(std::vsnprintf(message + used, sizeof message - used, format ? format : "", arguments));
    va_end(arguments);
    const ErrorText reason = errorText.load();
    if (error != 0 && reason != nullptr)
        std::snprintf(message + used, sizeof message - used, ": %s", reason(error));
    sink(message);
}

} // namespace

bool routeAlsaMessages(AlsaMessageSink sink)
{
    messageSink.store(sink);
    static std::once_flag loadOnce;
    static bool installed = false;
    std::call_once(loadOnce, [] {
        // Never closed: the handler must stay for every later load of the library by the audio code.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        const auto setHandler =
            reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        errorText.store(reinterpret_cast<ErrorText>(dlsym(library, "snd_strerror")));
        installed = setHandler != nullptr && setHandler(sendToSink) == 0;
    });
    return installed;
}
