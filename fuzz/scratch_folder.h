// scratchFolder: a folder of its own for a harness whose reader takes only a path, in /dev/shm so its
// files live in memory, removed at exit. The program's log goes to /dev/null so its lines pile up nowhere.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/files.h"

inline std::string& scratchFolderMade()
{
    static std::string folder;
    return folder;
}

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
    scratchFolderMade() = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolderMade(), ignored);
    });
    return folder;
}
