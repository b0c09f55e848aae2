// Small text operations every subsystem shares: UTF-8/UTF-16 conversion, byte tests, ASCII case
// folding, trimming, decimal digits, grouped counts for display and opening a web page. Stateless.
#pragma once

// The single-byte tests isAsciiDigit and lowerAsciiByte come with this header; they are defined in
// the platform layer, which lies below this one and uses them too.
#include "platform/ascii_bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Any thread. UTF-8 to UTF-16; each invalid byte sequence becomes U+FFFD. Embedded zero bytes convert.
std::u16string toWide(std::string_view text);

// Any thread. UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. No byte-order mark.
std::string toUtf8(std::u16string_view text);

// Any thread. Reads the character at text[i] (i below text.size()) into cp and moves i past it; false,
// with cp U+FFFD, for an ill-formed part, which i then passes as a whole ("maximal subpart": the
// bytes up to the first that could not continue it), so each bad part gives one U+FFFD.
bool decodeUtf8(std::string_view text, std::size_t& i, char32_t& cp);

// Any thread. True when the bytes are well-formed UTF-8 (an empty text is).
bool isValidUtf8(std::string_view text);

// Any thread. True for a UTF-8 continuation byte (10xxxxxx): a cut before it splits a character.
bool isUtf8Continuation(char byte);

// Any thread. True for a byte that a Windows file name may not hold: a control byte below 0x20 or
// one of < > : " / \ | ? *. Bytes of UTF-8 characters pass.
bool isUnsafeNameByte(unsigned char byte);

// Any thread. The decimal digits of text from position on, as far as they go, as a number that
// stays at cap once it would pass it; position ends after the last digit. 0 when no digit is there.
uint64_t readCappedDigits(std::string_view text, std::size_t& position, uint64_t cap);

// Any thread. A copy with 'A'-'Z' turned into 'a'-'z'; every other byte, UTF-8 included, unchanged.
std::string toLowerAscii(std::string_view text);

// Any thread. A copy without leading and trailing blanks, tabs, CR and LF.
std::string trim(std::string_view text);

// Any thread. Decimal with a comma between groups of three digits: 8192 gives "8,192".
std::string formatCount(int64_t value);

// Any thread. Opens an "https://" address in the user's browser; anything else is ignored silently.
void openUrl(const std::string& url);
