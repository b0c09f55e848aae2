// HandState: what the Scene remembers of one headset controller between controller updates,
// so held buttons and the trigger turn into single edges.
#pragma once

#include <cstdint>

struct HandState
{
    bool swimHeld = false;    // the trigger holds a swim press
    bool snapLatched = false; // the stick has snap-turned and waits to be let go
    bool cruiseWas = false;   // button states at the previous controller update
    bool shuffleWas = false;
    bool nextShapeWas = false;
    bool triggerWasDown = false; // the trigger was above 0.5 at the previous update
    double pressTime = 0.0;      // Scene time when swimHeld began
    int32_t pointedItem = -1;    // the instance the ray points at, -1 none
    float rayLength = 5.0f;      // drawn ray length, metres
};
