// The window's back buffer and the headset panel surface on a headless device: the blit's crop,
// clearing, resizing, and the panel texture drawn as a quad in a view.
#include "graphics/gfx_fixture.h"

#include <SDL.h>
#include <cairo.h>

namespace {
std::vector<uint8_t> readTexture(GLuint texture, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()),
                      pixels.data());
    return pixels;
}

// A texture whose outer quarters (left and right, or top and bottom) are red and middle green.
GLuint bandedTexture(int width, int height, bool acrossWidth)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float along = acrossWidth ? (x + 0.5f) / width : (y + 0.5f) / height;
            const bool middle = along > 0.25f && along < 0.75f;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = middle ? 0 : 255;
            p[1] = middle ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    GLuint texture = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, width, height);
    glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

bool allOf(const std::vector<uint8_t>& pixels, std::array<uint8_t, 4> colour)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(pixels[i + c] - colour[c]) > 2) return false;
    return true;
}
} // namespace

TEST_F(GfxTest, WindowBlitShowsTheMiddleOfAnOddlyShapedView)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Nuvra", 0, 0, 40, 40, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(gfx->attachWindow(window));
    EXPECT_EQ(gfx->windowWidth, 40);
    EXPECT_EQ(gfx->windowHeight, 40);
    EXPECT_NE(gfx->writeFactory, nullptr);

    struct Case
    {
        int width, height;
        bool acrossWidth;
    };
    for (const Case c : {Case{80, 40, true}, Case{40, 80, false}}) {
        const GLuint view = bandedTexture(c.width, c.height, c.acrossWidth);
        gfx->blitToWindow(view, c.width, c.height);
        EXPECT_TRUE(allOf(readTexture(gfx->backBufferTexture, 40, 40), {0, 255, 0, 255}))
            << c.width << "x" << c.height;
        glDeleteTextures(1, &view);
    }

    // The window drawing lies over the view: an opaque blue square and a half-transparent black one.
    ASSERT_TRUE(gfx->beginWindowDraw());
    cairo_t* cr = gfx->d2dContext.drawingState();
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_rectangle(cr, 20, 20, 10, 10);
    cairo_fill(cr);
    gfx->endWindowDraw();
    const std::vector<uint8_t> composed = readTexture(gfx->backBufferTexture, 40, 40);
    EXPECT_EQ(pixelAt(composed, 40, 5, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    const auto shaded = pixelAt(composed, 40, 25, 25);
    EXPECT_NEAR(shaded[1], 127, 2);
    EXPECT_EQ(pixelAt(composed, 40, 15, 15), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    // Presenting copies the back buffer into the window's surface, top row first.
    gfx->present(true);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    std::vector<uint8_t> shown(40 * 40 * 4);
    ASSERT_EQ(SDL_ConvertPixels(40, 40, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_RGBA32, shown.data(), 40 * 4),
              0);
    EXPECT_EQ(pixelAt(shown, 40, 5, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(shown, 40, 35, 35), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    gfx->clearWindow();
    EXPECT_TRUE(allOf(readTexture(gfx->backBufferTexture, 40, 40), {10, 15, 20, 255}));

    // A zero size becomes 1 x 1; the same size again remakes nothing.
    gfx->resize(0, 0);
    EXPECT_EQ(gfx->windowWidth, 1);
    EXPECT_EQ(gfx->windowHeight, 1);
    const GLuint backBuffer = gfx->backBufferTexture;
    gfx->resize(1, 1);
    EXPECT_EQ(gfx->backBufferTexture, backBuffer);
    gfx->present(false);

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GfxTest, HeadsetPanelIsMadeOnceAndDrawnOverTheView)
{
    EXPECT_FALSE(gfx->beginPanelDraw());
    ASSERT_TRUE(gfx->ensureHeadsetPanel(56, 104));
    ASSERT_TRUE(gfx->ensureHeadsetPanel(80, 60));
    EXPECT_EQ(cairo_image_surface_get_width(gfx->panelBitmap), 56);
    EXPECT_EQ(cairo_image_surface_get_height(gfx->panelBitmap), 104);

    ASSERT_TRUE(gfx->beginPanelDraw());
    cairo_t* cr = gfx->d2dContext.drawingState();
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_paint(cr);
    gfx->endPanelDraw();

    // A panel 1 m ahead spanning the middle of the view, drawn over everything.
    ViewTarget target;
    ASSERT_TRUE(gfx->ensureViewTarget(target, 32, 32));
    FrameDraw request;
    request.panel = true;
    request.panelCorners[0] = {-0.2f, 0.3f, -1};
    request.panelCorners[1] = {0.2f, 0.3f, -1};
    request.panelCorners[2] = {0.2f, -0.3f, -1};
    request.panelCorners[3] = {-0.2f, -0.3f, -1};
    Frame frame = plainFrame();
    gfx->drawView(target, originCamera(32, 32), frame, request);
    const std::vector<uint8_t> pixels = readView(target);
    EXPECT_EQ(pixelAt(pixels, 32, 16, 16), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 32, 1, 1), (std::array<uint8_t, 4>{10, 15, 20, 255}));

    // Drawn without a depth test, the panel stays over a photo nearer than itself.
    gfx->uploadInstances(std::vector<Inst>{photoAt(0, 0, {0, 0, -0.5f})});
    request.instanceCount = 1;
    frame = plainFrame();
    gfx->drawView(target, originCamera(32, 32), frame, request);
    EXPECT_EQ(pixelAt(readView(target), 32, 16, 16), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    // Half-transparent red, premultiplied by the drawing, adds to half of the water behind it.
    ASSERT_TRUE(gfx->beginPanelDraw());
    cr = gfx->d2dContext.drawingState();
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_paint(cr);
    gfx->endPanelDraw();
    request.instanceCount = 0;
    frame = plainFrame();
    gfx->drawView(target, originCamera(32, 32), frame, request);
    const auto blended = pixelAt(readView(target), 32, 16, 16);
    EXPECT_NEAR(blended[0], 128 + 5, 2);
    EXPECT_NEAR(blended[1], 8, 2);
    EXPECT_NEAR(blended[2], 10, 2);
    gfx->releaseViewTarget(target);
}
