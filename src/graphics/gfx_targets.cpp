// Gfx view targets, the window's back buffer, the 2-D drawing surfaces (window, headset panel,
// screenshot overlay), the screenshot writer and presenting.
#include "graphics/gfx.h"

#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "foundation/log.h"
#include "graphics/png_writer.h"

namespace {
constexpr int32_t panelVertexBytes = 168; // six ColourVertex of 28 bytes

void clearErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

GLuint makeTexture2D(int width, int height)
{
    GLuint texture = 0;
    clearErrors();
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    if (texture) glTextureStorage2D(texture, 1, GL_RGBA8, width, height);
    if (texture && glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
    return texture;
}

cairo_surface_t* makeSurface(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// The level-0 pixels of a texture of exactly width x height, in the given format; empty on failure.
std::vector<uint8_t> readTexture(GLuint texture, int width, int height, GLenum format)
{
    GLint actualWidth = 0, actualHeight = 0;
    clearErrors();
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &actualWidth);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &actualHeight);
    if (glGetError() != GL_NO_ERROR || actualWidth != width || actualHeight != height) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTextureImage(texture, 0, format, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()),
                      pixels.data());
    if (glGetError() != GL_NO_ERROR) return {};
    return pixels;
}
} // namespace

void blitCrop(int width, int height, int windowWidth, int windowHeight, float uv[4])
{
    const float source = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float window =
        static_cast<float>(std::max(windowWidth, 1)) / static_cast<float>(std::max(windowHeight, 1));
    if (source > window) {
        uv[0] = (1.0f - window / source) / 2.0f;
        uv[1] = 0.0f;
        uv[2] = window / source;
        uv[3] = 1.0f;
    } else {
        uv[0] = 0.0f;
        uv[1] = (1.0f - source / window) / 2.0f;
        uv[2] = 1.0f;
        uv[3] = source / window;
    }
}

