// A stand-in for the picker program: a script named "zenity" first on PATH that prints a set
// answer, exits with a set status and records every call's arguments for the test to read.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

class FakeZenity
{
  public:
    // Set up before the code under test runs; PATH keeps the system folders after the fake.
    FakeZenity()
    {
        folder.write("bin/zenity", "#!/bin/sh\n"
                                   "here=$(dirname \"$0\")\n"
                                   "printf '%s\\036' \"$@\" >> \"$here/calls\"\n"
                                   "printf '\\035' >> \"$here/calls\"\n"
                                   "cat \"$here/answer\"\n"
                                   "exit \"$(cat \"$here/status\")\"\n");
        std::filesystem::permissions(folder / "bin/zenity", std::filesystem::perms::owner_all);
        environment.set("PATH", folder / "bin" + ":/usr/bin:/bin");
        answer("", 1);
    }

    // The next calls print output and exit with status (0 = chosen, 1 = cancelled).
    void answer(const std::string& output, int status) const
    {
        folder.write("bin/answer", output);
        folder.write("bin/status", std::to_string(status));
    }

    // Each call's arguments (without the program's name), in call order.
    std::vector<std::vector<std::string>> calls() const
    {
        std::vector<std::vector<std::string>> result;
        std::istringstream text(readWholeFile(folder / "bin/calls"));
        for (std::string call; std::getline(text, call, '\035');) {
            std::vector<std::string> arguments;
            std::istringstream parts(call);
            for (std::string argument; std::getline(parts, argument, '\036');)
                arguments.push_back(argument);
            result.push_back(arguments);
        }
        return result;
    }

    TempFolder folder{"nuvra-zenity-"};

  private:
    ScopedEnvironment environment;
};
