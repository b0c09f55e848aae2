// The Scene's description of a frame: the constant block every view shares and the list of what
// the renderer draws (photo pass, skin, motes, controller rays, headset panel).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

constexpr float fogNearFraction = 0.12f;   // fog starts at this fraction of the fog distance
constexpr float atlasGrid = 16.0f;         // atlas cells per row and per column of a page
constexpr float tileInset = 0.0234375f;    // the 6-pixel tile border of a 256-pixel tile
constexpr float minBlendedSoftEdge = 0.3f; // far-to-near drawing always feathers at least this much
constexpr float skinJitterLimit = 0.05f;   // more scatter than this tears the skin apart
constexpr float roomTwistLimit = 0.01f;    // a twisted room no longer matches its skin
constexpr float rayWidth = 0.004f;         // metres
constexpr float rayAlpha = 0.8f;
// Half the headset panel's width and height in metres: 0.34 m wide in the 560 : 1040 shape of its
// texture.
constexpr float panelHalfWidth = 0.17f;
constexpr float panelHalfHeight = 0.3157143f;

const Float3 fogColour{10.0f / 255.0f, 15.0f / 255.0f, 20.0f / 255.0f};
const Float3 hoverGold{201.0f / 255.0f, 161.0f / 255.0f, 91.0f / 255.0f};

// The blend setting as the shader's mode number: the exact names only; anything else is solid.
int32_t blendModeNumber(const std::string& blend)
{
    if (blend == "ghost") return 1;
    if (blend == "glow") return 2;
    if (blend == "screen") return 3;
    return 0;
}

// The whole number of wrap periods by which the eye at c has left the centre cell of width w.
float backOffsetAxis(float w, float c)
{
    if (!(w > 0.0f)) return 0.0f;
    const float m = (w / 2.0f - c) - w * std::floor((w / 2.0f - c) / w);
    return m + c - w / 2.0f;
}

// Component c (0 x, 1 y, 2 z, 3 w) of v: detail slot k lives in component k mod 4 of element k / 4.
float& component(Float4& v, int c)
{
    switch (c) {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    default:
        return v.w;
    }
}

} // namespace

Frame Scene::frameConstants() const
{
    Frame f;
    f.Cam = eyePos;
    f.Mix = mix;
    f.Stagger = settings.stagger;
    f.Time = time;
    f.Wrap = wrap;
    f.WrapOn = settings.endless ? 1.0f : 0.0f;
    f.PopPos = popPos;
    f.Size = settings.size;
    f.FogColor = fogColour;
    f.SizeVar = settings.sizeVar;
    f.HiColor = hoverGold;
    f.Drift = driftAmount();
    if (settings.endless)
        f.BackOffset = {backOffsetAxis(wrap.x, eyePos.x), backOffsetAxis(wrap.y, eyePos.y),
                        backOffsetAxis(wrap.z, eyePos.z)};
    f.Facing = settings.facing;
    f.Hi = static_cast<float>(hoverIndex);
    f.FogNear = fogNearFraction * settings.fog;
    f.FogFar = settings.fog;
    f.Grid = atlasGrid;
    f.Inset = tileInset;
    f.Pulse = settings.pulse;
    f.Gap = settings.gap;
    f.Mem = settings.membrane;
    f.MemR = std::max(settings.membrane + 2.2f, 2.0f * settings.membrane);
    f.PopAmp = popAmp;
    f.PopT = popT;
    f.Clock = clock;
    f.Opacity = settings.opacity;
    f.Blend = static_cast<float>(blendModeNumber(settings.blend));
    f.PaperFrame = settings.frame;
    for (int32_t k = 0; k < detailSlotCount; ++k) {
        component(f.HDTile[k / 4], k % 4) = static_cast<float>(detailPhoto[static_cast<size_t>(k)]);
        component(f.HDTime[k / 4], k % 4) = detailClock[static_cast<size_t>(k)];
    }
    f.SoftEdge = settings.blendEdges ? std::max(settings.softEdge, minBlendedSoftEdge) : settings.softEdge;
    f.Vignette = vignette;
    f.Fade = fade;
    return f;
}

FrameDraw Scene::drawDescription(const HeadsetInput* input, bool panelDrawn) const
{
    FrameDraw draw;
    drawDescription(input, panelDrawn, draw);
    return draw;
}

void Scene::drawDescription(const HeadsetInput* input, bool panelDrawn, FrameDraw& draw) const
{
    // Everything starts afresh but the rays' storage.
    std::vector<Ray> rays = std::move(draw.rays);
    rays.clear();
    draw = FrameDraw{};
    draw.rays = std::move(rays);
    draw.instanceCount = instCount;
    draw.blendMode = blendModeNumber(settings.blend);
    draw.softEdges = settings.blendEdges;
    draw.motes = true;
    const bool twistedRoom = settings.layout == "room" && std::fabs(settings.twist) >= roomTwistLimit;
    draw.skin = hasEnclosure && settings.blend == "solid" && settings.jitter < skinJitterLimit &&
                mix >= 1.0f && !twistedRoom;
    if (!input) return;

    const Float4 rigTurn = axisAngle(worldUp, rigYaw);
    const Float4x4 rig = rigMatrix();
    for (size_t h = 0; h < 2; ++h) {
        const HandInput& hand = input->hands[h];
        if (!hand.valid) continue;
        Ray ray;
        ray.from = transformPoint(rig, hand.aimPosition);
        const Float3 d =
            rotateByQuaternion(rigTurn, rotateByQuaternion(hand.aimOrientation, {0.0f, 0.0f, -1.0f}));
        ray.to = ray.from + d * hands[h].rayLength;
        ray.width = rayWidth;
        ray.colour = {hoverGold.x, hoverGold.y, hoverGold.z, rayAlpha};
        draw.rays.push_back(ray);
    }

    if (panelDrawn && headsetPanelShown) {
        draw.panel = true;
        const Float3 r = panelRight * panelHalfWidth;
        const Float3 u = panelUp * panelHalfHeight;
        draw.panelCorners[0] = transformPoint(rig, panelCentre - r + u);
        draw.panelCorners[1] = transformPoint(rig, panelCentre + r + u);
        draw.panelCorners[2] = transformPoint(rig, panelCentre + r - u);
        draw.panelCorners[3] = transformPoint(rig, panelCentre - r - u);
    }
}
