// The player's track lists: which files it plays, a local album's play order (loose files, then disc
// or all subfolders) and the track listing a sharing PC sends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Any thread. By name: the lower-cased extension is exactly ".flac", ".mp3" or ".wav", and the name
// is no Mac companion file ("._01.mp3").
bool isPlayableAudio(std::string_view path);

// Any thread. A local album's playable tracks in play order, relative to the folder: its own files
// sorted ignoring case, then, for each subfolder in that order that is taken, the subfolder, "/" and
// its files sorted the same way. A subfolder is taken when its name begins with "cd", "disc" or "disk"
// in any case, or whenever the folder itself holds no playable file.
std::vector<std::string> listPlayableTracks(const std::string& folder);

// Any thread. The playable tracks of a PC's track listing, in the order sent: each "\n"-ended line's
// text after its first TAB. Lines without a TAB, and paths holding a control byte (CR and LF among
// them, which could never name a file on the PC), are skipped.
std::vector<std::string> readTrackListing(std::string_view listing);
