// Moving the viewer: the per-frame step with its clocks, keys, flights, jumps and cruising, the
// slow-down and bump near photos, and the small operations the window and controllers call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "scene/camera_math.h"
#include "scene/scene.h"

namespace {

// The layout blend never takes less than this, so a morph setting of 0 cannot divide by zero.
constexpr double minimumMorphSeconds = 0.1;
constexpr float keySpeed = 3.5f;      // m/s
constexpr float fastKeySpeed = 10.0f; // m/s with Shift
constexpr float windowTurnRate = 3.0f;
constexpr float flightRate = 2.2f;
constexpr float swimRate = 2.5f;
// A flight to a point ends this close to it.
constexpr float flightArrival = 0.03f;
// The jump goes black over this many seconds and clears at this rate per second.
constexpr float fadeOutSeconds = 0.15f;
constexpr float fadeInRate = 4.0f;
constexpr float fadeRounding = 1e-4f;
// Swimming this far from an open album's viewing point lets the album go.
constexpr float albumStrayDistance = 2.5f;
// With comfort on in the headset, cruising is capped and drift time runs at half speed.
constexpr float comfortCruiseCap = 0.5f;
constexpr float comfortDriftScale = 0.5f;
constexpr float vignetteMaximum = 0.75f;
constexpr float vignetteDarkenRate = 8.0f;
constexpr float vignetteClearRate = 3.0f;
// The bump: the zone around an item's edge, the speed needed, the pause between bumps and the pulse.
constexpr float bumpZone = 0.15f;
constexpr float bumpMinimumSpeed = 0.25f;
constexpr float bumpCooldownSeconds = 0.9f;
constexpr float bumpPulseAmplitude = 0.7f;
constexpr float bumpPulseSeconds = 0.07f;
constexpr float farAway = 1e9f;
constexpr float lookDegreesPerPixel = 0.18f;
constexpr float pitchLimit = 88.0f;
constexpr float dollyPushPerNotch = 1.2f;
constexpr float defaultCruiseSpeed = 1.2f;
constexpr double cruiseStatusSeconds = 2.8;
constexpr float radiansToDegrees = 57.29577951f;

// The share of the remaining way that exponential easing at `rate` per second covers in dt.
float easeShare(float rate, float dt)
{
    return 1.0f - std::exp(-rate * dt);
}

float length(Float3 v)
{
    return std::sqrt(dot(v, v));
}

// The next value of a frame counter; wraps to 0 instead of overflowing.
int32_t nextCount(int32_t n)
{
    return n == INT32_MAX ? 0 : n + 1;
}

// The nearest-item search, walked a third of the instances per call so that no frame carries it
// whole: the calls after a measurement walk the first and second thirds, the measuring call (part
// 0, every third) the last third, then it sets nearestDistance. A measuring call without the two
// thirds before it (the first call, a reset counter, a changed count) walks everything itself.
void searchNearest(Scene& scene, int32_t part)
{
    const int32_t count = scene.instCount;
    const bool shared = scene.framePositionsShared && scene.framePositionsFilled;
    const auto walk = [&scene, shared](int32_t from, int32_t to) {
        if (!shared) scene.placeItems(from, to);
        for (int32_t i = from; i < to; ++i) {
            const Float3 d = scene.framePositions[static_cast<size_t>(i)] - scene.eyePos;
            const float squared = dot(d, d);
            // A strictly smaller distance replaces, so on a tie the earlier instance stays.
            if (scene.proximityNearest < 0 || squared < scene.proximityBest) {
                scene.proximityNearest = i;
                scene.proximityBest = squared;
            }
        }
    };
    const auto third = [count](int32_t k) {
        return static_cast<int32_t>(static_cast<int64_t>(count) * k / 3);
    };
    const bool continuing = scene.proximityPartsCount == count && scene.proximityPartsDone == part - 1;
    if (part != 0) {
        if (part == 1 || !continuing) {
            scene.proximityNearest = -1;
            scene.proximityPartsDone = 0;
            scene.proximityPartsCount = count;
            if (part != 1) return;
        }
        walk(third(part - 1), third(part));
        scene.proximityPartsDone = part;
        return;
    }
    if (scene.proximityPartsCount == count && scene.proximityPartsDone == 2) {
        walk(third(2), count);
    } else {
        scene.proximityNearest = -1;
        walk(0, count);
    }
    scene.nearestDistance = std::sqrt(scene.proximityBest) - scene.itemSize(scene.proximityNearest) * 0.5f;
    scene.proximityNearest = -1;
    scene.proximityPartsDone = 0;
}

} // namespace

