// Presenting through GL: the EGL display on the X11 or Wayland window system, the window surface made
// on the SDL window, and the flipped blit and swap. Where no surface can be made, present copies.
#include "graphics/gfx.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Window configs looked at for one that suits the window's visual.
constexpr EGLint maxWindowConfigs = 64;

// A window surface is worth trying only where SDL will make an X11 window: the offscreen and
// dummy drivers of tests and servers keep the surfaceless display.
bool windowSystemLikely()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::strcmp(driver, "x11") != 0) return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The window system's view of an SDL window; false when SDL cannot say.
bool windowInfo(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info);
}

bool initialised(EGLDisplay display)
{
    EGLint major = 0, minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor);
}

} // namespace

EGLDisplay Gfx::openDisplay(SDL_Window* target)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    SDL_SysWMinfo info;
    if (windowInfo(target, info) && info.subsystem == SDL_SYSWM_WAYLAND) {
        // SDL's own connection to the compositor: a Wayland surface belongs to one connection, and
        // the context must live on the display its window surface is made on.
        EGLDisplay wayland = getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, info.info.wl.display, nullptr);
        if (initialised(wayland)) {
            displaySystem = WindowSystem::wayland;
            return wayland;
        }
    } else if (windowSystemLikely()) {
        // The X server of DISPLAY, reached through EGL's own connection: window surfaces need a
        // display of the window system, and the context must live on the surface's display.
        EGLDisplay x11 = getPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
        if (initialised(x11)) {
            displaySystem = WindowSystem::x11;
            return x11;
        }
    }
    displaySystem = WindowSystem::none;
    EGLDisplay surfaceless = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return initialised(surfaceless) ? surfaceless : EGL_NO_DISPLAY;
}

void Gfx::makeWindowSurface()
{
    windowSurface = EGL_NO_SURFACE;
    SDL_SysWMinfo info;
    if (displaySystem == WindowSystem::none || !windowInfo(window, info)) return;
    unsigned long x11Window = 0;
    void* nativeWindow = nullptr;
    if (displaySystem == WindowSystem::x11 && info.subsystem == SDL_SYSWM_X11) {
        x11Window = info.info.x11.window;
        nativeWindow = &x11Window;
    } else if (displaySystem == WindowSystem::wayland && info.subsystem == SDL_SYSWM_WAYLAND) {
        // SDL keeps an EGL window of its own on the surface, which it never swaps and which takes no
        // second EGL surface; ours, sized in pixels, is the one whose frames the compositor gets.
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(window, &width, &height);
        waylandWindow = wl_egl_window_create(info.info.wl.surface, std::max(width, 1), std::max(height, 1));
        nativeWindow = waylandWindow;
    }
    if (!nativeWindow) return;
    auto createSurface = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(
        eglGetProcAddress("eglCreatePlatformWindowSurfaceEXT"));
    if (!createSurface) {
        releaseWindowSurface();
        return;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                             EGL_BLUE_SIZE,    8,              EGL_NONE};
    EGLConfig configs[maxWindowConfigs];
    EGLint count = 0;
    if (!eglChooseConfig(device, wanted, configs, maxWindowConfigs, &count)) count = 0;
    // SDL made an X11 window with its own visual; the first config whose surface the window takes wins.
    // A compositor blends a Wayland surface with alpha over what lies beneath, so there only an
    // opaque config serves.
    const bool opaqueOnly = displaySystem == WindowSystem::wayland;
    // The flipping blit cannot write a multisampled buffer, so only single-sampled configs serve.
    for (EGLint i = 0; i < count && windowSurface == EGL_NO_SURFACE; ++i) {
        EGLint samples = 0, alpha = 0;
        if (!eglGetConfigAttrib(device, configs[i], EGL_SAMPLES, &samples) || samples > 1) continue;
        if (!eglGetConfigAttrib(device, configs[i], EGL_ALPHA_SIZE, &alpha) || (opaqueOnly && alpha > 0))
            continue;
        windowSurface = createSurface(device, configs[i], nativeWindow, nullptr);
    }
    if (windowSurface == EGL_NO_SURFACE || !eglMakeCurrent(device, windowSurface, windowSurface, context)) {
        releaseWindowSurface();
        return;
    }
    // A context first made current without a surface starts with no draw buffer on the window.
    glNamedFramebufferDrawBuffer(0, GL_BACK);
    swapInterval = -1;
}

void Gfx::resizeWindowSurface()
{
    // An X11 window surface follows its window by itself; a Wayland one takes its size from the EGL window.
    if (waylandWindow) wl_egl_window_resize(waylandWindow, windowWidth, windowHeight, 0, 0);
}

void Gfx::releaseWindowSurface()
{
    if (windowSurface != EGL_NO_SURFACE) {
        eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        eglDestroySurface(device, windowSurface);
        windowSurface = EGL_NO_SURFACE;
    }
    if (waylandWindow) wl_egl_window_destroy(waylandWindow);
    waylandWindow = nullptr;
}

void Gfx::detachWindow()
{
    releaseWindowSurface();
    window = nullptr;
}

void Gfx::presentThroughSurface(bool vsync)
{
    // A headset runtime may leave its own context, or ours without a surface, current.
    if (eglGetCurrentContext() != context || eglGetCurrentSurface(EGL_DRAW) != windowSurface)
        eglMakeCurrent(device, windowSurface, windowSurface, context);
    // A compositor stops calling back a hidden Wayland window, and a swap that waited for that call
    // would stop the main loop: there the swap never waits and the frame is paced by the clock. A
    // compositor never shows a torn frame.
    const EGLint interval = vsync && displaySystem != WindowSystem::wayland ? 1 : 0;
    if (interval != swapInterval) {
        eglSwapInterval(device, interval);
        swapInterval = interval;
    }
    EGLint width = windowWidth, height = windowHeight;
    eglQuerySurface(device, windowSurface, EGL_WIDTH, &width);
    eglQuerySurface(device, windowSurface, EGL_HEIGHT, &height);
    // The back buffer holds its top row first, the window's framebuffer its bottom row first: the
    // blit turns it over. A surface of another size (a resize not yet seen) takes the part both share.
    const GLint shownWidth = std::min<GLint>(windowWidth, width);
    const GLint shownHeight = std::min<GLint>(windowHeight, height);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(backBufferTarget, 0, 0, 0, shownWidth, shownHeight, 0, height, shownWidth,
                           height - shownHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    eglSwapBuffers(device, windowSurface);
    // Drivers without vertical sync on this surface (software rendering on a virtual X server, and
    // Wayland as above) return from the swap at once; the frame is then paced as the copying path does.
    if (vsync) paceToRefresh();
    lastPresent = std::chrono::steady_clock::now();
}
