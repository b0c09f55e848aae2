// Presenting through GL: the EGL display on the X11 window system, the window surface made on the
// SDL window, and the flipped blit and swap. Where no surface can be made, present copies instead.
#include "graphics/gfx.h"

#include <SDL.h>
#include <SDL_syswm.h>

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

} // namespace

EGLDisplay Gfx::openDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    if (windowSystemLikely()) {
        // The X server of DISPLAY, reached through EGL's own connection: window surfaces need a
        // display of the window system, and the context must live on the surface's display.
        EGLDisplay x11 = getPlatformDisplay(EGL_PLATFORM_X11_KHR, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (x11 != EGL_NO_DISPLAY && eglInitialize(x11, &major, &minor)) {
            windowSystemDisplay = true;
            return x11;
        }
    }
    windowSystemDisplay = false;
    EGLDisplay surfaceless = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (surfaceless == EGL_NO_DISPLAY || !eglInitialize(surfaceless, &major, &minor)) return EGL_NO_DISPLAY;
    return surfaceless;
}

void Gfx::makeWindowSurface()
{
    windowSurface = EGL_NO_SURFACE;
    if (!windowSystemDisplay || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    auto createSurface = reinterpret_cast<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>(
        eglGetProcAddress("eglCreatePlatformWindowSurfaceEXT"));
    if (!createSurface) return;
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                             EGL_BLUE_SIZE,    8,              EGL_NONE};
    EGLConfig configs[maxWindowConfigs];
    EGLint count = 0;
    if (!eglChooseConfig(device, wanted, configs, maxWindowConfigs, &count)) return;
    // SDL made the window with its own visual; the first config whose surface the window takes wins.
    unsigned long nativeWindow = info.info.x11.window;
    // The flipping blit cannot write a multisampled buffer, so only single-sampled configs serve.
    for (EGLint i = 0; i < count && windowSurface == EGL_NO_SURFACE; ++i) {
        EGLint samples = 0;
        if (!eglGetConfigAttrib(device, configs[i], EGL_SAMPLES, &samples) || samples > 1) continue;
        windowSurface = createSurface(device, configs[i], &nativeWindow, nullptr);
    }
    if (windowSurface == EGL_NO_SURFACE) return;
    if (!eglMakeCurrent(device, windowSurface, windowSurface, context)) {
        eglDestroySurface(device, windowSurface);
        windowSurface = EGL_NO_SURFACE;
        eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        return;
    }
    // A context first made current without a surface starts with no draw buffer on the window.
    glNamedFramebufferDrawBuffer(0, GL_BACK);
    swapInterval = -1;
}

void Gfx::detachWindow()
{
    if (windowSurface != EGL_NO_SURFACE) {
        eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        eglDestroySurface(device, windowSurface);
        windowSurface = EGL_NO_SURFACE;
    }
    window = nullptr;
}

void Gfx::presentThroughSurface(bool vsync)
{
    // A headset runtime may leave its own context, or ours without a surface, current.
    if (eglGetCurrentContext() != context || eglGetCurrentSurface(EGL_DRAW) != windowSurface)
        eglMakeCurrent(device, windowSurface, windowSurface, context);
    const EGLint interval = vsync ? 1 : 0;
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
    // Drivers without vertical sync on this surface (software rendering on a virtual X server)
    // return from the swap at once; the frame is then paced as the copying path does.
    if (vsync) paceToRefresh();
    lastPresent = std::chrono::steady_clock::now();
}
