// What every test program does before main: it leaves the caller's desktop behind, so a run from a
// desktop session (or ssh -X) behaves as one on a bare build machine.
#include <stdlib.h>

#include <initializer_list>

namespace {

// SDL draws on its offscreen driver whatever DISPLAY says. Without DISPLAY and a session bus address,
// libdbus (which SDL starts) cannot try to start a bus through the X server, a path that keeps a
// buffer for good; and the desktop's own scale must not size the test windows. The program asks
// for real sound only (a sound server, then the sound cards): the tests that expect no device, and
// those that count on the null device, must not meet the caller's speakers, so neither is reachable.
bool leaveTheDesktop()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/nuvra-tests-have-no-sound-server", 1);
    setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GDK_SCALE"})
        unsetenv(name);
    return true;
}

// Set before main, so before any thread exists.
const bool desktopLeft = leaveTheDesktop();

} // namespace
