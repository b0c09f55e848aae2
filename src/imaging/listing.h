// Turning a load's source into its ordered picture list: the shared collection's "/list" lines,
// the case-folded order, and the filter for names the program cannot carry safely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One usable line of a shared collection's listing: size TAB time TAB relative path.
struct SharedListingLine
{
    uint64_t size = 0;             // the file's size in bytes, the key number of its cell
    int64_t stamp = 0;             // its last-write time (100-ns ticks since 1601), part of its cell key
    std::string_view relativePath; // '/' between folders, as received; a view into the line
};

// Any thread. One line of a "/list" body (cut at LF, a CR kept), read in place: false unless it has
// a first TAB (not the line's last byte) and a second TAB. The size is the leading decimal digits
// (0 when none, the largest 64-bit number when too many), the stamp the signed decimal number at
// the start of the middle field (0 when none), the path everything after the second TAB.
bool readSharedListingLine(std::string_view line, SharedListingLine& parsed);

// Any thread. The listing order: texts compared with 'A'-'Z' folded to 'a'-'z', byte by byte as
// unsigned values, a prefix first; texts equal after folding are then ordered by their raw bytes,
// so the order never depends on how the listing arrived.
bool listedBefore(std::string_view a, std::string_view b);

// Any thread. False for a name holding a control byte (below 0x20, or 0x7F) or invalid UTF-8:
// such names cannot travel through a shared collection's addresses and listings, so a shared
// listing leaves those pictures out. (A local folder keeps names that are not UTF-8.)
bool isListableName(std::string_view name);

// Any thread. A folder source without trailing '/' (a lone "/" stays), so the relative names cut
// from the listed paths, and the collection key, do not depend on how the folder was written.
std::string withoutTrailingSeparators(std::string source);
