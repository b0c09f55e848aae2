// scratchFolder: a folder of its own for a harness whose reader takes only a path, in /dev/shm so its
// files live in memory. The program's log is sent to /dev/null so a reader's log lines pile up nowhere.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/files.h"

inline std::string scratchFolder(const std::string& name)
{
    struct stat info {};
    const std::string base = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    const std::string folder = base + "/nuvra-fuzz-" + name + "-" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    const std::string data = folder + "/data";
    mkdir(data.c_str(), 0700);
    mkdir((data + "/Nuvra").c_str(), 0700);
    symlink("/dev/null", (data + "/Nuvra/nuvra.log").c_str());
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    return folder;
}
