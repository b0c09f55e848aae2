// The family a text style asks for; which installed family answers is font_families' business.
// The table itself lives in the header so it can be checked at compile time.
#include "graphics/font_table.h"

static_assert(sizeof(TextStyle) == 12, "a float, three one-byte flags and a 32-bit weight");

const char* styleFamilyName(const TextStyle& style)
{
    if (style.display) return displayFamilyName;
    if (style.monospaced) return monospacedFamilyName;
    return interfaceFamilyName;
}
