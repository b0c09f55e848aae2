// A temporary home for one test: HOME and the XDG folders pointed at a fresh temporary folder and
// put back afterwards, as a plain object and as a test fixture.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

// The home for the life of the object.
class TemporaryHome
{
  public:
    TemporaryHome() { pointHomeAt(environment, home.path); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    TempFolder home;

  private:
    ScopedEnvironment environment;
};

// The home from SetUp to TearDown, so operations that save settings never touch the real user's.
class SceneHome : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.path.empty());
        pointHomeAt(environment.emplace(), home.path);
    }
    void TearDown() override { environment.reset(); }

    // Where Settings::save puts the global file under this home.
    std::string globalSettingsFile() const { return home.path + "/config/Nuvra/settings.ini"; }

    TempFolder home;

  private:
    std::optional<ScopedEnvironment> environment;
};
