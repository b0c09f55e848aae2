// Gfx::drawView: the per-view constants, the clear, the six passes (skin, photos, motes, headset
// panel, controller rays, comfort overlay) and the resolve into the target's finished texture.
#include "graphics/gfx.h"

#include <algorithm>
#include <cmath>

#include "imaging/image.h"

namespace {
constexpr int32_t colourVertexFloats = 7; // position float3, colour float4: 28 bytes

Float3 subtract(const Float3& a, const Float3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Float3 cross(const Float3& a, const Float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v divided by its length when that is above 1e-8, else zero.
Float3 normalised(const Float3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 1e-8f) return {};
    return {v.x / length, v.y / length, v.z / length};
}

void pushColourVertex(std::vector<float>& out, const Float3& p, const Float4& colour)
{
    out.insert(out.end(), {p.x, p.y, p.z, colour.x, colour.y, colour.z, colour.w});
}
} // namespace

void appendRayRibbon(const Ray& ray, const Float3& camera, std::vector<float>& out)
{
    const Float3 dir = normalised(subtract(ray.to, ray.from));
    const Float3 toCam = normalised(subtract(camera, ray.from));
    const Float3 side = normalised(cross(dir, toCam));
    const float half = ray.width / 2.0f;
    const Float3 off = {side.x * half, side.y * half, side.z * half};
    const Float3 fromMinus = subtract(ray.from, off), toMinus = subtract(ray.to, off);
    const Float3 fromPlus = {ray.from.x + off.x, ray.from.y + off.y, ray.from.z + off.z};
    const Float3 toPlus = {ray.to.x + off.x, ray.to.y + off.y, ray.to.z + off.z};
    for (const Float3& p : {fromMinus, fromPlus, toPlus, fromMinus, toPlus, toMinus})
        pushColourVertex(out, p, ray.colour);
}

void Gfx::clearTarget(GLuint framebuffer, bool depth)
{
    // A clear obeys the write masks and the scissor, so both are put back first.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float background[4] = {tileBackground[0] / 255.0f, tileBackground[1] / 255.0f,
                                 tileBackground[2] / 255.0f, 1.0f};
    glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, background);
    if (depth) {
        glDepthMask(GL_TRUE);
        const float far = 0.0f; // reversed depth: the far plane is 0
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &far);
    }
}

