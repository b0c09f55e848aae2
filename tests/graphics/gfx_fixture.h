// The shared headless renderer for the GL tests: one Gfx on EGL's surfaceless platform per test
// suite, small view targets, and helpers that build tiles, instances, frames and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gfx.h"
#include "imaging/image.h"
#include "scene/camera_math.h"
#include "scene/frame.h"
#include "scene/inst.h"
#include "support/full_run.h"

// True when EGL can open any display at all; a machine without one skips the GL tests.
inline bool eglDeviceExists()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor);
}

class GfxTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        if (!eglDeviceExists()) return;
        gfx = std::make_unique<Gfx>();
        std::string error;
        created = gfx->createDevice(nullptr, error);
        creationError = error;
    }

    static void TearDownTestSuite() { gfx.reset(); }

    void SetUp() override
    {
        if (!gfx) NUVRA_SKIP_UNLESS_FULL_RUN("no EGL device on this machine");
        ASSERT_TRUE(created) << creationError;
    }

    static inline std::unique_ptr<Gfx> gfx;
    static inline bool created = false;
    static inline std::string creationError;
};

// A 256 x 256 tile whose top rows are one colour and bottom rows another.
inline Image twoColourTile(std::array<uint8_t, 3> top, std::array<uint8_t, 3> bottom, int size = 256)
{
    Image image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto& colour = y < size / 2 ? top : bottom;
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
            p[3] = 255;
        }
    return image;
}

// A free photo of cell `cell` centred at `centre`, 1 m square, resting (no blend under way).
inline Inst photoAt(int index, float cell, Float3 centre)
{
    Inst inst;
    inst.from = {centre.x, centre.y, centre.z, static_cast<float>(index)};
    inst.to = {centre.x, centre.y, centre.z, 0};
    inst.nfrom = {0, 0, 1, 0};
    inst.nto = {0, 0, 1, 0};
    inst.tile = {cell, 1.0f, 0.5f, 0.5f};
    return inst;
}

// The window camera at the origin looking down -z with a 62-degree vertical field of view.
inline CameraView originCamera(int width, int height)
{
    CameraView view;
    for (int i = 0; i < 4; ++i)
        view.View.m[i][i] = 1;
    const float tanY = 0.60086f;
    const float tanX = tanY * static_cast<float>(width) / static_cast<float>(height);
    view.Proj = frustumProjection(-tanX, tanX, tanY, -tanY);
    view.width = width;
    view.height = height;
    return view;
}

// Scene-wide constants for plain, unfogged, solid photos of 1 m with no effects.
inline Frame plainFrame()
{
    Frame frame;
    frame.Mix = 1;
    frame.Size = 1;
    frame.FogColor = {10 / 255.0f, 15 / 255.0f, 20 / 255.0f};
    frame.HiColor = {201 / 255.0f, 161 / 255.0f, 91 / 255.0f};
    frame.Hi = -1;
    frame.FogNear = 1000;
    frame.FogFar = 2000;
    frame.Grid = 16;
    frame.Inset = 6.0f / 256.0f;
    frame.Opacity = 1;
    for (Float4& slot : frame.HDTile)
        slot = {-1, -1, -1, -1};
    return frame;
}

// The RGBA pixels of a finished view, top row first.
inline std::vector<uint8_t> readView(const ViewTarget& target)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(target.width) * target.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTextureImage(target.resolvedTexture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(pixels.size()), pixels.data());
    return pixels;
}

inline std::array<uint8_t, 4> pixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
