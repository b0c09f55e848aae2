// Spawn attributes every child program gets: signal dispositions at their defaults and no signal
// blocked, as in a freshly started program, whatever this process changed for itself.
#pragma once

#include <spawn.h>

// Any thread. Owns the attributes for the life of the object; hand get() to posix_spawnp.
class FreshSignalAttributes
{
  public:
    FreshSignalAttributes();
    ~FreshSignalAttributes();
    FreshSignalAttributes(const FreshSignalAttributes&) = delete;
    FreshSignalAttributes& operator=(const FreshSignalAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes; }

  private:
    posix_spawnattr_t attributes;
};
