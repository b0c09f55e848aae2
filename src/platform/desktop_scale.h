// The scale the desktop asks programs to draw at, read as GTK and Qt read it: the Wayland output's
// scale or Xft.dpi from the X resource database, else GDK_SCALE, else 96 dpi; never the physical DPI.
#pragma once

#include <string>
#include <string_view>

// The window scale stays within these bounds, whatever the desktop says.
inline constexpr float minimumDesktopScale = 1.0f;
inline constexpr float maximumDesktopScale = 3.0f;

// Any thread. The scale for a Wayland output's scale (0 when the window is not on Wayland or its
// output is unknown), a resource database text (lines "name:<blanks>value", as the X server's
// RESOURCE_MANAGER property holds them) and a GDK_SCALE value (null when unset): a positive output
// scale, else a positive Xft.dpi over 96, else a positive whole GDK_SCALE, else 1; clamped to
// minimumDesktopScale ... maximumDesktopScale.
float desktopScaleFrom(float outputScale, std::string_view resources, const char* gdkScale);

// Any thread. The resource database text of the X display that DISPLAY names; empty when DISPLAY is
// unset, the display cannot be opened or it holds no resources.
std::string readXResources();

// Any thread. desktopScaleFrom with the Wayland output's scale (0 off Wayland), the X display's
// resources (read only when askX is true: the window lives on X) and the GDK_SCALE environment variable.
float desktopScale(float outputScale, bool askX);
