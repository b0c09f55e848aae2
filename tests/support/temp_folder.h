// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the test ends, plus whole-file helpers for building and checking fixtures in code.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TempFolder
{
  public:
    // The folder's name starts with prefix and ends with six random characters.
    explicit TempFolder(const std::string& prefix = "nuvra-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // path + "/" + relative.
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }

    // Writes bytes to path + "/" + name (name may hold subfolders, which are made) and returns that path.
    std::string write(const std::string& name, std::string_view bytes = "x") const;

    std::string path; // empty when the folder could not be made
};

// The whole content of a file, empty when it cannot be read.
std::string readWholeFile(const std::string& path);
