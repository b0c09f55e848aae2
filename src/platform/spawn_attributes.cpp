// The signal set-up and argument vector shared by every posix_spawnp of the program.
#include "platform/spawn_attributes.h"

#include <signal.h>

FreshSignalAttributes::FreshSignalAttributes()
{
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

FreshSignalAttributes::~FreshSignalAttributes()
{
    posix_spawnattr_destroy(&attributes);
}

std::vector<char*> argumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}
