// Gfx: the renderer behind GpuSink on OpenGL 4.5 core (through libepoxy, context from EGL): device,
// programs, atlas and detail textures, instances, skin, motes, view targets, blits and screenshots.
//
// Index of the implementation files:
//   gfx_device.cpp   construction, createDevice, releaseAll, programs, fixed states, helpers
//   gfx_uploads.cpp  the GpuSink operations, the atlas and the meshes
//   gfx_draw.cpp     drawView and its passes
//   gfx_targets.cpp  view targets, the window's back buffer, drawing surfaces, screenshots, present
//
//   gfx_window_surface.cpp  the EGL display, the window's GL surface, presenting through it
//
// Presenting: on an X11 or Wayland window the back buffer is blitted to an EGL window surface and
// swapped; without one (SDL's offscreen driver, EGL surfaceless in tests) it is read back and copied
// into the window's SDL surface.
// Does not: remake a lost device, or choose among GPUs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "graphics/draw_context.h"
#include "graphics/view_target.h"
#include "imaging/gpu_sink.h"
#include "scene/frame.h"
#include "scene/inst.h"

struct SDL_Window;
struct wl_egl_window;
typedef struct _PangoFontMap PangoFontMap;

// Identity of the graphics adapter: the GL device UUID where the driver reports one. Unknown
// compares as "no mismatch" wherever adapters are compared.
struct AdapterId
{
    std::array<uint8_t, 16> bytes = {};
    bool known = false;
};

// A blend state as the pass tables give it; the alpha channel is always one, inverse source alpha.
struct BlendState
{
    bool enable = false;
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
};

struct DepthState
{
    bool test = false; // compare with GREATER_EQUAL (depth is reversed)
    bool write = false;
};

// The window system the EGL display speaks to; none for the surfaceless display.
enum class WindowSystem
{
    none,
    x11,
    wayland,
};

// Solid fill, no culling, clockwise front faces, depth clip on, no scissor, multisampling on.
struct RasterState
{
    bool made = false;
};

// The photo quad meshes: n = 8 (dense) and n = 3 (coarse).
inline constexpr int32_t denseQuadDivisions = 8;
inline constexpr int32_t coarseQuadDivisions = 3;
inline constexpr int32_t moteCount = 2500;
inline constexpr int32_t atlasPageSize = 4096;
inline constexpr int32_t atlasCellSize = 256;
inline constexpr int32_t atlasCellsPerRow = 16;
inline constexpr int32_t detailCellSize = 1024;
inline constexpr int32_t detailSlots = 32;

// Where a thumbnail cell or a detail slot lives: page, and pixel of its top-left corner.
struct TexturePlace
{
    int32_t page = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Any thread. Cell c: page c div 256, column c mod 16, row (c div 16) mod 16.
TexturePlace atlasCellPlace(int32_t cell);
// Any thread. Slot k: page k div 16, column k mod 4, row (k mod 16) div 4.
TexturePlace detailSlotPlace(int32_t slot);

// Any thread. The 2,500 mote bases (x, y, z each) from mt19937 seeded with 12345; the same every start.
std::vector<float> motePositionList();

// Any thread. A photo quad mesh of n x n cells: (n + 1)^2 vertices of position float2 and uv float2, 6n^2
// indices.
void buildQuadMesh(int32_t n, std::vector<float>& vertices, std::vector<uint16_t>& indices);

// Any thread. The membrane skin of an enclosure: vertices of position float3 and normal float3, 32-bit
// indices; both empty for a kind without a mesh.
void buildSkinMesh(const Enclosure& enclosure, std::vector<float>& vertices, std::vector<uint32_t>& indices);

// Any thread. Appends six ColourVertex (seven floats each) per ray: a flat ribbon turned toward the camera.
void appendRayRibbon(const Ray& ray, const Float3& camera, std::vector<float>& out);

// Any thread. The blit's crop of a width x height view into a windowWidth x windowHeight window: fills the
// window and cuts off, centred, what does not fit. Writes UvOffset then UvScale.
void blitCrop(int width, int height, int windowWidth, int windowHeight, float uv[4]);

class Gfx : public GpuSink
{
  public:
    Gfx();
    ~Gfx() override;
    Gfx(const Gfx&) = delete;
    Gfx& operator=(const Gfx&) = delete;

