// What the scanner makes of free tag and folder texts: one of a few display genres, a release kind
// and a four-digit year. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

// Longer texts are cut (at a character) before a pattern sees them: the standard library's regular
// expressions recurse per character and a crafted tag must not exhaust a worker's stack.
inline constexpr std::size_t maxClassifiedTextBytes = 1024;

// Any thread. "Unknown" for an empty text or one beginning "unknown"; else the display genre of the
// first genre pattern found in the trimmed text; else that trimmed text itself.
std::string foldGenre(std::string_view genre);

// Any thread. "Live", "Remix", "Compilation", "Soundtrack", "Promo" or "Box set" by the first
// pattern found in the text; "Studio" when none is.
std::string releaseKind(std::string_view text);

// Any thread. The first "19dd" or "20dd" anywhere in the text, as four digits; empty when none.
std::string findYear(std::string_view text);
