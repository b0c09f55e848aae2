// ViewTarget: one set of render targets of one size (an eye, the window view or a screenshot),
// owned by the shell and filled by Gfx::ensureViewTarget. Holds OpenGL object names only.
#pragma once

#include <cstdint>

// All names 0 and the size 0 until Gfx::ensureViewTarget makes the objects; Gfx::releaseViewTarget
// deletes them (it needs the renderer's context, so a ViewTarget does not delete on its own).
struct ViewTarget
{
    int32_t width = 0;            // pixels
    int32_t height = 0;           // pixels
    uint32_t colourTexture = 0;   // renderbuffer: 8-bit RGBA, Gfx::multisampleCount samples
    uint32_t depthTexture = 0;    // renderbuffer: 32-bit float depth, the same sample count
    uint32_t resolvedTexture = 0; // texture: 8-bit RGBA, one sample, rows top first: the finished view
    uint32_t colourTarget = 0;    // framebuffer drawing into colourTexture with depthTexture
    uint32_t depthTarget = 0;     // GL binds depth through the framebuffer: the same name as colourTarget
    uint32_t resolvedView = 0;    // a texture is its own shader view in GL: the same name as resolvedTexture
    uint32_t resolvedTarget = 0;  // framebuffer over resolvedTexture, the destination of the resolve
};
