// Reading titles, years and directors out of film names, film kinds and their card colours, and
// the safe picture names. All pure text work on UTF-8 bytes; nothing here touches the disk.
#include "movies/film_names.h"

#include "foundation/display_text.h"
#include "foundation/hash.h"
#include "foundation/text.h"

namespace {

// The position of the "(" that opens a year, or npos; the year's four digits go into year.
std::size_t findYear(std::string_view name, std::string& year)
{
    if (name.size() < 5) return std::string_view::npos;
    for (std::size_t g = 0; g + 5 <= name.size(); ++g) {
        if (name[g] != '(') continue;
        std::size_t i = g + 1;
        while (i < name.size() && name[i] == ' ')
            ++i;
        if (i + 3 < name.size() && isAsciiDigit(name[i]) && isAsciiDigit(name[i + 1]) &&
            isAsciiDigit(name[i + 2]) && isAsciiDigit(name[i + 3])) {
            year = std::string(name.substr(i, 4));
            return g;
        }
    }
    return std::string_view::npos;
}

// Removes every "[...]"; an unclosed "[" cuts the text there.
std::string withoutBrackets(std::string rest)
{
    for (std::size_t open = rest.find('['); open != std::string::npos; open = rest.find('[')) {
        std::size_t close = rest.find(']', open);
        if (close == std::string::npos) {
            rest.resize(open);
            break;
        }
        rest.erase(open, close - open + 1);
    }
    return rest;
}

// The text after the first " - ", with release tags cut from its end; one word is never cut.
std::string directorOf(const std::string& rest)
{
    std::size_t dash = rest.find(" - ");
    if (rest.size() < 3 || dash == std::string::npos) return {};
    std::string director = trim(std::string_view(rest).substr(dash + 3));
    for (;;) {
        std::size_t blank = director.rfind(' ');
        if (blank == std::string::npos || !isReleaseTag(std::string_view(director).substr(blank + 1))) break;
        director = trim(std::string_view(director).substr(0, blank));
    }
    return director;
}

bool holdsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

} // namespace

void parseFilmName(std::string_view name, std::string& title, std::string& year, std::string& director)
{
    std::string found;
    std::size_t g = findYear(name, found);
    if (g == std::string_view::npos) {
        title = trim(name);
        return;
    }
    year = found;
    title = trim(name.substr(0, g));
    std::size_t close = name.find(')', g);
    std::string rest = close == std::string_view::npos ? std::string() : std::string(name.substr(close + 1));
    std::string who = directorOf(withoutBrackets(std::move(rest)));
    if (!who.empty()) director = who;
    if (title.empty()) title = trim(name);
}

bool isReleaseTag(std::string_view word)
{
    std::string low = toLowerAscii(word);
    for (std::string_view tag : releaseTags) {
        if (low == tag) return true;
    }
    return false;
}

std::string filmKindFromFolder(std::string_view category)
{
    std::string low = toLowerAscii(category);
    if (holdsAny(low, {"tv", "series"})) return "Series";
    if (holdsAny(low, {"short"})) return "Short";
    if (holdsAny(low, {"cartoon", "animat"})) return "Cartoon";
    if (holdsAny(low, {"instruction", "lecture"})) return "Instructional";
    if (holdsAny(low, {"document"})) return "Documentary";
    if (holdsAny(low, {"feature", "film", "movie"})) return "Film";
    return category.empty() ? std::string("Film") : std::string(category);
}

int32_t filmCardColour(std::string_view kind)
{
    return filmCardColours[fnv1a32(kind) % filmCardColours.size()];
}

std::string safeFileName(std::string_view text)
{
    std::string name(text);
    for (char& c : name) {
        if (isUnsafeNameByte(static_cast<unsigned char>(c))) c = ' ';
    }
    // Dots go from the end with the blanks between them, so a name of dots and blanks comes out
    // empty; from the start too, since a leading dot hides a file from every listing.
    constexpr std::string_view dotsAndBlanks = ". ";
    std::size_t first = name.find_first_not_of(dotsAndBlanks);
    if (first == std::string::npos) return "film";
    name = name.substr(first, name.find_last_not_of(dotsAndBlanks) + 1 - first);
    // Cut at a character: half a character makes a name that is not UTF-8, which the listings leave out.
    name = trim(cutAtCharacter(name, maxPictureNameBytes));
    return name.empty() ? std::string("film") : name;
}
