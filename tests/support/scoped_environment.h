// Environment variables set (or removed) for one test and put back afterwards, and the same for the
// home folders: HOME and the XDG folders pointed at a temporary folder.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets (or, with nullopt, removes) environment variables; the destructor puts the old values back.
// Main thread only, and only while no other thread reads the environment.
class ScopedEnvironment
{
  public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::optional<std::string>& value);

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Points HOME at home, XDG_CONFIG_HOME at home + "/config" and XDG_DATA_HOME at home + "/data" for
// as long as environment lives, so nothing a test saves reaches the real user's folders.
void pointHomeAt(ScopedEnvironment& environment, const std::string& home);
