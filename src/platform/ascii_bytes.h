// Tests and folds of single ASCII bytes: decimal digits and letter case. They sit in the lowest layer
// so that its own name parsing shares them; the foundation's text.h hands them to every layer above.
#pragma once

// Any thread. '0' to '9'.
constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Any thread. 'A' to 'Z' made 'a' to 'z'; every other byte, those of UTF-8 characters included,
// unchanged.
constexpr char lowerAsciiByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
