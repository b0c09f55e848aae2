// Text made safe to hand to Pango: valid UTF-8 without control characters.
// Names on Linux may hold any byte; Pango must only ever see well-formed text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Any thread. A copy in which every ill-formed UTF-8 sequence (stray continuation bytes, truncated
// or overlong sequences, surrogates, values above U+10FFFF) becomes U+FFFD, one per maximal ill-formed
// part as the UTF-16 converter does it, and every control character (U+0000-U+001F, U+007F) becomes
// a blank, so text stays on one line and a zero byte never ends it early.
std::string displayText(std::string_view text);

// Any thread. The longest prefix of at most maxBytes bytes that does not end inside a UTF-8
// sequence begun within the limit.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);
