// ALSA reached as the audio library reaches it (dlopen at run time), and stderr caught by pointing
// descriptor 2 at a temporary file for the length of one call.
#include "support/alsa_errors.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "support/temp_folder.h"

bool openMissingAlsaDevice(const std::string& name)
{
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    using OpenPcm = int (*)(void** pcm, const char* name, int stream, int mode);
    using ClosePcm = int (*)(void* pcm);
    const auto openPcm = reinterpret_cast<OpenPcm>(dlsym(library, "snd_pcm_open"));
    const auto closePcm = reinterpret_cast<ClosePcm>(dlsym(library, "snd_pcm_close"));
    void* pcm = nullptr;
    constexpr int playback = 0; // SND_PCM_STREAM_PLAYBACK
    const bool refused = openPcm != nullptr && openPcm(&pcm, name.c_str(), playback, 0) < 0;
    if (pcm != nullptr && closePcm != nullptr) closePcm(pcm);
    dlclose(library);
    return refused;
}

std::string stderrDuring(const std::function<void()>& body)
{
    TempFolder folder;
    const std::string path = folder / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (saved < 0 || file < 0) {
        if (saved >= 0) close(saved);
        if (file >= 0) close(file);
        return "couldn't catch stderr";
    }
    dup2(file, STDERR_FILENO);
    close(file);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return readWholeFile(path);
}
