// The check for a newer version: the reply's line lookup, the comparable number of a version text,
// and the thread body that fetches "version.txt" once and hands a newer version to the main loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "scene/scene.h"

// Where the check asks; the host is the one the newer-version notice names.
inline const std::string versionCheckUrl = std::string("https://") + updateHost + "/nuvra/get/version.txt";
// A version text longer than this is not a version.
inline constexpr std::size_t maxVersionTextBytes = 32;

// Any thread. The value of the first line whose key (the text before the line's first blank) is
// exactly key; LF ends a line and one CR before it is dropped. Empty when no line has the key.
std::string lineValue(const std::string& text, const std::string& key);
// Any thread. The digits after the last dot as a number; -1 when there is no dot, nothing or
// anything but digits after it, or the number does not fit in 31 bits.
int32_t versionNumber(const std::string& version);
// Any thread. Both numbers are 0 or more and current's is the smaller.
bool isNewerVersion(const std::string& current, const std::string& latest);
// Any thread. A text the status line may show as a version: short and printable ASCII only.
bool isShowableVersionText(const std::string& version);

// Where the thread publishes a newer version: text under the mutex, then the flag.
struct VersionNotice
{
    std::mutex& mutex;
    std::string& latest;
    std::atomic<bool>& ready;
};

// The thread body: one GET of url (given up soon after stop turns true); a 200 answer whose
// "windows" line is newer than running is published. Nothing is logged or retried.
void versionCheckThread(const std::string& url, const std::string& running, VersionNotice notice,
                        const std::atomic<bool>& stop);
