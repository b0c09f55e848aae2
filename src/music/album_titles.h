// Titles for the album card: an album title cleaned of edition and format notes (it keys the
// album-info cache), a track's title from its file name, and the cap on text given to a regex.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest text handed to a regular expression: the library's matcher recurses per character of a
// group and would overflow the stack on a long one.
inline constexpr std::size_t maxRegexInputBytes = 1024;

// Any thread. The text cut to at most maxRegexInputBytes without splitting a UTF-8 sequence.
std::string capForRegex(std::string_view text);

// Any thread. Square-bracket groups removed, then parenthesised groups holding a digit or an edition
// or format word ("remaster", "deluxe", "edition", "disc", "cd", "flac", "mp3", "bonus", "expanded",
// "anniversary", any case), then trimmed; the trimmed title when that leaves nothing.
std::string cleanAlbumTitle(std::string_view album);

// Any thread. The file name after the last "/", cut before its last ".", without a leading track
// number ("03", "1-03", "2.07") and the separators after it, trimmed; the name with its number when
// nothing else is left.
std::string trackTitleFromFileName(std::string_view path);
