// The version check: "version.txt" is lines of a key, one blank and a value; the "windows" line
// holds the newest version, compared with the running one by the number after the last dot.
#include "app/version_check.h"

#include "foundation/https_client.h"
#include "foundation/text.h"
#include "foundation/text_lines.h"

std::string lineValue(const std::string& text, const std::string& key)
{
    for (std::size_t position = 0; position < text.size();) {
        const std::string_view line = withoutFinalCr(nextLine(text, position));
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) continue;
        if (line.substr(0, blank) == key) return std::string(line.substr(blank + 1));
    }
    return {};
}

int32_t versionNumber(const std::string& version)
{
    const std::size_t dot = version.rfind('.');
    if (dot == std::string::npos || dot + 1 == version.size()) return -1;
    // Capped just past 32 bits: a long number must not wrap into a small one.
    std::size_t end = dot + 1;
    const uint64_t value = readCappedDigits(version, end, uint64_t{INT32_MAX} + 1);
    if (end != version.size() || value > INT32_MAX) return -1;
    return static_cast<int32_t>(value);
}

bool isNewerVersion(const std::string& current, const std::string& latest)
{
    const int32_t have = versionNumber(current);
    const int32_t offered = versionNumber(latest);
    return have >= 0 && offered >= 0 && have < offered;
}

bool isShowableVersionText(const std::string& version)
{
    if (version.empty() || version.size() > maxVersionTextBytes) return false;
    for (char c : version)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

void versionCheckThread(const std::string& url, const std::string& running, VersionNotice notice,
                        const std::atomic<bool>& stop)
{
    std::string body;
    uint32_t status = 0;
    if (!httpGetStoppable(url, body, status, stop) || status != 200) return;
    const std::string latest = lineValue(body, "windows");
    if (!isShowableVersionText(latest) || !isNewerVersion(running, latest)) return;
    std::lock_guard<std::mutex> lock(notice.mutex);
    notice.latest = latest;
    notice.ready.store(true);
}
