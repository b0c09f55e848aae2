// The X11 id of an SDL window through SDL's window-manager information, which tells which window
// system the window lives on.
#include "platform/native_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

uint64_t x11WindowId(SDL_Window* window)
{
    if (!window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
#endif
    return 0;
}
