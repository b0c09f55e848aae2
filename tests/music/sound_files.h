// Short audio files made by the tests: a WAV tone written in code, FLAC and MP3 copies made from it
// by ffmpeg; the log's text, checks of the log in a process of their own, and polling with a cap.
#pragma once

#include <functional>
#include <string>

// Writes a 16-bit mono 44.1 kHz WAV tone of the given length to path; true when written.
bool writeWavTone(const std::string& path, double seconds);
// The WAV's bytes without writing them.
std::string wavToneBytes(double seconds);
// Converts one audio file into another by ffmpeg (the format from the target's extension); true on success.
bool convertAudio(const std::string& from, const std::string& to);
// The log file's whole text so far.
std::string logText();

// Runs body in a child process under a home of its own and fails the test when a check in body
// failed. The log opens once per process, at its first line, in the home of that moment, so only
// a fresh process logs where its test can read it. The child starts the test again from its
// beginning: everything body needs is made inside it.
void withOwnLog(const std::function<void()>& body);

// Calls ready() every millisecond until it holds, at most capMs times; tests assert the result so a
// hang shows as a failure.
bool pollUntil(const std::function<bool()>& ready, int capMs = 10000);
