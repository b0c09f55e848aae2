// HeadsetInput, EyePose and HandInput: the head and controller state the headset layer hands the
// Scene once per rendered frame, all in the headset's tracking space. The Scene only reads them.
#pragma once

#include <array>

#include "layouts/vector_types.h"

// One located eye. An eye the runtime could not locate holds the identity pose and a 90-degree view.
struct EyePose
{
    Float3 position;                // metres, tracking space
    Float4 orientation{0, 0, 0, 1}; // quaternion x, y, z, w
    float tanLeft = -1.0f;          // tangents of the field-of-view angles; left and down are negative
    float tanRight = 1.0f;
    float tanUp = 1.0f;
    float tanDown = -1.0f;
};

// One controller. Held states only, no edges; all cleared while the session lacks the input focus.
struct HandInput
{
    bool valid = false;                // the aim pose was located with a valid position and orientation
    Float3 aimPosition;                // metres, tracking space
    Float4 aimOrientation{0, 0, 0, 1}; // quaternion x, y, z, w
    float swim = 0.0f;                 // trigger 0 to 1 (a simple controller's select as 0 or 1)
    bool nextShape = false;            // grip held
    float moveX = 0.0f;                // thumbstick, -1 to 1
    float moveY = 0.0f;
    bool cruise = false; // buttons held
    bool shuffle = false;
    bool menu = false;
};

// The frame's head and controller record.
struct HeadsetInput
{
    std::array<EyePose, 2> eyes;    // left, right
    std::array<HandInput, 2> hands; // left, right
};
