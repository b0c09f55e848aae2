// The signal set-up shared by every posix_spawnp of the program.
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