    // Main thread only (for every operation). Makes the context, programs, buffers, textures and
    // fixed states; false with the message in error. adapter is the headset's adapter or null.
    // window is the window the frames will be shown in, or null: on Wayland the context must live on
    // that window's own connection to the compositor for a GL surface on it to share its objects.
    bool createDevice(const AdapterId* adapter, std::string& error, SDL_Window* window = nullptr);
    // Releases everything; also the body of the destructor.
    void releaseAll();

    // GpuSink.
    void ensureAtlasPages(int32_t pages) override;
    void uploadThumb(int32_t cell, const Image& tile, const std::vector<Image>& mipLevels) override;
    bool wantsMipLevels() override;
    void uploadDetail(int32_t slot, const Image& image) override;
    void generateMips() override;
    void uploadInstances(std::span<const Inst> records) override;
    void setDenseQuads(bool dense) override;
    void setEnclosure(const Enclosure& enclosure) override;

    // Renders one view into the target; writes the per-view fields and EdgePass into frame.
    void drawView(ViewTarget& target, const CameraView& view, Frame& frame, const FrameDraw& draw);

    // View targets, the window and pictures.
    bool attachWindow(SDL_Window* window);
    void createWindowTargets();
    void resize(int width, int height);
    bool ensureViewTarget(ViewTarget& target, int width, int height);
    void releaseViewTarget(ViewTarget& target);
    void blitToWindow(GLuint view, int width, int height);
    void clearWindow();
    bool beginWindowDraw();
    void endWindowDraw();
    bool ensureHeadsetPanel(int width, int height);
    bool beginPanelDraw();
    void endPanelDraw();
    bool ensureOverlayTarget(int width, int height, float scale, float offsetX, float offsetY);
    void endOverlayDraw();
    bool saveScreenshot(GLuint texture, int width, int height, const std::string& path, GLuint overlay);
    // Main thread only. Shows the back buffer in the window, with vertical sync when vsync is set.
    void present(bool vsync);
    // Main thread only. Lets go of the window (and its GL surface) before it is destroyed.
    void detachWindow();

    // Supporting operations.
    bool compileShader(const std::string& source, const char* entry, GLenum stage, GLuint& shader,
                       std::string& error);
    bool compileShaderPair(const char* vertexEntry, const char* pixelEntry, GLuint& vertexShader,
                           GLuint& pixelShader, GLuint& program, std::string& error);
    bool makeTextureArray(int size, int slices, bool arrayView, GLuint& texture, GLuint& view, int& mipCount);
    void writeDynamicBuffer(GLuint buffer, const void* data, size_t bytes);

