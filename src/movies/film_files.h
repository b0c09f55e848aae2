// The files of one film: which names are videos and posters, and the choice of a film's video file
// and poster among the files of its folder.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The video file extensions, lower case with their dot.
inline constexpr std::array<std::string_view, 11> videoExtensions = {
    ".mkv", ".mp4", ".avi", ".m4v", ".mov", ".webm", ".mpg", ".mpeg", ".wmv", ".ts", ".m2ts"};

// The pictures that can be a poster, lower case with their dot.
inline constexpr std::array<std::string_view, 5> posterExtensions = {".jpg", ".jpeg", ".png", ".webp",
                                                                     ".bmp"};

// A picture whose name does not say it is a poster is taken only above this many bytes.
inline constexpr uint64_t posterSizeThreshold = 20480;
// A poster is read whole only up to this many bytes; a larger one gives the film a title card.
inline constexpr uint64_t maxPosterBytes = 33554432;

// What a film's folder offers: full paths, each empty when nothing fits.
struct FilmFiles
{
    std::string video;  // the largest readable video file; the first of equal sizes
    std::string poster; // the last picture named as a poster, else the first one above the threshold
    std::string unreadable; // the first candidate whose size was asked but could not be told (gone since
                            // it was listed, out of reach): what the folder holds is not known now
    std::vector<std::string> notAllowed; // candidates the user may not ask for their size: passed over
};

// Any thread. The name, ASCII-lower-cased, ends with one of the entries (lower case, dot included)
// and is longer than that entry.
bool hasExtension(std::string_view name, std::span<const std::string_view> table);

// Any thread. hasExtension with videoExtensions, for a name that is no Mac companion file.
bool isVideoFile(std::string_view name);

// Any thread. Chooses the video file and poster among the candidate names of the folder, taken in
// the order given: the largest video file wins; a picture whose lower-cased name begins with
// "poster", "cover", "folder" or "front" always qualifies and replaces an earlier choice, any other
// picture is taken only while nothing is chosen and when it is larger than 20,480 bytes. Mac
// companion files ("._Heat.mkv") are neither. A candidate whose size the user may not ask is passed
// over, as one the film cannot use.
FilmFiles chooseFilmFiles(const std::string& folder, const std::vector<std::string>& candidates);

// Any thread. The extension a poster is filed under, by its lower-cased path: ".png", ".webp",
// ".bmp", else ".jpg" (so ".jpeg" posters become ".jpg").
std::string posterExtension(std::string_view posterPath);
