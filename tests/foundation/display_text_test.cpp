// Text made safe for Pango: ill-formed UTF-8 replaced part by part, controls blanked, and cuts
// that never split a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/display_text.h"

namespace {

const std::string replacement = "\xEF\xBF\xBD";

} // namespace

TEST(DisplayTextTest, ReplacesEachIllFormedPartOnce)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"\xFF", replacement},
        {"a\x80\x80"
         "b",
         "a" + replacement + replacement + "b"}, // stray continuations, one each
        {"ab\xC3", "ab" + replacement},          // cut short at the end
        {"\xE2\x82"
         "x",
         replacement + "x"},                                       // a truncated three-byte form is one part
        {"\xC0\xAF", replacement + replacement},                   // overlong: the lead is never valid
        {"\xE0\x80\x80", replacement + replacement + replacement}, // overlong three-byte form
        {"\xED\xA0\x80", replacement + replacement + replacement}, // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // above U+10FFFF
        {std::string("a\0b", 3), "a b"},
        {"tab\there\r\nnext\x7F", "tab here  next "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.in), c.out) << c.in;
}

TEST(DisplayTextTest, CutsOnlyBetweenCharacters)
{
    struct Case
    {
        std::string in;
        std::size_t limit;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xE2\x82\xAC", 2, "a"}, // inside the euro sign
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x8E\xB5z", 4, "\xF0\x9F\x8E\xB5"},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutAtCharacter(c.in, c.limit), c.out) << c.in << " " << c.limit;
}
