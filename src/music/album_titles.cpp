// Cleaning album titles and turning track file names into titles, each in one pass over the text
// (a backtracking pattern matcher took quadratic time and more on titles full of brackets).
#include "music/album_titles.h"

#include <array>
#include <vector>

#include "foundation/display_text.h"
#include "foundation/text.h"

namespace {

// The edition and format words a parenthesised note is removed for, lower case; "cd" counts only
// where a word ends after it.
constexpr std::array<std::string_view, 9> editionWords = {
    "remaster", "deluxe", "edition", "disc", "flac", "mp3", "bonus", "expanded", "anniversary"};

bool isWordByte(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The blanks of the C locale's space class.
bool isSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lowerWord)
{
    if (text.size() - at < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (lowerAsciiByte(text[at + i]) != lowerWord[i]) return false;
    return true;
}

// A digit or an edition word begins at this byte.
bool noteStartsAt(std::string_view text, std::size_t at)
{
    if (isAsciiDigit(text[at])) return true;
    if (startsWithIgnoringCase(text, at, "cd") && (at + 2 == text.size() || !isWordByte(text[at + 2])))
        return true;
    for (std::string_view word : editionWords)
        if (startsWithIgnoringCase(text, at, word)) return true;
    return false;
}

// Every "[...]" group removed: from each "[" up to the first "]" after it.
std::string withoutSquareGroups(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
        if (close == std::string_view::npos) break;
        kept.append(text.substr(at, open - at));
        at = close + 1;
    }
    kept.append(text.substr(at));
    return kept;
}

// Every "(...)" group removed, from a "(" up to the first ")" after it, when a digit or an edition
// word lies between the two. Scanning left to right, a "(" whose group holds neither is kept and the
// scan goes on at the next byte, so "(live (2004)" goes whole. The next ")" and the next note start
// of every position are found in one backward pass, so each "(" is decided at once.
std::string withoutEditionNotes(std::string_view text)
{
    const std::size_t n = text.size();
    std::vector<std::size_t> nextClose(n + 1, std::string_view::npos);
    std::vector<std::size_t> nextNote(n + 1, std::string_view::npos);
    for (std::size_t i = n; i-- > 0;) {
        nextClose[i] = text[i] == ')' ? i : nextClose[i + 1];
        nextNote[i] = noteStartsAt(text, i) ? i : nextNote[i + 1];
    }
    std::string kept;
    kept.reserve(n);
    std::size_t copied = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != '(') continue;
        const std::size_t close = nextClose[i + 1];
        if (close == std::string_view::npos) break;
        if (nextNote[i + 1] >= close) continue;
        kept.append(text.substr(copied, i - copied));
        copied = close + 1;
        i = close;
    }
    kept.append(text.substr(copied));
    return kept;
}

} // namespace

std::string capTitleInput(std::string_view text)
{
    return std::string(cutAtCharacter(text, maxTitleInputBytes));
}

std::string cleanAlbumTitle(std::string_view album)
{
    const std::string capped = capTitleInput(album);
    const std::string cleaned = trim(withoutEditionNotes(withoutSquareGroups(capped)));
    return cleaned.empty() ? trim(capped) : cleaned;
}

std::string trackTitleFromFileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    name = capTitleInput(name);
    // A leading number: blanks, digits, optionally a "-" or "." and more digits ("1-03", "2.07"),
    // then blanks, any of "-._)" and blanks again.
    std::size_t at = 0;
    while (at < name.size() && isSpaceByte(name[at]))
        ++at;
    if (at == name.size() || !isAsciiDigit(name[at])) return trim(name).empty() ? name : trim(name);
    while (at < name.size() && isAsciiDigit(name[at]))
        ++at;
    if (at + 1 < name.size() && (name[at] == '-' || name[at] == '.') && isAsciiDigit(name[at + 1])) {
        at += 1;
        while (at < name.size() && isAsciiDigit(name[at]))
            ++at;
    }
    while (at < name.size() && isSpaceByte(name[at]))
        ++at;
    while (at < name.size() && (name[at] == '-' || name[at] == '.' || name[at] == '_' || name[at] == ')'))
        ++at;
    while (at < name.size() && isSpaceByte(name[at]))
        ++at;
    const std::string title = trim(std::string_view(name).substr(at));
    return title.empty() ? name : title;
}
