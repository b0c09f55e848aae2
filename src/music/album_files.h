// Which files of an album folder are its tracks and its cover, what kind of picture a byte string
// holds, and the safe file name an album's picture is stored under. Shared with films and sharing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Any thread. The tracks (by isTrack) as paths relative to the folder: its own tracks sorted with
// lessIgnoringCase, then the tracks of each subfolder isDisc accepts (of every subfolder when the
// folder holds no track itself) as "sub/name", subfolders and each group sorted. One level deep.
std::vector<std::string> listTracksInOrder(const std::string& folder, bool (*isTrack)(std::string_view),
                                           bool (*isDisc)(std::string_view));

// Any thread. The album's audio files as paths relative to the folder: its own audio files sorted
// with lessIgnoringCase, then the audio files of each disc subfolder (of every subfolder when the
// folder holds no audio file itself) as "sub/name", each group sorted. One level deep; may be empty.
std::vector<std::string> listAlbumTracks(const std::string& folder);

// Any thread. The full path of the best cover among the names (highest coverScore, then the larger
// file, then the first listed); files under 2048 bytes never count. Empty when none qualifies.
// Files are only asked for their size, never opened. A name whose size cannot be asked is passed
// over; when unreadable is given, such a name (listed, but gone or out of reach since) ends the
// choice instead: nothing is chosen and its full path is stored there. A name whose size the user
// may not ask is always passed over, and its full path added to notAllowed when that is given.
std::string chooseAlbumCover(const std::string& folder, const std::vector<std::string>& names,
                             std::string* unreadable = nullptr, std::vector<std::string>* notAllowed = nullptr);

// Any thread. 0 to 4: how likely the file name is the front cover; 0 means never (a Mac companion
// file among them).
int coverScore(std::string_view name);

// Any thread. ".jpg", ".png", ".gif", ".bmp" or ".webp" from the first bytes of a picture; empty when
// there are fewer than 12 bytes or the format is none of those.
std::string imageExtensionFromBytes(std::string_view bytes);

// Any thread. The text as a file name: no control bytes or characters file systems forbid, blanks
// collapsed, no leading or trailing blanks and dots, at most 110 bytes cut at a character; never empty.
std::string safeAlbumFolderName(std::string_view text);
