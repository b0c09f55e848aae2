// The desktop's scale from the Wayland output, the X resource database (Xft.dpi) or GDK_SCALE, and
// the one Xlib call that reads the database from the X server.
#include "platform/desktop_scale.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

constexpr double referenceDpi = 96.0;

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of Xft.dpi in the resource text, or 0 when it has none that reads as a number.
double xftDpi(std::string_view resources)
{
    double dpi = 0.0;
    while (!resources.empty()) {
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double parsed = 0.0;
        // from_chars reads in the C locale whatever the process's locale is. The last entry wins,
        // as in the resource database.
        if (std::from_chars(value.data(), value.data() + value.size(), parsed).ec == std::errc()) dpi = parsed;
    }
    return dpi;
}

} // namespace

float desktopScaleFrom(float outputScale, std::string_view resources, const char* gdkScale)
{
    double scale = 1.0;
    const double dpi = xftDpi(resources);
    int whole = 0;
    const std::string_view gdk = gdkScale ? std::string_view(gdkScale) : std::string_view();
    // A Wayland compositor states the scale of each output itself; it stands where Xft.dpi stands on X.
    if (outputScale > 0.0f) {
        scale = outputScale;
    } else if (dpi > 0.0) {
        scale = dpi / referenceDpi;
    } else if (std::from_chars(gdk.data(), gdk.data() + gdk.size(), whole).ec == std::errc() && whole > 0) {
        scale = whole;
    }
    return std::clamp(static_cast<float>(scale), minimumDesktopScale, maximumDesktopScale);
}

std::string readXResources()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return {};
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return {};
    const char* text = XResourceManagerString(display);
    std::string resources = text ? text : "";
    XCloseDisplay(display);
    return resources;
}

float desktopScale(float outputScale, bool askX)
{
    return desktopScaleFrom(outputScale, askX ? readXResources() : std::string(), std::getenv("GDK_SCALE"));
}