void Gfx::drawView(ViewTarget& target, const CameraView& view, Frame& frame, const FrameDraw& draw)
{
    if (context == EGL_NO_CONTEXT || !target.colourTarget) return;
    frame.View = view.View;
    frame.Proj = view.Proj;
    frame.CamR = {view.View.m[0][0], view.View.m[0][1], view.View.m[0][2]};
    frame.CamU = {view.View.m[1][0], view.View.m[1][1], view.View.m[1][2]};
    frame.PixAngle = 2.0f / (view.Proj.m[1][1] * static_cast<float>(std::max(view.height, 1)));
    writeDynamicBuffer(frameBuffer, &frame, sizeof(Frame));

    glBindFramebuffer(GL_FRAMEBUFFER, target.colourTarget);
    clearTarget(target.colourTarget, true);
    glViewport(0, 0, target.width, target.height);
    glDepthRangef(0.0f, 1.0f);
    applyRaster();
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer);

    if (draw.skin && skinIndexCount > 0) {
        glUseProgram(backProgram);
        glBindVertexArray(backLayout);
        glVertexArrayVertexBuffer(backLayout, 0, skinVertices, 0, 24);
        glVertexArrayElementBuffer(backLayout, skinIndices);
        applyBlend(blendStates[0]);
        applyDepth(depthWrite);
        glDrawElements(GL_TRIANGLES, skinIndexCount, GL_UNSIGNED_INT, nullptr);
    }
    if (draw.instanceCount > 0) drawPhotos(draw, frame);
    if (draw.motes) {
        glUseProgram(moteProgram);
        glBindVertexArray(moteLayout);
        glVertexArrayVertexBuffer(moteLayout, 0, moteCorners, 0, 8);
        glVertexArrayVertexBuffer(moteLayout, 1, motePositions, 0, 12);
        applyBlend(blendStates[2]);
        applyDepth(depthTest);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, moteCount);
    }
    if (draw.panel && panelTexture && panelVertexBuffer) drawPanel(draw);
    if (!draw.rays.empty()) drawRays(frame, draw);
    if (frame.Vignette > 0.001f || frame.Fade > 0.001f) {
        glUseProgram(overlayProgram);
        glBindVertexArray(emptyLayout);
        applyBlend(blendStates[1]);
        applyDepth(depthOff);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Leave nothing bound, so the finished view and the atlas can be read elsewhere.
    for (GLuint unit = 0; unit < 4; ++unit) {
        glBindTextureUnit(unit, 0);
        glBindSampler(unit, 0);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (multisampleCount > 1)
        glBlitNamedFramebuffer(target.colourTarget, target.resolvedTarget, 0, 0, target.width, target.height,
                               0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glCopyImageSubData(target.colourTexture, GL_RENDERBUFFER, 0, 0, 0, 0, target.resolvedTexture,
                           GL_TEXTURE_2D, 0, 0, 0, 0, target.width, target.height, 1);
}

void Gfx::drawPhotos(const FrameDraw& draw, Frame& frame)
{
    const int mode = std::clamp(draw.blendMode, 0, 3);
    const int count = std::min(draw.instanceCount, maxInstances);
    const int mesh = denseQuads ? 0 : 1;
    glUseProgram(swarmProgram);
    glBindVertexArray(swarmLayout);
    glVertexArrayVertexBuffer(swarmLayout, 0, quadVertices[mesh], 0, 16);
    glVertexArrayElementBuffer(swarmLayout, quadIndices[mesh]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, instanceBuffer);
    glBindTextureUnit(1, atlasView);
    glBindTextureUnit(2, detailView);
    glBindSampler(1, anisoSampler);
    glBindSampler(2, anisoSampler);

    auto drawOnce = [&](float edgePass, const BlendState& blend, const DepthState& depth) {
        if (edgePass != frame.EdgePass) {
            frame.EdgePass = edgePass;
            writeDynamicBuffer(frameBuffer, &frame, sizeof(Frame));
        }
        applyBlend(blend);
        applyDepth(depth);
        glDrawElementsInstanced(GL_TRIANGLES, quadIndexCounts[mesh], GL_UNSIGNED_SHORT, nullptr, count);
    };
    if (draw.softEdges && mode == 0) {
        // Opaque middles with depth writes first, then the feathered borders blended over them.
        drawOnce(1.0f, blendStates[0], depthWrite);
        drawOnce(2.0f, blendStates[1], depthTest);
    } else if (draw.softEdges)
        drawOnce(3.0f, blendStates[mode], depthTest);
    else
        drawOnce(frame.EdgePass, blendStates[mode], mode == 0 ? depthWrite : depthTest);
}

void Gfx::drawPanel(const FrameDraw& draw)
{
    // Top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left; uv in the colour.
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float vertices[6 * colourVertexFloats];
    for (int i = 0; i < 6; ++i) {
        const Float3& p = draw.panelCorners[corner[i]];
        const float* texcoord = uv[corner[i]];
        const float vertex[colourVertexFloats] = {p.x, p.y, p.z, texcoord[0], texcoord[1], 0.0f, 0.0f};
        std::copy(vertex, vertex + colourVertexFloats, vertices + i * colourVertexFloats);
    }
    writeDynamicBuffer(panelVertexBuffer, vertices, sizeof vertices);
    glUseProgram(panelProgram);
    glBindVertexArray(lineLayout);
    glVertexArrayVertexBuffer(lineLayout, 0, panelVertexBuffer, 0, colourVertexFloats * sizeof(float));
    glBindTextureUnit(3, panelView);
    glBindSampler(3, linearSampler);
    applyBlend(panelBlend);
    applyDepth(depthOff);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Gfx::drawRays(const Frame& frame, const FrameDraw& draw)
{
    rayVertices.clear();
    for (const Ray& ray : draw.rays)
        appendRayRibbon(ray, frame.Cam, rayVertices);
    const int32_t count = static_cast<int32_t>(rayVertices.size()) / colourVertexFloats;
    if (count > rayCapacity) {
        if (rayBuffer) glDeleteBuffers(1, &rayBuffer);
        rayBuffer = 0;
        rayCapacity = 0;
        glCreateBuffers(1, &rayBuffer);
        if (!rayBuffer) return;
        // Earlier errors are not this allocation's; a bounded drain, as a lost context repeats its error.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        glNamedBufferData(rayBuffer, static_cast<GLsizeiptr>(2 * count * colourVertexFloats * sizeof(float)),
                          nullptr, GL_DYNAMIC_DRAW);
        if (glGetError() != GL_NO_ERROR) {
            // No room: skip the rays this frame and try again next time with the capacity still 0.
            glDeleteBuffers(1, &rayBuffer);
            rayBuffer = 0;
            return;
        }
        rayCapacity = 2 * count;
    }
    writeDynamicBuffer(rayBuffer, rayVertices.data(), rayVertices.size() * sizeof(float));
    glUseProgram(lineProgram);
    glBindVertexArray(lineLayout);
    glVertexArrayVertexBuffer(lineLayout, 0, rayBuffer, 0, colourVertexFloats * sizeof(float));
    applyBlend(blendStates[1]);
    applyDepth(depthTest);
    glDrawArrays(GL_TRIANGLES, 0, count);
}
