// The headset controllers: the floating panel and its pointer, the buttons' edges, trigger taps and
// swimming, the sticks' movement and snap turns, and the rays that point at photos.
#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/camera_math.h"
#include "scene/scene.h"
#include "settings/layout_table.h"

namespace {

// The headset panel's size in metres and in texture pixels.
constexpr float panelWidth = 0.34f;
constexpr float panelHeight = 0.6314286f;
constexpr float panelPixelsWide = 560.0f;
constexpr float panelPixelsHigh = 1040.0f;
// Where the panel stands relative to the head when it is placed.
constexpr float panelDistance = 0.6f;
constexpr float panelDrop = 0.12f;
// Far outside the panel: ends a press or moves the pointer off it.
constexpr float outside = -10000.0f;
// Trigger thresholds: the panel press and its release, the swim hold and its release.
constexpr float pressAbove = 0.5f;
constexpr float releaseBelow = 0.35f;
constexpr float swimAbove = 0.55f;
constexpr double tapSeconds = 0.28;
constexpr double swimAfterSeconds = 0.15;
constexpr float swimSpeed = 4.0f;
constexpr float stickDeadZone = 0.15f;
constexpr float stickSpeed = 3.0f;
constexpr float riseDeadZone = 0.2f;
constexpr float riseSpeed = 2.5f;
constexpr float snapAbove = 0.7f;
constexpr float snapRearmBelow = 0.3f;
constexpr float snapDegrees = 30.0f;
constexpr float scrollNotchesPerSecond = 6.0f;
// Every controller speed is scaled by this while the comfort setting is on.
constexpr float comfortSpeedScale = 0.45f;
// A ray shorter than this is no pointing; a ray passes an item within this share of its size.
constexpr float nearestPointable = 0.3f;
constexpr float rayReach = 0.55f;
constexpr float idleRayLength = 5.0f;
constexpr Float3 aimDirection{0.0f, 0.0f, -1.0f};

} // namespace

Float3 Scene::controllerInput(const HeadsetInput& input, double nowSeconds, float dt)
{
    Float3 out{};
    const float s = settings.comfort ? comfortSpeedScale : 1.0f;
    const Float4 q = axisAngle(worldUp, rigYaw);

    const bool menu = input.hands[0].menu || input.hands[1].menu;
    if (panelShowPending) {
        headsetPanelShown = true;
        panelShowPending = false;
        placeHeadsetPanel(input);
    } else if (menu && !menuWasDown) {
        headsetPanelShown = !headsetPanelShown;
        if (headsetPanelShown) placeHeadsetPanel(input);
    }
    menuWasDown = menu;

    float u[2] = {0.0f, 0.0f};
    float v[2] = {0.0f, 0.0f};
    for (int h = 0; h < 2; ++h) {
        const HandInput& hand = input.hands[static_cast<size_t>(h)];
        handOnPanel[static_cast<size_t>(h)] = false;
        if (!headsetPanelShown || !hand.valid) {
            if (handPressing[static_cast<size_t>(h)]) {
                handPressing[static_cast<size_t>(h)] = false;
                headsetPanel.pointerUp(outside, outside);
            }
            continue;
        }
        const Float3 d = rotateByQuaternion(hand.aimOrientation, aimDirection);
        const float den = dot(d, panelNormal);
        bool met = false;
        float t = 0.0f;
        float hitU = 0.0f;
        float hitV = 0.0f;
        if (den <= -0.0001f) {
            t = dot(panelCentre - hand.aimPosition, panelNormal) / den;
            if (t > 0.0f) {
                const Float3 e = hand.aimPosition + d * t - panelCentre;
                hitU = dot(e, panelRight) / panelWidth + 0.5f;
                hitV = 0.5f - dot(e, panelUp) / panelHeight;
                met = true;
            }
        }
        const bool pressing = handPressing[static_cast<size_t>(h)];
        const bool inside = met && hitU >= 0.0f && hitU <= 1.0f && hitV >= 0.0f && hitV <= 1.0f;
        if (!inside && !pressing) continue;
        handOnPanel[static_cast<size_t>(h)] = true;
        if (met) {
            u[h] = std::clamp(hitU, 0.0f, 1.0f);
            v[h] = std::clamp(hitV, 0.0f, 1.0f);
            hands[static_cast<size_t>(h)].rayLength = t;
        } else {
            // A pressing hand turned away from the panel's front keeps its drag where the pointer is.
            const float scale = headsetPanel.scale > 0.0f ? headsetPanel.scale : 1.0f;
            u[h] = std::clamp((headsetPanel.pointerX - headsetPanelOriginX) * scale / panelPixelsWide, 0.0f,
                              1.0f);
            v[h] = std::clamp((headsetPanel.pointerY - headsetPanelOriginY) * scale / panelPixelsHigh, 0.0f,
                              1.0f);
        }
    }

    int worker = -1;
    if (handPressing[0])
        worker = 0;
    else if (handPressing[1])
        worker = 1;
    else if (handOnPanel[1])
        worker = 1;
    else if (handOnPanel[0])
        worker = 0;
    if (worker < 0) {
        headsetPanel.pointerMove(outside, outside);
    } else {
        const HandInput& hand = input.hands[static_cast<size_t>(worker)];
        const HandState& state = hands[static_cast<size_t>(worker)];
        const float x = u[worker] * panelPixelsWide;
        const float y = v[worker] * panelPixelsHigh;
        headsetPanel.pointerMove(x, y);
        bool& pressing = handPressing[static_cast<size_t>(worker)];
        if (hand.swim > pressAbove && !state.triggerWasDown && !pressing) {
            pressing = true;
            headsetPanel.pointerDown(x, y);
        }
        if (pressing && hand.swim < releaseBelow) {
            pressing = false;
            headsetPanel.pointerUp(x, y);
        }
        if (std::fabs(hand.moveY) > riseDeadZone)
            headsetPanel.wheel(x, y, hand.moveY * dt * scrollNotchesPerSecond);
    }

    for (int h = 0; h < 2; ++h) {
        const HandInput& hand = input.hands[static_cast<size_t>(h)];
        HandState& state = hands[static_cast<size_t>(h)];
        if (hand.cruise && !state.cruiseWas) toggleCruise();
        if (hand.shuffle && !state.shuffleWas) reshuffle();
        if (hand.nextShape && !state.nextShapeWas)
            setLayout((layoutIndex(settings.layout) + (h == 0 ? 11 : 1) + layoutCount) % layoutCount);
        state.cruiseWas = hand.cruise;
        state.shuffleWas = hand.shuffle;
        state.nextShapeWas = hand.nextShape;

        if (handOnPanel[static_cast<size_t>(h)] || handPressing[static_cast<size_t>(h)]) {
            state.swimHeld = false;
            state.pointedItem = -1;
            continue;
        }

        if (!state.swimHeld && hand.swim > swimAbove) {
            state.swimHeld = true;
            state.pressTime = nowSeconds;
        } else if (state.swimHeld && hand.swim <= releaseBelow) {
            state.swimHeld = false;
            if (nowSeconds - state.pressTime < tapSeconds && state.pointedItem >= 0)
                focusItem(state.pointedItem, settings.comfort);
        }
        if (state.swimHeld && nowSeconds - state.pressTime > swimAfterSeconds && hand.valid) {
            focusing = false;
            out = out + rotateByQuaternion(q, rotateByQuaternion(hand.aimOrientation, aimDirection)) *
                            (swimSpeed * s);
        }

        if (h == 0) {
            if (std::fabs(hand.moveX) > stickDeadZone || std::fabs(hand.moveY) > stickDeadZone) {
                focusing = false;
                out = out + right * (hand.moveX * stickSpeed * s) + forward * (hand.moveY * stickSpeed * s);
            }
            continue;
        }

        if (!state.snapLatched && std::fabs(hand.moveX) > snapAbove) {
            state.snapLatched = true;
            const float a = (hand.moveX > 0.0f ? -snapDegrees : snapDegrees) * degreesToRadians;
            cameraPos = eyePos + rotateByQuaternion(axisAngle(worldUp, a), cameraPos - eyePos);
            rigYaw += a;
        } else if (state.snapLatched && std::fabs(hand.moveX) < snapRearmBelow) {
            state.snapLatched = false;
        }
        if (std::fabs(hand.moveY) > riseDeadZone) {
            focusing = false;
            out.y += hand.moveY * riseSpeed * s;
        }
    }

    for (int h = 0; h < 2; ++h)
        hands[static_cast<size_t>(h)].triggerWasDown = input.hands[static_cast<size_t>(h)].swim > pressAbove;
    return out;
}

