// Running a codec library that is not safe against damaged files in a child process, so a crash or
// a hang inside it fails one picture instead of ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Any thread. Forks; the child runs work with a zeroed shared buffer of resultBytes and ends; true
// when work returned true in the child, and then result holds what the child wrote. A child that
// crashes, or runs longer than isolatedCallSeconds, gives false. resultBytes may be 0.
inline constexpr unsigned isolatedCallSeconds = 30;
bool runIsolated(const std::function<bool(uint8_t* shared)>& work, std::size_t resultBytes, uint8_t* result);
