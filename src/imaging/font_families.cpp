// Exact-family checks through fontconfig and the table of stand-in families, resolved once per name.
// fontconfig is thread-safe; the resolved names sit in a map guarded by one mutex.
#include "imaging/font_families.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace {

bool sameAsciiFolded(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] != 0 && i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return a[i] == 0 && i == b.size();
}

// The first family of the list that is installed; the last entry serves when none is.
std::string firstInstalled(std::initializer_list<const char*> families)
{
    const char* last = "";
    for (const char* family : families) {
        if (familyInstalled(family)) return family;
        last = family;
    }
    return last;
}

std::string resolve(const std::string& family)
{
    if (family == "Segoe UI") return firstInstalled({"Open Sans", "DejaVu Sans"});
    if (family == "Consolas") return firstInstalled({"Inconsolata", "DejaVu Sans Mono"});
    if (family == "Georgia") return firstInstalled({"Georgia", "DejaVu Serif"});
    if (family == "Bodoni MT") return familyInstalled(family) ? family : installedFamily("Georgia");
    return family;
}

} // namespace

bool familyInstalled(const std::string& family)
{
    if (family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    // A font may carry several family names (localised or style-specific); any of them counts.
    bool found = false;
    FcChar8* name = nullptr;
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        found = sameAsciiFolded(reinterpret_cast<const char*>(name), family);
    FcPatternDestroy(match);
    return found;
}

const std::string& installedFamily(const std::string& family)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> resolved;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = resolved.find(family);
        if (found != resolved.end()) return found->second;
    }
    // Resolved outside the lock: "Bodoni MT" asks for "Georgia" on the way. Two threads may both
    // resolve a name; they get the same answer and the first one stored stays.
    std::string answer = resolve(family);
    std::lock_guard<std::mutex> lock(mutex);
    return resolved.emplace(family, std::move(answer)).first->second;
}
