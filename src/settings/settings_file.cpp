// The settings files: where a collection's file lives, reading key=value lines into Settings and
// writing them back. Numbers are read and written in the C locale whatever the process's locale.
#include "settings/settings.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "platform/file_moves.h"
#include "settings/layout_table.h"
#include "settings/settings_table.h"

namespace {

// A settings line is a key and a short value; a longer line can only be damage, so it is skipped
// whole rather than held in memory.
constexpr std::size_t maxSettingsLineBytes = 1 << 20;
constexpr int32_t minCount = 12;
constexpr int32_t maxCount = 20000;

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As the standard string-to-int conversion reads a value: leading white space, an optional sign,
// decimal digits, the rest ignored. False without digits or outside the 32-bit range.
bool parseInt32Prefix(const std::string& text, int32_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && isCSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1) return false;
    }
    if (digits == 0) return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

locale_t cLocale()
{
    // Made once and kept for the life of the process, like the other process-wide singletons.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Values too small for a normal float stand as 0: such a value would be written in a form that
// reads back as out of range, so a setting could read once and then be lost after the next save.
float flushSubnormal(float value)
{
    return std::fpclassify(value) == FP_SUBNORMAL ? 0.0f : value;
}

// As the standard string-to-float conversion reads a value (white space, decimal or exponent
// notation, the rest ignored), in the C locale. False when nothing converts, when the value is too
// large for a float, and for infinities and NaN, which no setting can use; a value too small for a
// normal float reads as 0.
bool parseFloatPrefix(const std::string& text, float& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float parsed = strtof_l(start, &end, cLocale());
    // Too large a value converts to an infinity; a finite one out of range has underflowed.
    if (end == start || !std::isfinite(parsed)) return false;
    value = errno == ERANGE ? 0.0f : flushSubnormal(parsed);
    return true;
}

void applyLine(std::string_view line, Settings& settings, bool perCollectionOnly)
{
    const std::size_t equals = line.find('=');
    if (line.empty() || equals == std::string_view::npos) return;
    const std::string_view key = line.substr(0, equals);
    std::string value(line.substr(equals + 1));
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (perCollectionOnly && isGlobalSetting(key)) return;

    if (key == "count" || key == "seed") {
        int32_t number = 0;
        if (parseInt32Prefix(value, number)) (key == "count" ? settings.count : settings.seed) = number;
    } else if (key == "photoFolder") {
        if (!value.empty()) settings.photoFolder = std::move(value);
    } else if (key == "collection") {
        settings.collection = std::move(value);
    } else if (key == "open") {
        settings.open = std::move(value);
    } else if (key == "group") {
        settings.group = std::move(value);
    } else if (key == "filter") {
        settings.filter = std::move(value);
    } else if (std::string* text = settings.stringByKey(key)) {
        *text = std::move(value);
    } else if (key == "room") {
        settings.room = value == "1";
    } else if (key == "share") {
        settings.share = value == "1";
    } else if (bool* flag = settings.boolByKey(key)) {
        *flag = value == "1";
    } else if (float* number = settings.floatByKey(key)) {
        float parsed = 0.0f;
        if (parseFloatPrefix(value, parsed)) *number = parsed;
    }
}

// printf's %g with the default precision, independent of the process's locale.
std::string formatG(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(flushSubnormal(value)),
                                      std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

bool holdsLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

void addLine(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key);
    out += '=';
    out.append(value);
    out += '\n';
}

// A value with CR or LF would end its line early and let the rest read as further keys (a folder
// name could switch sharing on), so such a value is not written; reading then keeps the default.
void addTextLine(std::string& out, std::string_view key, const std::string& value)
{
    if (holdsLineBreak(value)) {
        logLine("Settings: the %.*s value holds a line break, so it was not saved",
                static_cast<int>(key.size()), key.data());
        return;
    }
    addLine(out, key, value);
}

void addFlagLine(std::string& out, std::string_view key, bool value)
{
    addLine(out, key, value ? "1" : "0");
}

// The folder of the global file.
std::string globalSettingsFolder()
{
    // On this platform only '/' separates folders; a backslash is an ordinary name byte.
    const std::string global = settingsPath();
    const std::size_t slash = global.rfind('/');
    return slash == std::string::npos ? std::string(".") : global.substr(0, slash);
}

std::string collectionSettingsFolder()
{
    return globalSettingsFolder() + "/collections";
}

} // namespace

std::vector<std::string> settingsFolders()
{
    return {globalSettingsFolder(), collectionSettingsFolder()};
}

std::string collectionSettingsPath(std::string_view collectionName)
{
    std::string path = collectionSettingsFolder() + "/";
    if (collectionName.empty()) {
        path += "_all";
    } else {
        for (char c : collectionName) {
            const unsigned char byte = static_cast<unsigned char>(c);
            const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == ' ' || c == '-' || c == '_' || byte >= 0x80;
            path += keep ? c : '_';
        }
    }
    path += ".ini";
    return path;
}

bool readSettingsFile(const std::string& path, Settings& settings, bool perCollectionOnly)
{
    FILE* file = openFileUtf8(path, "rb");
    if (file == nullptr) return false;
    std::string line;
    bool overlong = false;
    char chunk[65536];
    std::size_t got = 0;
    std::size_t total = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        total += got;
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                if (!overlong) applyLine(line, settings, perCollectionOnly);
                line.clear();
                overlong = false;
            } else if (!overlong) {
                if (line.size() >= maxSettingsLineBytes) {
                    overlong = true;
                    line.clear();
                } else {
                    line += chunk[i];
                }
            }
        }
    }
    // Here a folder opens like a file and fails only when read; it counts as a file that cannot be
    // opened, so nothing is changed or clamped.
    if (total == 0 && std::ferror(file)) {
        std::fclose(file);
        return false;
    }
    if (!overlong) applyLine(line, settings, perCollectionOnly);
    std::fclose(file);

    if (layoutIndex(settings.layout) < 0) settings.layout = "cocoon";
    if (settings.count < minCount) settings.count = minCount;
    if (settings.count > maxCount) settings.count = maxCount;
    return true;
}

std::string settingsFileText(const Settings& settings, bool perCollectionOnly)
{
    std::string out;
    addLine(out, "count", std::to_string(settings.count));
    addLine(out, "seed", std::to_string(settings.seed));
    addTextLine(out, "layout", settings.layout);
    addTextLine(out, "order", settings.order);
    addTextLine(out, "blend", settings.blend);
    addFlagLine(out, "sharp", settings.sharp);
    addFlagLine(out, "blendEdges", settings.blendEdges);
    addFlagLine(out, "endless", settings.endless);
    addTextLine(out, "group", settings.group);
    addTextLine(out, "filter", settings.filter);
    if (!perCollectionOnly) {
        addFlagLine(out, "still", settings.still);
        addFlagLine(out, "comfort", settings.comfort);
        addFlagLine(out, "room", settings.room);
        addFlagLine(out, "share", settings.share);
        addTextLine(out, "photoFolder", settings.photoFolder);
        addTextLine(out, "collection", settings.collection);
        addTextLine(out, "open", settings.open);
    }
    for (const SettingGroup& group : settingsTable())
        for (const SettingItem& item : group.items)
            if (const float* number = settings.floatByKey(item.key)) addLine(out, item.key, formatG(*number));
    return out;
}

void writeSettingsFile(const std::string& path, const Settings& settings, bool perCollectionOnly)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeDirectories(path.substr(0, slash));
    if (!writeFileAtomically(path, settingsFileText(settings, perCollectionOnly)))
        logLine("Settings: couldn't write %s", path.c_str());
}