    // Members in the renderer's declaration order; every GL, EGL and Cairo object is owned and
    // released by releaseAll. A GL texture is its own shader view, so the ...View members name the
    // same object as their texture and are not deleted on their own.
    std::string adapterName; // GL_RENDERER, logged as "Graphics card: %s"
    GLuint panelTexture = 0; // headset panel, 8-bit RGBA
    GLuint panelView = 0;
    cairo_surface_t* panelBitmap = nullptr; // the panel's CPU drawing surface
    GLuint overlayTexture = 0;              // screenshot overlay, premultiplied
    cairo_surface_t* overlayBitmap = nullptr;
    GLuint panelVS = 0, panelPS = 0;
    GLuint panelVertexBuffer = 0; // six ColourVertex, 168 bytes, dynamic
    BlendState panelBlend;
    GLuint overlayVS = 0, overlayPS = 0;
    EGLDisplay device = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = EGL_NO_CONFIG_KHR; // the context is made without a config (EGL_KHR_no_config_context)
    AdapterId adapterLuid; // the adapter actually used
    GLuint swarmVS = 0, backVS = 0, moteVS = 0, lineVS = 0, blitVS = 0;
    GLuint swarmPS = 0, backPS = 0, motePS = 0, linePS = 0, blitPS = 0;
    GLuint swarmProgram = 0, backProgram = 0, moteProgram = 0, lineProgram = 0, blitProgram = 0;
    GLuint panelProgram = 0, overlayProgram = 0;
    GLuint swarmLayout = 0, backLayout = 0, moteLayout = 0, lineLayout = 0; // vertex arrays
    GLuint emptyLayout = 0;    // vertex array with no attributes, for the full-screen triangles
    GLuint frameBuffer = 0;    // the Frame block, 592 bytes, std140, dynamic
    GLuint blitBuffer = 0;     // BlitCB, 16 bytes, dynamic
    GLuint instanceBuffer = 0; // 20,000 x 80 bytes, std430 storage, dynamic
    GLuint instanceView = 0;
    GLuint quadVertices[2] = {}, quadIndices[2] = {};
    int32_t quadIndexCounts[2] = {};
    bool denseQuads = true;
    GLuint skinVertices = 0, skinIndices = 0;
    int32_t skinIndexCount = 0;
    GLuint motePositions = 0, moteCorners = 0;
    GLuint rayBuffer = 0;
    int32_t rayCapacity = 0; // ColourVertex room of rayBuffer
    GLuint atlas = 0, detail = 0, atlasView = 0, detailView = 0;
    int32_t atlasPages = 0, atlasMipLevels = 0, detailMipLevels = 0;
    bool atlasDirty = false, detailDirty = false;
    uint32_t atlasDirtyPages = 0, detailDirtyPages = 0; // bit p: page p's mips are out of date
    int32_t atlasFailedPages = 0; // smallest page count whose texture could not be made; 0 none
    GLuint anisoSampler = 0, linearSampler = 0;
    BlendState blendStates[4]; // opaque, alpha, additive, screen
    DepthState depthWrite, depthTest, depthOff;
    RasterState rasterState;
    std::vector<float> rayVertices; // scratch: seven floats per ColourVertex
    int32_t multisampleCount = 4;
    SDL_Window* window = nullptr;
    int32_t windowWidth = 0, windowHeight = 0;
    GLuint backBufferTexture = 0;       // stands in for the swap chain's buffer: rows top first
    GLuint backBufferTarget = 0;        // framebuffer over backBufferTexture
    GLuint windowOverlayTexture = 0;    // the window drawing's pixels, laid over the back buffer
    GLuint windowQuad = 0;              // six ColourVertex covering the screen in clip space
    std::vector<uint8_t> presentPixels; // scratch for copying the back buffer to the window
    std::chrono::steady_clock::time_point lastPresent; // when the last frame reached the window
    EGLSurface windowSurface = EGL_NO_SURFACE;         // the window's GL surface, when one could be made
    WindowSystem displaySystem = WindowSystem::none;   // what device speaks to: X11, Wayland or nothing
    wl_egl_window* waylandWindow = nullptr;            // the Wayland surface's EGL window, with windowSurface
    EGLint swapInterval = -1;                          // the surface's swap interval, -1 not yet set
    DrawContext d2dContext;                            // lent to the canvas; targets one surface at a time
    cairo_surface_t* windowBitmap = nullptr;           // the window's CPU drawing surface
    PangoFontMap* writeFactory = nullptr;              // shared font map, lent to the canvas
    std::string shaderSource;                          // the program text compiled by createDevice

  private:
    bool makeContext(std::string& error, SDL_Window* target);
    EGLDisplay openDisplay(SDL_Window* target);
    void makeWindowSurface();
    void resizeWindowSurface();
    void releaseWindowSurface();
    void presentThroughSurface(bool vsync);
    void paceToRefresh();
    bool createPrograms(std::string& error);
    void createFixedStates();
    void createMeshes();
    void applyBlend(const BlendState& state);
    void applyDepth(const DepthState& state);
    void applyRaster();
    void clearTarget(GLuint framebuffer, bool depth);
    void uploadSurface(cairo_surface_t* surface, GLuint texture);
    void drawPhotos(const FrameDraw& draw, Frame& frame);
    void releaseWindowTargets();
    void generatePageMips(GLuint texture, int levels, uint32_t pages);
    void drawRays(const Frame& frame, const FrameDraw& draw);
    void drawPanel(const FrameDraw& draw);
};
