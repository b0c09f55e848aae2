// Environment variables set (or removed) for one test and put back afterwards, and the same for the
// home folders: HOME and the XDG folders pointed at a temporary folder.
#include "support/scoped_environment.h"

#include <stdlib.h>

namespace {

void apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) apply(it->first, it->second);
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value)
{
    const char* old = getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
}

void pointHomeAt(ScopedEnvironment& environment, const std::string& home)
{
    environment.set("HOME", home);
    environment.set("XDG_CONFIG_HOME", home + "/config");
    environment.set("XDG_DATA_HOME", home + "/data");
}
