// Film names: the title, year and director read from a folder or file name, the film kind of a
// category folder, the title-card colour of a kind, and the safe picture names films are filed under.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Words cut from the end of a director text, compared with the lower-cased word.
inline constexpr std::array<std::string_view, 38> releaseTags = {
    "1080p",   "720p",  "480p",  "2160p",  "4k",     "8k",       "uhd",        "hd",     "sd",  "bluray",
    "blu-ray", "brrip", "bdrip", "dvdrip", "dvd",    "webrip",   "web-dl",     "webdl",  "web", "remux",
    "x264",    "x265",  "h264",  "h265",   "hevc",   "xvid",     "divx",       "aac",    "ac3", "dts",
    "hdr",     "hdr10", "dv",    "proper", "repack", "extended", "remastered", "unrated"};

// The grounds of film title cards as 0xRRGGBB; a kind's hash picks one.
inline constexpr std::array<int32_t, 6> filmCardColours = {0x1F3A5F, 0x3D2B56, 0x23463F,
                                                           0x4A2C2A, 0x2E3B55, 0x4B2142};

// Picture names are cut to this many bytes before the extension is added.
inline constexpr std::size_t maxPictureNameBytes = 90;

// Any thread. Splits a film name (a folder name, or a file name without its extension) into its
// title (always assigned), its year and its director (assigned only when found; pass them empty).
// "Heat (1995) - Michael Mann [1080p] BluRay" gives Heat, 1995, Michael Mann.
void parseFilmName(std::string_view name, std::string& title, std::string& year, std::string& director);

// Any thread. The lower-cased word is one of releaseTags.
bool isReleaseTag(std::string_view word);

// Any thread. The film kind of a category folder's name: "Series", "Short", "Cartoon",
// "Instructional", "Documentary", "Film", else the name itself ("Film" when it is empty).
std::string filmKindFromFolder(std::string_view category);

// Any thread. The title-card ground of a kind: filmCardColours at fnv1a32(kind) modulo 6.
int32_t filmCardColour(std::string_view kind);

// Any thread. The text made safe as a file name: control bytes and < > : " / \ | ? * become blanks,
// blanks around it and dots at its ends go (a leading dot would hide the picture), and it is cut
// to at most 90 bytes without splitting a character. Never empty: "film" stands in.
std::string safeFileName(std::string_view text);
