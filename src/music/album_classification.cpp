// Genre folding, release kinds and years: two ordered tables of case-insensitive patterns, the
// first found deciding, and a scan for the first year.
#include "music/album_classification.h"

#include "foundation/display_text.h"
#include "foundation/text.h"

#include <regex>
#include <vector>

namespace {

struct PatternEntry
{
    std::regex pattern;
    const char* result;
};

std::vector<PatternEntry> compileTable(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::vector<PatternEntry> table;
    for (const auto& [pattern, result] : entries)
        table.push_back({std::regex(pattern, std::regex::ECMAScript | std::regex::icase), result});
    return table;
}

const std::vector<PatternEntry>& genreTable()
{
    static const std::vector<PatternEntry> table = compileTable({
        {"alt", "Alternative"},
        {"punk", "Punk"},
        {"metal", "Metal"},
        {"rock", "Rock"},
        {"electro|house|techno|trance|ambient|dance|idm", "Electronic"},
        {"jazz", "Jazz"},
        {"hip.?hop|\\brap\\b", "Hip hop"},
        {"classic|baroque|opera", "Classical"},
        {"folk", "Folk"},
        {"country", "Country"},
        {"blues", "Blues"},
        {"soul|funk|rhythm", "Soul & Funk"},
        {"reggae|ska|dub", "Reggae"},
        {"world|latin|afro", "World"},
        {"pop", "Pop"},
    });
    return table;
}

const std::vector<PatternEntry>& releaseKindTable()
{
    static const std::vector<PatternEntry> table = compileTable({
        {"unplugged|live at|live in|\\blive\\b|concert|bootleg", "Live"},
        {"remix|refix|versus|\\bdub\\b", "Remix"},
        {"greatest|best of|\\bhits\\b|b-sides|rarities|anthology|collection|compilation", "Compilation"},
        {"soundtrack|music from|original score|\\bost\\b", "Soundtrack"},
        {"promo|white label|acetate", "Promo"},
        {"box set|deluxe|limited|anniversary|remaster", "Box set"},
    });
    return table;
}

const char* firstFound(const std::vector<PatternEntry>& table, std::string_view text)
{
    text = cutAtCharacter(text, maxClassifiedTextBytes);
    for (const PatternEntry& entry : table)
        if (std::regex_search(text.begin(), text.end(), entry.pattern)) return entry.result;
    return nullptr;
}

} // namespace

std::string foldGenre(std::string_view genre)
{
    std::string trimmed = trim(genre);
    if (trimmed.empty() || toLowerAscii(trimmed).rfind("unknown", 0) == 0) return "Unknown";
    if (const char* display = firstFound(genreTable(), trimmed)) return display;
    return trimmed;
}

std::string releaseKind(std::string_view text)
{
    const char* kind = firstFound(releaseKindTable(), text);
    return kind ? kind : "Studio";
}

std::string findYear(std::string_view text)
{
    // The pattern "(19|20)\d{2}" searched from the start, written out: the leftmost match wins.
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        bool century = (text[i] == '1' && text[i + 1] == '9') || (text[i] == '2' && text[i + 1] == '0');
        if (century && isAsciiDigit(text[i + 2]) && isAsciiDigit(text[i + 3]))
            return std::string(text.substr(i, 4));
    }
    return {};
}
