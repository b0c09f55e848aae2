// Frame, FrameDraw, CameraView and Ray: what the Scene hands the renderer for each rendered view.
// Frame is the shader's constant block byte for byte (592 bytes, four floats to a 16-byte row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layouts/vector_types.h"

// "Scene" fields are filled once per frame by the Scene; "renderer" fields by Gfx::drawView per view
// (the Scene leaves them 0).
struct Frame
{
    Float4x4 View;        // renderer: world to view
    Float4x4 Proj;        // renderer: view to clip (reversed depth)
    Float3 Cam;           // eye position of the frame
    float Mix = 0;        // layout blend 0..1
    Float3 CamR;          // renderer: first row of View, the view's right
    float Stagger = 0;    // stagger setting
    Float3 CamU;          // renderer: second row of View, the view's up
    float Time = 0;       // drift time (s)
    Float3 Wrap;          // wrap box extents (m)
    float WrapOn = 0;     // 1 when endless
    Float3 PopPos;        // where the viewer broke through the sheet
    float Size = 0;       // item size (m)
    Float3 FogColor;      // (10, 15, 20) / 255
    float SizeVar = 0;    // size variation
    Float3 HiColor;       // (201, 161, 91) / 255, the hover border
    float Drift = 0;      // drift amplitude
    Float3 BackOffset;    // skin translation with the endless wrap
    float Facing = 0;     // 0 free items face the camera, 1 they keep the layout's orientation
    float Hi = 0;         // highlighted instance, -1 for none
    float FogNear = 0;    // fog ramp start (m)
    float FogFar = 0;     // fog ramp end (m)
    float Grid = 0;       // atlas cells per row and column of a page (16)
    float Inset = 0;      // tile border as a fraction of the tile (6/256)
    float Pulse = 0;      // breathing
    float Gap = 0;        // empty fraction of a tiled cell
    float Mem = 0;        // membrane bubble depth (m)
    float MemR = 0;       // membrane bubble radius (m)
    float PopAmp = 0;     // pop ripple amplitude
    float PopT = 0;       // clock of the pop
    float Clock = 0;      // Scene clock (s)
    float Opacity = 0;    // photo opacity
    float Blend = 0;      // 0 solid, 1 ghost, 2 glow, 3 screen
    float PaperFrame = 0; // paper frame width factor, 0 none
    float PixAngle = 0;   // renderer: angle of one pixel at unit distance
    Float4 HDTile[8];     // atlas cell shown in detail slot k: component k mod 4 of element k / 4; -1 free
    Float4 HDTime[8];     // clock when slot k's detail image arrived
    float SoftEdge = 0;   // soft border width factor, 0 hard edges
    float Vignette = 0;   // comfort vignette 0..1
    float Fade = 0;       // fade to black 0..1
    float EdgePass = 0;   // renderer: 0 off, 1 opaque middles, 2 feathered borders, 3 one blended pass
};

static_assert(sizeof(Frame) == 592);
static_assert(offsetof(Frame, View) == 0 && offsetof(Frame, Proj) == 64 && offsetof(Frame, Cam) == 128);
static_assert(offsetof(Frame, Mix) == 140 && offsetof(Frame, CamR) == 144 && offsetof(Frame, Stagger) == 156);
static_assert(offsetof(Frame, CamU) == 160 && offsetof(Frame, Time) == 172 && offsetof(Frame, Wrap) == 176);
static_assert(offsetof(Frame, WrapOn) == 188 && offsetof(Frame, PopPos) == 192 &&
              offsetof(Frame, Size) == 204);
static_assert(offsetof(Frame, FogColor) == 208 && offsetof(Frame, SizeVar) == 220);
static_assert(offsetof(Frame, HiColor) == 224 && offsetof(Frame, Drift) == 236);
static_assert(offsetof(Frame, BackOffset) == 240 && offsetof(Frame, Facing) == 252);
static_assert(offsetof(Frame, Hi) == 256 && offsetof(Frame, FogNear) == 260 &&
              offsetof(Frame, FogFar) == 264);
static_assert(offsetof(Frame, Grid) == 268 && offsetof(Frame, Inset) == 272 && offsetof(Frame, Pulse) == 276);
static_assert(offsetof(Frame, Gap) == 280 && offsetof(Frame, Mem) == 284 && offsetof(Frame, MemR) == 288);
static_assert(offsetof(Frame, PopAmp) == 292 && offsetof(Frame, PopT) == 296 &&
              offsetof(Frame, Clock) == 300);
static_assert(offsetof(Frame, Opacity) == 304 && offsetof(Frame, Blend) == 308);
static_assert(offsetof(Frame, PaperFrame) == 312 && offsetof(Frame, PixAngle) == 316);
static_assert(offsetof(Frame, HDTile) == 320 && offsetof(Frame, HDTime) == 448);
static_assert(offsetof(Frame, SoftEdge) == 576 && offsetof(Frame, Vignette) == 580);
static_assert(offsetof(Frame, Fade) == 584 && offsetof(Frame, EdgePass) == 588);

// One controller ray, drawn as a ribbon turned toward the camera.
struct Ray
{
    Float3 from;     // world (m)
    Float3 to;       // world (m)
    float width = 0; // m (0.004)
    Float4 colour;   // red, green, blue, alpha
};

// What the Scene asks the renderer to draw in a frame; the same record serves every view of it.
struct FrameDraw
{
    int32_t instanceCount = 0; // instance records to draw; 0 means no photo pass
    int32_t blendMode = 0;     // 0 solid, 1 ghost, 2 glow, 3 screen
    bool softEdges = false;    // blended photo edges
    bool skin = false;         // draw the membrane skin
    bool motes = false;        // draw the floating motes
    std::vector<Ray> rays;     // controller rays, empty outside the headset
    bool panel = false;        // draw the headset panel quad
    Float3 panelCorners[4];    // world: top-left, top-right, bottom-right, bottom-left
};

// One view: the window, one eye or a screenshot.
struct CameraView
{
    Float4x4 View;      // world to view
    Float4x4 Proj;      // view to clip
    int32_t width = 0;  // pixels
    int32_t height = 0; // pixels
};
