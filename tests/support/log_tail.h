// What the program's one log gained while a part of a test ran. The log is opened once per process,
// under the home of the moment, so a test cannot know where it lies; it finds the file through the
// descriptor the process holds, which also reaches a log whose folder a past test removed.
// Children forked meanwhile write through the same descriptor, so their lines count too. The test
// needs a home of its own (TemporaryHome) from before its first line: test programs run side by
// side, and any two that log under one home empty and overwrite each other's log.
#pragma once

#include <string>

class LogTail
{
  public:
    // Opens the log when nothing was logged yet (a line naming the test) and notes where it ends.
    LogTail();

    // The lines logged since, each with its time.
    std::string text() const;

    // Whether a line logged since reads exactly so after its time.
    bool holds(const std::string& line) const;

    // Whether a line logged since matches the ECMAScript pattern whole after its time.
    bool holdsMatching(const std::string& pattern) const;

    // The text as a pattern that matches it alone.
    static std::string quoted(const std::string& text);

  private:
    std::string file;  // the log, reached through this process's descriptor of it
    std::size_t start = 0;
};
