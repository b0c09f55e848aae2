// runIsolated: fork, work in the child over a shared anonymous mapping, _exit, and judge the
// child's exit in the parent. The child never returns into the caller's code.
#include "imaging/isolated_call.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

bool runIsolated(const std::function<bool(uint8_t* shared)>& work, std::size_t resultBytes, uint8_t* result)
{
    // One byte in front of the result says the work finished and succeeded.
    std::size_t mappedBytes = resultBytes + 1;
    void* mapping =
        mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return false;
    auto* shared = static_cast<uint8_t*>(mapping);
    pid_t child = fork();
    if (child == 0) {
        // The child: a fault ends it quietly by the default actions (no crash reporter of the
        // parent's runs here), and a stuck decoder is ended by SIGALRM.
        for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
            signal(signalNumber, SIG_DFL);
        alarm(isolatedCallSeconds);
        bool ok = false;
        try {
            ok = work(shared + 1);
        } catch (...) {
            ok = false; // never unwind into the caller's frames in the child
        }
        shared[0] = ok ? 1 : 0;
        _exit(ok ? 0 : 1);
    }
    bool ok = false;
    if (child > 0) {
        int status = 0;
        pid_t waited;
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        ok = waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && shared[0] == 1;
        if (ok && resultBytes > 0) std::memcpy(result, shared + 1, resultBytes);
    }
    munmap(mapping, mappedBytes);
    return ok;
}
