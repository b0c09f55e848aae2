// What every child program is spawned with: signal dispositions at their defaults and no signal
// blocked, as in a freshly started program, and the argument vector posix_spawnp takes.
#pragma once

#include <spawn.h>

#include <string>
#include <vector>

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

// Any thread. Pointers into arguments, ending in a null one; valid while arguments lives unchanged.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments);
