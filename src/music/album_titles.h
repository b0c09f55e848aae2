// Titles for the album card: an album title cleaned of edition and format notes (it keys the
// album-info cache), a track's title from its file name, and the cap on the text both read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest album title or file name read: a longer one is cut first, so the work of cleaning it and
// the title it gives (and with it the album-info cache key) stay bounded.
inline constexpr std::size_t maxTitleInputBytes = 1024;

// Any thread. The text cut to at most maxTitleInputBytes without splitting a UTF-8 sequence.
std::string capTitleInput(std::string_view text);

// Any thread. Square-bracket groups removed, then parenthesised groups holding a digit or an edition
// or format word ("remaster", "deluxe", "edition", "disc", "cd", "flac", "mp3", "bonus", "expanded",
// "anniversary", any case), then trimmed; the trimmed title when that leaves nothing.
std::string cleanAlbumTitle(std::string_view album);

// Any thread. The file name after the last "/", cut before its last ".", without a leading track
// number ("03", "1-03", "2.07") and the separators after it, trimmed; the name with its number when
// nothing else is left.
std::string trackTitleFromFileName(std::string_view path);
