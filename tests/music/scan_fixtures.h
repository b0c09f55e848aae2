// Helpers for album scan tests: a collection with its music marker, waiting for a scan
// (support/scan_wait.h), running encoders as child processes, and reading an index back as lines.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "music/album_scanner.h"
#include "music/music_marker.h"
#include "support/scan_wait.h"
#include "support/temp_folder.h"

extern char** environ;

// A source folder of albums and a collection folder whose marker names it.
struct MusicLibrary
{
    TempFolder root;
    std::string source = root / "Music";
    std::string collection = root / "Collection";

    MusicLibrary() { EXPECT_TRUE(writeMusicIni(collection, source)); }
    std::string add(const std::string& relative, std::string_view bytes = "not really audio")
    {
        return root.write("Music/" + relative, bytes);
    }
};

// Polls until the condition holds; false when it never did within ten seconds.
template <typename Condition>
bool pollUntil(Condition condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Runs a program found on PATH with the arguments, its output discarded; its exit code, or -1.
inline int runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The lines of a text split at CR LF; the text after the last CR LF is left out.
inline std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