bool Gfx::ensureViewTarget(ViewTarget& target, int width, int height)
{
    if (target.colourTexture && target.width == width && target.height == height) return true;
    releaseViewTarget(target);
    if (context == EGL_NO_CONTEXT || width < 1 || height < 1) return false;
    clearErrors();
    glCreateRenderbuffers(1, &target.colourTexture);
    glCreateRenderbuffers(1, &target.depthTexture);
    if (multisampleCount > 1) {
        glNamedRenderbufferStorageMultisample(target.colourTexture, multisampleCount, GL_RGBA8, width,
                                              height);
        glNamedRenderbufferStorageMultisample(target.depthTexture, multisampleCount, GL_DEPTH_COMPONENT32F,
                                              width, height);
    } else {
        glNamedRenderbufferStorage(target.colourTexture, GL_RGBA8, width, height);
        glNamedRenderbufferStorage(target.depthTexture, GL_DEPTH_COMPONENT32F, width, height);
    }
    const bool stored = glGetError() == GL_NO_ERROR;
    target.resolvedTexture = makeTexture2D(width, height);
    if (!stored || !target.resolvedTexture) {
        releaseViewTarget(target);
        return false;
    }
    glCreateFramebuffers(1, &target.colourTarget);
    glNamedFramebufferRenderbuffer(target.colourTarget, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   target.colourTexture);
    glNamedFramebufferRenderbuffer(target.colourTarget, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   target.depthTexture);
    glCreateFramebuffers(1, &target.resolvedTarget);
    glNamedFramebufferTexture(target.resolvedTarget, GL_COLOR_ATTACHMENT0, target.resolvedTexture, 0);
    if (glCheckNamedFramebufferStatus(target.colourTarget, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glCheckNamedFramebufferStatus(target.resolvedTarget, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseViewTarget(target);
        return false;
    }
    target.depthTarget = target.colourTarget;
    target.resolvedView = target.resolvedTexture;
    target.width = width;
    target.height = height;
    return true;
}

void Gfx::releaseViewTarget(ViewTarget& target)
{
    if (context != EGL_NO_CONTEXT) {
        if (target.colourTarget) glDeleteFramebuffers(1, &target.colourTarget);
        if (target.resolvedTarget) glDeleteFramebuffers(1, &target.resolvedTarget);
        if (target.colourTexture) glDeleteRenderbuffers(1, &target.colourTexture);
        if (target.depthTexture) glDeleteRenderbuffers(1, &target.depthTexture);
        if (target.resolvedTexture) glDeleteTextures(1, &target.resolvedTexture);
    }
    target = ViewTarget();
}

bool Gfx::attachWindow(SDL_Window* sdlWindow)
{
    if (context == EGL_NO_CONTEXT || !sdlWindow) return false;
    window = sdlWindow;
    makeWindowSurface();
    logLine(windowSurface != EGL_NO_SURFACE ? "Window shown through a GL surface"
                                            : "Window shown by copying each frame");
    // Without a GL surface presenting copies pixels into the window's own surface; SDL must not
    // put a renderer of its own (and a GL context) behind that surface.
    if (windowSurface == EGL_NO_SURFACE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's pixels: on a scaled Wayland output there are more of them than window units.
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(sdlWindow, &width, &height);
    windowWidth = std::max(width, 1);
    windowHeight = std::max(height, 1);
    if (!writeFactory) writeFactory = pango_cairo_font_map_new();
    createWindowTargets();
    return backBufferTarget != 0 && writeFactory != nullptr;
}

void Gfx::createWindowTargets()
{
    backBufferTexture = makeTexture2D(windowWidth, windowHeight);
    windowOverlayTexture = makeTexture2D(windowWidth, windowHeight);
    if (!backBufferTexture || !windowOverlayTexture) {
        releaseWindowTargets();
        return;
    }
    glCreateFramebuffers(1, &backBufferTarget);
    glNamedFramebufferTexture(backBufferTarget, GL_COLOR_ATTACHMENT0, backBufferTexture, 0);
    windowBitmap = makeSurface(windowWidth, windowHeight);
    if (!windowQuad) {
        // Clip-space corners (top-left first, as the panel quad) with their uv in the colour.
        const float quad[6][7] = {{-1, 1, 0.5f, 0, 0, 0, 0}, {1, 1, 0.5f, 1, 0, 0, 0},
                                  {1, -1, 0.5f, 1, 1, 0, 0}, {-1, 1, 0.5f, 0, 0, 0, 0},
                                  {1, -1, 0.5f, 1, 1, 0, 0}, {-1, -1, 0.5f, 0, 1, 0, 0}};
        glCreateBuffers(1, &windowQuad);
        glNamedBufferStorage(windowQuad, sizeof quad, quad, 0);
    }
}

void Gfx::releaseWindowTargets()
{
    if (d2dContext.drawing()) d2dContext.endDraw();
    if (windowBitmap) cairo_surface_destroy(windowBitmap);
    windowBitmap = nullptr;
    if (backBufferTarget) glDeleteFramebuffers(1, &backBufferTarget);
    if (backBufferTexture) glDeleteTextures(1, &backBufferTexture);
    if (windowOverlayTexture) glDeleteTextures(1, &windowOverlayTexture);
    backBufferTarget = backBufferTexture = windowOverlayTexture = 0;
}

void Gfx::resize(int width, int height)
{
    if (!window) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == windowWidth && height == windowHeight) return;
    releaseWindowTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();
    windowWidth = width;
    windowHeight = height;
    resizeWindowSurface();
    createWindowTargets();
}

void Gfx::blitToWindow(GLuint view, int width, int height)
{
    if (!backBufferTarget || !view) return;
    float uv[4];
    blitCrop(width, height, windowWidth, windowHeight, uv);
    writeDynamicBuffer(blitBuffer, uv, sizeof uv);
    glBindFramebuffer(GL_FRAMEBUFFER, backBufferTarget);
    glViewport(0, 0, windowWidth, windowHeight);
    glDepthRangef(0.0f, 1.0f);
    applyRaster();
    glBindVertexArray(emptyLayout);
    glUseProgram(blitProgram);
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, blitBuffer);
    glBindTextureUnit(0, view);
    glBindSampler(0, linearSampler);
    applyBlend(blendStates[0]);
    applyDepth(depthOff);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTextureUnit(0, 0);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Gfx::clearWindow()
{
    if (backBufferTarget) clearTarget(backBufferTarget, false);
}

bool Gfx::beginWindowDraw()
{
    if (!windowBitmap) return false;
    if (d2dContext.drawing()) d2dContext.endDraw();
    // The drawing is a layer over the view already in the back buffer, so it starts transparent.
    if (!d2dContext.beginDraw(windowBitmap)) return false;
    d2dContext.clear(Colour{0, 0, 0, 0});
    return true;
}

void Gfx::endWindowDraw()
{
    if (!d2dContext.drawing() || !windowBitmap || !backBufferTarget) return;
    d2dContext.endDraw();
    uploadSurface(windowBitmap, windowOverlayTexture);

    // Premultiplied over the back buffer through the panel programs, with matrices that leave the
    // clip-space quad where it is.
    Frame identity;
    for (int i = 0; i < 4; ++i)
        identity.View.m[i][i] = identity.Proj.m[i][i] = 1;
    writeDynamicBuffer(frameBuffer, &identity, sizeof identity);
    glBindFramebuffer(GL_FRAMEBUFFER, backBufferTarget);
    glViewport(0, 0, windowWidth, windowHeight);
    glDepthRangef(0.0f, 1.0f);
    applyRaster();
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer);
    glUseProgram(panelProgram);
    glBindVertexArray(lineLayout);
    glVertexArrayVertexBuffer(lineLayout, 0, windowQuad, 0, 7 * sizeof(float));
    glBindTextureUnit(3, windowOverlayTexture);
    glBindSampler(3, linearSampler);
    applyBlend(panelBlend);
    applyDepth(depthOff);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindTextureUnit(3, 0);
    glBindSampler(3, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Gfx::ensureHeadsetPanel(int width, int height)
{
    if (panelBitmap) return true;
    if (context == EGL_NO_CONTEXT || width < 1 || height < 1) return false;
    panelTexture = makeTexture2D(width, height);
    panelView = panelTexture;
    panelBitmap = panelTexture ? makeSurface(width, height) : nullptr;
    if (!panelTexture || !panelBitmap) {
        if (panelTexture) glDeleteTextures(1, &panelTexture);
        panelTexture = panelView = 0;
        return false;
    }
    glCreateBuffers(1, &panelVertexBuffer);
    glNamedBufferData(panelVertexBuffer, panelVertexBytes, nullptr, GL_DYNAMIC_DRAW);
    return true;
}

bool Gfx::beginPanelDraw()
{
    if (!panelBitmap) return false;
    if (d2dContext.drawing()) d2dContext.endDraw();
    if (!d2dContext.beginDraw(panelBitmap)) return false;
    d2dContext.setTransform(1, 0, 0);
    d2dContext.clear(Colour{0, 0, 0, 0});
    return true;
}

void Gfx::endPanelDraw()
{
    if (!d2dContext.drawing() || !panelBitmap) return;
    d2dContext.endDraw();
    uploadSurface(panelBitmap, panelTexture);
}

bool Gfx::ensureOverlayTarget(int width, int height, float scale, float offsetX, float offsetY)
{
    if (context == EGL_NO_CONTEXT || width < 1 || height < 1) return false;
    if (!overlayTexture || !overlayBitmap || cairo_image_surface_get_width(overlayBitmap) != width ||
        cairo_image_surface_get_height(overlayBitmap) != height) {
        if (overlayTexture) glDeleteTextures(1, &overlayTexture);
        if (overlayBitmap) cairo_surface_destroy(overlayBitmap);
        overlayTexture = makeTexture2D(width, height);
        overlayBitmap = overlayTexture ? makeSurface(width, height) : nullptr;
        if (!overlayTexture || !overlayBitmap) {
            if (overlayTexture) glDeleteTextures(1, &overlayTexture);
            overlayTexture = 0;
            return false;
        }
    }
    if (d2dContext.drawing()) d2dContext.endDraw();
    if (!d2dContext.beginDraw(overlayBitmap)) return false;
    d2dContext.clear(Colour{0, 0, 0, 0});
    // A point p of the panel lands at p x scale + offset.
    d2dContext.setTransform(scale, offsetX, offsetY);
    return true;
}

void Gfx::endOverlayDraw()
{
    if (!d2dContext.drawing() || !overlayBitmap) return;
    d2dContext.setTransform(1, 0, 0);
    d2dContext.endDraw();
    uploadSurface(overlayBitmap, overlayTexture);
}

void Gfx::uploadSurface(cairo_surface_t* surface, GLuint texture)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo's premultiplied ARGB32 lies in memory as B, G, R, A on the little-endian machines we build for.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
    glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                        cairo_image_surface_get_data(surface));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool Gfx::saveScreenshot(GLuint texture, int width, int height, const std::string& path, GLuint overlay)
{
    if (context == EGL_NO_CONTEXT || !texture || width < 1 || height < 1) return false;
    std::vector<uint8_t> pixels = readTexture(texture, width, height, GL_RGBA);
    if (pixels.empty()) return false;
    // The RGBA view becomes opaque BGRA.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
        pixels[i + 3] = 255;
    }
    if (overlay) {
        // Premultiplied BGRA over the view; an overlay that cannot be read is left out.
        const std::vector<uint8_t> over = readTexture(overlay, width, height, GL_BGRA);
        for (size_t i = 0; i < over.size(); i += 4) {
            const unsigned alpha = over[i + 3];
            if (alpha == 0) continue;
            for (size_t c = 0; c < 3; ++c)
                pixels[i + c] =
                    static_cast<uint8_t>(std::min(255u, pixels[i + c] * (255u - alpha) / 255u + over[i + c]));
        }
    }
    return writePngBgra(path, width, height, pixels);
}

void Gfx::paceToRefresh()
{
    // Frames are paced to the display's refresh rate (60 Hz when unknown) so the main loop does
    // not spin.
    SDL_DisplayMode mode = {};
    const int hertz =
        SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const auto due = lastPresent + std::chrono::microseconds(1000000 / hertz);
    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
}

void Gfx::present(bool vsync)
{
    if (context == EGL_NO_CONTEXT) return;
    if (!window || !backBufferTexture) {
        glFlush();
        return;
    }
    if (windowSurface != EGL_NO_SURFACE) {
        presentThroughSurface(vsync);
        return;
    }
    presentPixels.resize(static_cast<size_t>(windowWidth) * static_cast<size_t>(windowHeight) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTextureImage(backBufferTexture, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(presentPixels.size()), presentPixels.data());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // SDL may make a context of its own current while it sets up the window's surface.
    eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    if (!surface) return;
    // Both are stored top row first, so the rows go across unflipped; a surface of another size
    // (a resize not yet seen) takes the part both share.
    const int width = std::min(windowWidth, surface->w);
    const int height = std::min(windowHeight, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_BGRA32, presentPixels.data(), windowWidth * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // The window's surface has no vertical sync of its own.
    if (vsync) paceToRefresh();
    lastPresent = std::chrono::steady_clock::now();
    SDL_UpdateWindowSurface(window);
    eglMakeCurrent(device, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}