void Scene::placeHeadsetPanel(const HeadsetInput& input)
{
    const Float3 head = (input.eyes[0].position + input.eyes[1].position) * 0.5f;
    Float3 f = rotateByQuaternion(input.eyes[0].orientation, aimDirection);
    f.y = 0.0f;
    if (f.x * f.x + f.z * f.z > 0.0001f)
        f = normalize(f);
    else
        f = aimDirection;
    panelCentre = head + f * panelDistance + Float3{0.0f, -panelDrop, 0.0f};
    panelNormal = f * -1.0f;
    panelRight = normalize(cross(f, worldUp));
    panelUp = worldUp;
}

void Scene::pointWithHands(const HeadsetInput& input)
{
    const Float4 q = axisAngle(worldUp, rigYaw);
    const Float4x4 rig = rigMatrix();
    const int h = handTurn % 2;
    handTurn = handTurn == std::numeric_limits<int32_t>::max() ? 0 : handTurn + 1;
    const HandInput& hand = input.hands[static_cast<size_t>(h)];
    HandState& state = hands[static_cast<size_t>(h)];

    if (!handOnPanel[static_cast<size_t>(h)] && !handPressing[static_cast<size_t>(h)] && hand.valid) {
        const Float3 origin = transformPoint(rig, hand.aimPosition);
        const Float3 dir = rotateByQuaternion(q, rotateByQuaternion(hand.aimOrientation, aimDirection));
        int32_t winner = -1;
        float bestT = std::numeric_limits<float>::infinity();
        // The frame's shared placement: the draw-order sort after this reuses it.
        const std::vector<Float3>& positions = instancePositions();
        for (int32_t i = 0; i < static_cast<int32_t>(positions.size()); ++i) {
            const Float3 c = positions[static_cast<size_t>(i)] - origin;
            const float t = dot(c, dir);
            if (t < nearestPointable || t > settings.fog || t > bestT) continue;
            const float reach = rayReach * itemSize(i);
            if (dot(c, c) - t * t < reach * reach) {
                winner = i;
                bestT = t;
            }
        }
        state.pointedItem = winner;
        state.rayLength = winner >= 0 ? bestT : idleRayLength;
    } else {
        state.pointedItem = -1;
    }

    if (!focusing) hoverIndex = hands[0].pointedItem >= 0 ? hands[0].pointedItem : hands[1].pointedItem;
}
