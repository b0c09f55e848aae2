// What every test program does before main: it leaves the caller's desktop behind, so a run from a
// desktop session (or ssh -X) behaves as one on a bare build machine.
#include <stdlib.h>

#include <initializer_list>

namespace {

// SDL draws on its offscreen driver whatever DISPLAY says. Without DISPLAY and a session bus address,
// libdbus (which SDL starts) cannot try to start a bus through the X server, a path that keeps a
// buffer for good; and the desktop's own scale must not size the test windows.
bool leaveTheDesktop()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GDK_SCALE"})
        unsetenv(name);
    return true;
}

// Set before main, so before any thread exists.
const bool desktopLeft = leaveTheDesktop();

} // namespace
