// Applying a layout: the blend into new targets, the shape and seed changes that start one, and the
// processor copy of where the photo shader draws an item and how large.
#include <algorithm>
#include <cmath>
#include <span>

#include "graphics/gpu_sink.h"
#include "scene/scene.h"

namespace {

// Up to this many items get the finer photo quads.
constexpr int32_t denseQuadLimit = 4000;
constexpr double layoutStatusSeconds = 1.6;
// Comfort caps on the drift amplitude: an enclosing surface sways less than a free swarm.
constexpr float comfortDriftEnclosing = 0.08f;
constexpr float comfortDriftFree = 0.15f;

// The shader's eased blend weight of an item with stagger phase `phase`: 0 at rest, 1 arrived.
float blendWeight(float mix, float stagger, float phase)
{
    const float g = std::clamp((stagger + 1.0f) * mix - stagger * phase, 0.0f, 1.0f);
    return g * g * (3.0f - 2.0f * g);
}

Float3 xyz(const Float4& v)
{
    return {v.x, v.y, v.z};
}

void setXyz(Float4& v, Float3 p)
{
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
}

Float3 lerp(Float3 a, Float3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Wraps one coordinate into the box of size w centred on the eye coordinate e, as the shader's
// endless mode does.
float wrapAxis(float p, float e, float w)
{
    if (!(w > 0.0f)) return p;
    const float q = p - e + w * 0.5f;
    return e + (q - w * std::floor(q / w)) - w * 0.5f;
}

} // namespace

float Scene::instanceAspect(int32_t i) const
{
    if (i < 0 || i >= maxInstances || static_cast<size_t>(i) >= insts.size()) return 1.0f;
    const float aspect = insts[static_cast<size_t>(i)].tile.y;
    return aspect > 0.0f ? aspect : 1.0f;
}

void Scene::applyLayout()
{
    int32_t n = std::clamp(settings.count, 0, maxInstances);
    if (!filtered.empty() && static_cast<int64_t>(filtered.size()) < n)
        n = static_cast<int32_t>(filtered.size());
    const int layout = std::max(layoutIndex(settings.layout), 0);
    const float stagger = settings.stagger;

    // Freeze every drawn item where it is this frame, so the new blend starts without a jump.
    const int32_t drawn = std::min(n, instCount);
    for (int32_t i = 0; i < drawn; ++i) {
        Inst& inst = insts[static_cast<size_t>(i)];
        const float t = blendWeight(mix, stagger, inst.tile.z);
        setXyz(inst.from, lerp(xyz(inst.from), xyz(inst.to), t));
        setXyz(inst.nfrom, lerp(xyz(inst.nfrom), xyz(inst.nto), t));
    }

    arrange(n);

    generateLayout(
        layout, n, settings, [this](int i) { return instanceAspect(i); }, layoutResult);
    if (gpu) gpu->setEnclosure(layoutResult.enclosure);
    hasEnclosure = layoutResult.enclosure.kind != 0;

    for (int32_t i = 0; i < n; ++i) {
        Inst& inst = insts[static_cast<size_t>(i)];
        const Placement& p = layoutResult.placements[static_cast<size_t>(i)];
        const auto index = static_cast<uint32_t>(i);
        inst.from.w = static_cast<float>(i);
        setXyz(inst.to, p.pos);
        setXyz(inst.nto, p.normal);
        inst.nfrom.w = p.cellW;
        inst.nto.w = p.cellH;
        inst.tile.z = itemHash(index, 8);
        inst.tile.w = itemHash(index, 12);
    }

    // Items that were not drawn before fly in from scattered points farther out than their targets.
    const float scatter = 1.3f * settings.spread;
    for (int32_t j = std::max(instCount, 0); j < n; ++j) {
        Inst& inst = insts[static_cast<size_t>(j)];
        const auto index = static_cast<uint32_t>(j);
        const float c = 10.0f * itemHash(index, 6) + 5.0f;
        inst.from.x = (itemHash(index, 22) - 0.5f) * scatter * c + 1.25f * inst.to.x;
        inst.from.y = (itemHash(index, 23) - 0.5f) * scatter * c + 1.25f * inst.to.y;
        inst.from.z = (itemHash(index, 24) - 0.5f) * scatter * c + 1.25f * inst.to.z;
        setXyz(inst.nfrom, xyz(inst.nto));
    }

    instCount = n;
    ++layoutsApplied;
    if (gpu) gpu->setDenseQuads(n <= denseQuadLimit);
    wrap = layoutResult.extents;
    mix = 0.0f;
    mixStart = now;
    if (gpu) gpu->uploadInstances(std::span<const Inst>(insts.data(), insts.size()));
}

void Scene::setLayout(int index)
{
    if (index < 0 || index >= layoutCount) return;
    const LayoutInfo& info = layoutTable[static_cast<size_t>(index)];
    settings.layout = info.id;
    applyLayout();
    settings.save();
    setStatus(info.displayName, layoutStatusSeconds);
}

void Scene::reshuffle()
{
    settings.seed = static_cast<int32_t>(rng() % 99999u + 1u);
    applyLayout();
    settings.save();
}

namespace {

// Where the shader draws inst this frame, with the frame's drift amplitude d worked out once by the
// caller.
Float3 placeInstance(const Scene& scene, const Inst& inst, float d)
{
    const float t = blendWeight(scene.mix, scene.settings.stagger, inst.tile.z);
    Float3 p = lerp(xyz(inst.from), xyz(inst.to), t);
    const float time = scene.time;
    if (inst.nfrom.w > 0.0f) {
        // The shader ripples along the normalised normal; once the blend is done m is that unit normal.
        const Float3 m = lerp(xyz(inst.nfrom), xyz(inst.nto), t);
        const float ripple =
            d * 0.4f * std::sin(time * 0.7f + 0.14f * inst.to.x + 0.2f * inst.to.y + 0.12f * inst.to.z);
        p = {p.x + m.x * ripple, p.y + m.y * ripple, p.z + m.z * ripple};
    } else {
        const float phi = 6.2831853f * inst.tile.z;
        const float a = 0.6f * d;
        p.x += a * std::sin(7.0f * phi + 0.31f * time);
        p.y += a * std::sin(0.23f * time + 11.0f * phi);
        p.z += a * std::cos(5.0f * phi + 0.27f * time);
    }
    if (scene.settings.endless) {
        p.x = wrapAxis(p.x, scene.eyePos.x, scene.wrap.x);
        p.y = wrapAxis(p.y, scene.eyePos.y, scene.wrap.y);
        p.z = wrapAxis(p.z, scene.eyePos.z, scene.wrap.z);
    }
    return p;
}

} // namespace

Float3 Scene::itemPosition(int32_t i) const
{
    if (i < 0 || i >= maxInstances || static_cast<size_t>(i) >= insts.size()) return {};
    return placeInstance(*this, insts[static_cast<size_t>(i)], driftAmount());
}

const std::vector<Float3>& Scene::instancePositions()
{
    if (framePositionsShared && framePositionsFilled) return framePositions;
    const auto n = static_cast<size_t>(std::clamp(instCount, 0, static_cast<int32_t>(insts.size())));
    framePositions.resize(n);
    const float d = driftAmount();
    for (size_t i = 0; i < n; ++i)
        framePositions[i] = placeInstance(*this, insts[i], d);
    framePositionsFilled = framePositionsShared;
    return framePositions;
}

float Scene::itemSize(int32_t i) const
{
    if (i < 0 || i >= maxInstances || static_cast<size_t>(i) >= insts.size()) return 0.0f;
    const Inst& inst = insts[static_cast<size_t>(i)];
    if (inst.nfrom.w > 0.0f) return std::max(inst.nfrom.w, inst.nto.w);
    return settings.size * (1.0f + settings.sizeVar * (2.0f * inst.tile.w - 1.0f) * 0.85f);
}

float Scene::driftAmount() const
{
    float d = settings.drift;
    if (settings.comfort) {
        const bool enclosing =
            layoutTable[static_cast<size_t>(std::max(layoutIndex(settings.layout), 0))].enclosing;
        d = std::min(d, enclosing ? comfortDriftEnclosing : comfortDriftFree);
    }
    return d;
}
