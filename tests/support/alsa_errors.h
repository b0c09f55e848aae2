// Making the ALSA library complain and seeing where its complaint went: a playback device that does
// not exist, asked for while stderr is caught in a file.
#pragma once

#include <functional>
#include <string>

// Asks the system's ALSA library to open the playback device name, which must not exist; ALSA then
// reports an error through its error handler. False when the library could not be loaded or the
// device opened after all.
bool openMissingAlsaDevice(const std::string& name);

// Runs body with the process's stderr sent to a temporary file and returns what was written there.
std::string stderrDuring(const std::function<void()>& body);
