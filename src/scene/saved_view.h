// SavedView: the camera remembered for one collection, restored when the collection opens again.
// Copies of the Scene's camera position, headset rig yaw and window yaw and pitch.
#pragma once

#include "layouts/vector_types.h"

struct SavedView
{
    Float3 position;  // camera position, metres
    float rigYaw = 0; // headset rig's turn about the vertical axis, radians
    float yaw = 0;    // window camera yaw, degrees
    float pitch = 0;  // window camera pitch, degrees
};
