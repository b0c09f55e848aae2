// Where screenshots go and under which name: "nuvra-YYYYMMDD-HHMMSS.png" in the pictures folder,
// with "-2", "-3", ... added when a picture of that second is already there.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// Tries at most this many names for one second before giving up.
inline constexpr int maxScreenshotNameTries = 100;

// Any thread. The folder screenshots are saved in: "Pictures of Nuvra" in the default photo folder.
std::string screenshotFolder();

// Any thread. "nuvra-%04d%02d%02d-%02d%02d%02d.png" from the local time.
std::string screenshotName(const std::tm& local);

// Any thread. Has write put the picture into a new temporary file beside the final name, then moves
// it onto the first of name, name-2, name-3, ... that does not exist yet, so an existing picture is
// never replaced and a crash never leaves a half-written one under a picture's name. Answers the
// final path; empty (and no file left) when writing or every move failed.
std::string saveUnderFreeName(const std::string& folder, const std::string& name,
                              const std::function<bool(const std::string& path)>& write);