void Scene::move(double nowSeconds, float dt, const HeadsetInput* input, const MoveKeys& keys)
{
    now = nowSeconds;
    const double morph = std::max(static_cast<double>(settings.morph), minimumMorphSeconds);
    mix = static_cast<float>(std::clamp((now - mixStart) / morph, 0.0, 1.0));
    if (!settings.still) time += dt * settings.driftSpeed * (settings.comfort ? comfortDriftScale : 1.0f);
    clock += dt;

    musicPlayer.tick();

    if (!input && focusing && turnToTarget) {
        const Float3 d = lookTarget - cameraPos;
        const float a = easeShare(windowTurnRate, dt);
        const float targetYaw = std::atan2(-d.x, -d.z) * radiansToDegrees;
        const float turn = targetYaw - yaw + 540.0f;
        yaw += ((turn - 360.0f * std::floor(turn / 360.0f)) - 180.0f) * a;
        const float targetPitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * radiansToDegrees;
        pitch += (targetPitch - pitch) * a;
    }
    updateCameraBasis(input);

    Float3 k{};
    if (keys.forward) k = k + forward;
    if (keys.back) k = k - forward;
    if (keys.right) k = k + right;
    if (keys.left) k = k - right;
    if (keys.up) k = k + worldUp;
    if (keys.down) k = k - worldUp;
    if (k.x != 0.0f || k.y != 0.0f || k.z != 0.0f) {
        k = normalize(k) * (keys.fast ? fastKeySpeed : keySpeed);
        focusing = false;
    }

    if (input) {
        k = k + controllerInput(*input, now, dt);
        updateCameraBasis(input);
    }

    if (teleporting && !teleportJumped) {
        fade = std::min(1.0f, fade + dt / fadeOutSeconds);
        // Rounding of the summed steps must not cost an extra frame of black.
        if (fade > 1.0f - fadeRounding) fade = 1.0f;
        if (fade >= 1.0f) {
            cameraPos = teleportTarget;
            velocity = {};
            teleportJumped = true;
        }
    } else {
        fade = std::max(0.0f, fade - fadeInRate * dt);
        if (fade < fadeRounding) fade = 0.0f;
        if (teleportJumped && fade <= 0.0f) {
            teleporting = false;
            teleportJumped = false;
            teleportTarget = {};
        }
    }

    if (albumPhoto >= 0 && !focusing && length(cameraPos - albumViewPoint) > albumStrayDistance) {
        albumPhoto = -1;
        albumFolder.clear();
    }

    if (focusing) {
        const Float3 p0 = cameraPos;
        cameraPos = cameraPos + (focusTarget - cameraPos) * easeShare(flightRate, dt);
        velocity = (cameraPos - p0) * (1.0f / std::max(dt, 0.0001f));
        if (focusIndex < 0 && length(focusTarget - cameraPos) < flightArrival) {
            focusing = false;
            velocity = {};
        }
    } else if (!(teleporting && !teleportJumped)) {
        float c = settings.still ? 0.0f : settings.cruise;
        if (input && settings.comfort) c = std::min(c, comfortCruiseCap);
        velocity = velocity + (forward * c + k - velocity) * easeShare(swimRate, dt);
        cameraPos = cameraPos + velocity * dt;
    }

    odometer += static_cast<double>(length(velocity)) * dt;
    updateCameraBasis(input);
    // The eye, the blend and the drift are final for this frame: the passes below share one
    // placement of the swarm rather than each walking every instance again.
    framePositionsShared = true;
    framePositionsFilled = false;
    if (placesEveryItem(now)) instancePositions();
    proximity(dt, input != nullptr);
    updateDetailSlots(now);

    float v = 0.0f;
    if (input && settings.comfort)
        v = std::clamp((length(velocity) - 0.15f) / 1.2f, 0.0f, 1.0f) * vignetteMaximum;
    vignette += (v - vignette) * easeShare(v > vignette ? vignetteDarkenRate : vignetteClearRate, dt);

    if (input) pointWithHands(*input);
    sortForDrawing();
    framePositionsShared = false;
    framePositionsFilled = false;
}

