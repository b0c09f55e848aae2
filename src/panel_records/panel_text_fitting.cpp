// PanelState's text fitting: ellipsizing that only cuts between UTF-8 characters and word wrap
// with a small cache, since every candidate line is measured through the canvas.
#include "panel_records/panel_state.h"

#include <cmath>

#include "panel_records/panel_text.h"

namespace {

const std::string ellipsis = "\xE2\x80\xA6"; // "…"

// The width as the cache key spells it: truncated to an integer, kept in range first so that an
// absurd width cannot overflow the conversion.
long long widthKey(float width)
{
    if (!(width == width)) return 0; // NaN
    const float bounded = std::fmax(-1e9f, std::fmin(1e9f, width));
    return static_cast<long long>(bounded);
}

} // namespace

const std::string& PanelState::ellipsize(const std::string& text, int32_t font, float maxWidth)
{
    if (measureText(text, font) <= maxWidth) return text;
    // Bisect the byte length of the longest prefix that still fits with the ellipsis behind it.
    size_t low = 0, high = text.size();
    while (low < high) {
        size_t middle = wholeCharacterLength(text, (low + high + 1) / 2);
        if (middle <= low) middle = low + 1;
        ellipsisCandidate.assign(text, 0, wholeCharacterLength(text, middle)).append(ellipsis);
        if (measureText(ellipsisCandidate, font) <= maxWidth)
            low = middle;
        else
            high = middle - 1;
    }
    ellipsisResult.assign(text, 0, wholeCharacterLength(text, low)).append(ellipsis);
    return ellipsisResult;
}

const std::vector<std::string>& PanelState::wrapText(const std::string& text, int32_t font, float width)
{
    wrapKey.assign(std::to_string(font)).append("|").append(std::to_string(widthKey(width))).append("|").append(text);
    const auto found = wrapCache.find(wrapKey);
    if (found != wrapCache.end()) return found->second;
    if (wrapCache.size() > wrapCacheLimit) wrapCache.clear();

    std::vector<std::string> lines;
    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string::npos) paragraphEnd = text.size();
        std::string line;
        size_t wordStart = paragraphStart;
        while (wordStart <= paragraphEnd) {
            size_t wordEnd = text.find(' ', wordStart);
            if (wordEnd == std::string::npos || wordEnd > paragraphEnd) wordEnd = paragraphEnd;
            if (wordEnd > wordStart) {
                const std::string word = text.substr(wordStart, wordEnd - wordStart);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (measureText(candidate, font) <= width) {
                    line = std::move(candidate);
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line = measureText(word, font) <= width ? word : ellipsize(word, font, width);
                }
            }
            wordStart = wordEnd + 1;
        }
        if (!line.empty()) lines.push_back(line);
        paragraphStart = paragraphEnd + 1;
    }
    return wrapCache[wrapKey] = std::move(lines);
}
