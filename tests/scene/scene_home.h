// A test fixture that points HOME and the XDG folders at a fresh temporary folder for one test and
// puts the old values back afterwards, so operations that save settings never touch the real user's.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scene/temp_folder.h"

class SceneHome : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.path.empty());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* old = getenv(name);
            saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        }
        setenv("HOME", home.path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

    // Where Settings::save puts the global file under this home.
    std::string globalSettingsFile() const { return home.path + "/config/Nuvra/settings.ini"; }

    TempFolder home;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};