void Scene::proximity(float dt, bool inHeadset)
{
    bumpCooldown -= dt;
    const float membrane = settings.membrane;
    if (!(membrane > 0.0f) || instCount <= 0) {
        nearestDistance = farAway;
        bumpActive = false;
        proximityPartsDone = 0;
        return;
    }

    const int32_t n = proximityFrame;
    proximityFrame = nextCount(proximityFrame);
    searchNearest(*this, n % 3);

    float c = 1.0f - nearestDistance / (membrane + 2.2f);
    if (c >= 0.0f) {
        c = std::min(c, 1.0f);
        if (c > 0.0f && !focusing) {
            const float s = std::min(0.6f, dt * 2.2f * membrane * c * c);
            velocity = velocity * (1.0f - s);
        }
    }

    const bool close = nearestDistance < bumpZone;
    const float speed = length(velocity);
    if (close && !bumpActive && bumpCooldown <= 0.0f && speed > bumpMinimumSpeed) {
        popPos = eyePos;
        popT = clock;
        bumpCooldown = bumpCooldownSeconds;
        popAmp = std::min(membrane / 0.9f, 1.0f) * std::clamp(0.12f + 0.1f * speed, 0.12f, 0.5f) *
                 (inHeadset && settings.comfort ? 0.5f : 1.0f);
        if (inHeadset && hapticPulse) {
            hapticPulse(0, bumpPulseAmplitude, bumpPulseSeconds);
            hapticPulse(1, bumpPulseAmplitude, bumpPulseSeconds);
        }
    }
    bumpActive = close;
}

void Scene::focusItem(int32_t index, bool fadeJump)
{
    playAlbum(index);
    const Float3 p = itemPosition(index);
    const Float3 dir = normalize(p - eyePos);
    const float distance = itemSize(index) * 1.6f + 0.5f;
    const Float3 target = p - dir * distance - (eyePos - cameraPos);
    hoverIndex = index;
    if (fadeJump) {
        teleporting = true;
        teleportJumped = false;
        teleportTarget = target;
        focusing = false;
    } else {
        focusing = true;
        focusIndex = index;
        focusTarget = target;
        lookTarget = p;
        turnToTarget = true;
    }
}

void Scene::clearFocus()
{
    if (albumPhoto >= 0) {
        closeAlbum();
        return;
    }
    focusing = false;
    hoverIndex = -1;
}

void Scene::resetMotion()
{
    cameraPos = {};
    velocity = {};
    rigYaw = 0.0f;
    yaw = 0.0f;
    pitch = 0.0f;
    focusing = false;
    hoverIndex = -1;
}

void Scene::toggleCruise()
{
    if (settings.cruise > 0.0f) {
        cruiseSpeed = settings.cruise;
        settings.cruise = 0.0f;
        setStatus("Cruise paused", cruiseStatusSeconds);
    } else {
        settings.cruise = cruiseSpeed > 0.0f ? cruiseSpeed : defaultCruiseSpeed;
        char text[64];
        std::snprintf(text, sizeof text, "Cruising at %.1f m/s", static_cast<double>(settings.cruise));
        setStatus(text, cruiseStatusSeconds);
    }
    settings.save();
}

void Scene::look(float dx, float dy, bool dragged)
{
    yaw += lookDegreesPerPixel * dx;
    pitch = std::clamp(pitch + lookDegreesPerPixel * dy, -pitchLimit, pitchLimit);
    if (focusing && dragged) turnToTarget = false;
}

void Scene::dolly(float notches)
{
    focusing = false;
    velocity = velocity + forward * (dollyPushPerNotch * notches);
}

void Scene::onVrStarted()
{
    rigYaw = yaw * degreesToRadians;
    pitch = 0.0f;
    hoverIndex = -1;
    panelShowPending = true;
    musicPlayer.setHeadsetOutput(true);
}

void Scene::onVrStopped()
{
    yaw = rigYaw * radiansToDegrees;
    rigYaw = 0.0f;
    musicPlayer.setHeadsetOutput(false);
    hands = {};
    handOnPanel = {};
    handPressing = {};
    vignette = 0.0f;
    fade = 0.0f;
    teleporting = false;
    teleportJumped = false;
    teleportTarget = {};
}
