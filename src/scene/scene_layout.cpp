// Applying a layout: the blend into new targets, the shape and seed changes that start one, and the
// processor copy of where the photo shader draws an item and how large.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "imaging/gpu_sink.h"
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
        // The drift's per-item terms change only with the layout (a free item's never), so frames
        // place the swarm without a sine per item.
        ItemWaves& waves = itemWaveCache[static_cast<size_t>(i)];
        if (!wavesFit(waves, inst)) waves = itemWaves(inst);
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

// What placing an item reads of the Scene, copied once per pass: the loop then keeps it in registers
// rather than reading it again after every position it stores.
struct PlacementConstants
{
    float mix;        // layout blend
    float stagger;    // stagger setting
    float drift;      // drift amplitude
    bool endless;     // wrap around the eye
    Float3 eye;       // the eye the wrap centres on
    Float3 wrap;      // wrap extents
    DriftClock clock; // the drift's clock terms
};

PlacementConstants placementConstants(const Scene& scene)
{
    return {scene.mix,    scene.settings.stagger, scene.driftAmount(),     scene.settings.endless,
            scene.eyePos, scene.wrap,             scene.frameDriftClock()};
}

// Where the shader draws inst this frame. The item's own drift terms w stand in for the shader's
// sines of (time term + phase), which they equal by the angle-sum identities.
Float3 placeInstance(const PlacementConstants& k, const Inst& inst, const ItemWaves& w)
{
    const float t = blendWeight(k.mix, k.stagger, inst.tile.z);
    Float3 p = lerp(xyz(inst.from), xyz(inst.to), t);
    const DriftClock& c = k.clock;
    if (inst.nfrom.w > 0.0f) {
        // The shader ripples along the normalised normal; once the blend is done m is that unit normal.
        const Float3 m = lerp(xyz(inst.nfrom), xyz(inst.nto), t);
        const float ripple = k.drift * 0.4f * (c.rippleSin * w.cosA + c.rippleCos * w.sinA);
        p = {p.x + m.x * ripple, p.y + m.y * ripple, p.z + m.z * ripple};
    } else {
        const float a = 0.6f * k.drift;
        p.x += a * (w.sinA * c.wanderXCos + w.cosA * c.wanderXSin);
        p.y += a * (c.wanderYSin * w.cosB + c.wanderYCos * w.sinB);
        p.z += a * (w.cosC * c.wanderZCos - w.sinC * c.wanderZSin);
    }
    if (k.endless) {
        p.x = wrapAxis(p.x, k.eye.x, k.wrap.x);
        p.y = wrapAxis(p.y, k.eye.y, k.wrap.y);
        p.z = wrapAxis(p.z, k.eye.z, k.wrap.z);
    }
    return p;
}

} // namespace

Float3 Scene::itemPosition(int32_t i) const
{
    if (i < 0 || i >= maxInstances || static_cast<size_t>(i) >= insts.size()) return {};
    const Inst& inst = insts[static_cast<size_t>(i)];
    const ItemWaves& kept = itemWaveCache[static_cast<size_t>(i)];
    // A record written since its terms were kept gets them afresh, the same numbers either way.
    const ItemWaves waves = wavesFit(kept, inst) ? kept : itemWaves(inst);
    return placeInstance(placementConstants(*this), inst, waves);
}

const DriftClock& Scene::frameDriftClock() const
{
    if (!driftClockCache.known || std::bit_cast<uint32_t>(driftClockCache.time) != std::bit_cast<uint32_t>(time))
        driftClockCache = driftClock(time);
    return driftClockCache;
}

void Scene::placeItems(int32_t from, int32_t to)
{
    const auto n = static_cast<size_t>(std::clamp(instCount, 0, static_cast<int32_t>(insts.size())));
    if (framePositions.size() != n) framePositions.resize(n);
    const PlacementConstants k = placementConstants(*this);
    const Inst* records = insts.data();
    ItemWaves* waves = itemWaveCache.data();
    Float3* positions = framePositions.data();
    const auto end = std::min(static_cast<size_t>(std::max(to, 0)), n);
    for (auto i = static_cast<size_t>(std::max(from, 0)); i < end; ++i) {
        if (!wavesFit(waves[i], records[i])) waves[i] = itemWaves(records[i]);
        positions[i] = placeInstance(k, records[i], waves[i]);
    }
}

const std::vector<Float3>& Scene::instancePositions()
{
    if (framePositionsShared && framePositionsFilled) return framePositions;
    placeItems(0, instCount);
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
