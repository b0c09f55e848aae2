// The small routines of the keep store and its jobs: album ids, sizes in GB and in listings, names
// and paths from the PC, the tab-separated lines of listings and kept lists, and removing a tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A keep goes ahead only while at least this much stays free on the device.
inline constexpr int64_t keepReserveBytes = 10737418240; // 10 GiB
// A kept list larger than this is treated as absent.
inline constexpr int64_t maxKeptListBytes = 33554432; // 32 MiB

// Any thread. The album's folder name under root + "/music": fnv1a64 of the ASCII-lower-cased PC
// folder as 16 lower-case hexadecimal digits.
std::string keptAlbumId(std::string_view pcFolder);

// Any thread. "%.1f GB" of bytes / 2^30.
std::string formatGigabytes(int64_t bytes);

// Any thread. Not empty, not "." or "..", none of "/", "\" and ":", no byte below 0x20.
bool isSafeName(std::string_view name);

// Any thread. One tab-separated line read in place: the line of text that begins at position at (a
// line's start, lines cut at LF with one CR at a line's end dropped); next is where the following
// line begins. False when the line holds no TAB (an empty line included); otherwise before is the
// text before its first TAB and after the text after it (further TABs stay in after), both pointing
// into text. A PC's listing is read this way, so a job holds the listing and positions in it,
// never a copy of every line.
bool tabLineAt(std::string_view text, std::size_t at, std::size_t& next, std::string_view& before,
               std::string_view& after);

// Any thread. Calls visit(before, after, lineStart) for each line of text that holds a TAB, in
// order, as tabLineAt reads it.
template <typename Visit> void forEachTabLine(std::string_view text, Visit&& visit)
{
    std::string_view before, after;
    for (std::size_t at = 0, next = 0; at < text.size(); at = next)
        if (tabLineAt(text, at, next, before, after)) visit(before, after, at);
}

// Any thread. The leading decimal digits of a listing's size field, capped at the largest int64_t;
// 0 when it does not begin with a digit (a sign included).
int64_t listedSize(std::string_view text);

// Any thread. a + b for sizes of 0 or more, capped at the largest int64_t instead of wrapping.
int64_t addSizes(int64_t a, int64_t b);

// Any thread. A file is there with exactly this size: a listed photo or track already on the device.
bool hasFileOfSize(const std::string& file, int64_t size);

// Any thread. Appends one kept list line: path, TAB, signature, LF.
void appendKeptLine(std::string& text, std::string_view path, std::string_view signature);

// Any thread. Deletes the visible tree under the folder: each file (a link to a file or a folder
// removed as the link itself, never followed), each visible subfolder in turn, then the folder; a
// folder that is itself a link is removed as the link. True when the folder's name is gone.
bool removeTree(const std::string& folder);
