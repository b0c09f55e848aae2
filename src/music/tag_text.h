// The text routines the tag readers share: ID3 text decoding, UTF-16 to UTF-8, removal of
// unsynchronisation, ID3v1 genre numbers, and the cleaning every tag text gets before it is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Tag texts longer than this are cut at a character: no real album title comes near it, and every
// later consumer (patterns, title cards, index lines) then sees a bounded text.
inline constexpr std::size_t maxTagTextBytes = 1024;

// Any thread. UTF-16 in the given byte order up to the first zero unit; surrogate pairs are joined,
// an unpaired surrogate becomes U+FFFD; a trailing odd byte is ignored.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Any thread. The text of an ID3 text frame (encoding byte, then text): Latin-1, UTF-16 with or
// without a byte-order mark, UTF-16 big-endian, or UTF-8; only the first value is read.
std::string decodeId3Text(std::string_view frame);

// Any thread. A copy with each zero byte that directly follows a 0xFF byte dropped.
std::string removeUnsynchronisation(std::string_view bytes);

// Any thread. An ID3v1 genre reference ("(17)", "17", "(17)Rock and Roll") made a name; other texts
// trimmed and unchanged; numbers of 80 or more give an empty text.
std::string id3GenreName(std::string_view text);

// Any thread. The text as it may be kept: invalid UTF-8 replaced by U+FFFD, control bytes made
// blanks, cut at a character to maxTagTextBytes, then trimmed.
std::string cleanTagText(std::string_view text);
