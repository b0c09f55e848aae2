// Child programs whose standard output is read through a pipe: posix_spawnp with an argument
// vector, every descriptor close-on-exec, the child waited for with waitpid retried on EINTR.
#include "platform/program_output.h"
#include "platform/spawn_attributes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

extern char** environ;

namespace {

void closeIfOpen(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads until end of file, keeping at most cap bytes.
void readToEnd(int fd, std::string& output, std::size_t cap)
{
    std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            return;
        }
        const std::size_t room = output.size() < cap ? cap - output.size() : 0;
        output.append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
    }
}

} // namespace

ProgramRun runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitCode,
                               std::size_t cap)
{
    output.clear();
    exitCode = -1;
    if (arguments.empty() || arguments[0].empty()) return ProgramRun::notStarted;
    std::vector<char*> argv = argumentVector(arguments);

    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return ProgramRun::notStarted;
    int readEnd = pipeEnds[0];
    int writeEnd = pipeEnds[1];

    // dup2 onto a standard stream clears close-on-exec there; everything above 2 is closed, so the
    // child holds nothing of ours but the pipe's write end as its output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const FreshSignalAttributes attributes;
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    closeIfOpen(writeEnd);
    if (error != 0) {
        closeIfOpen(readEnd);
        return ProgramRun::notStarted;
    }

    readToEnd(readEnd, output, cap);
    closeIfOpen(readEnd);
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return ProgramRun::finished;
}
