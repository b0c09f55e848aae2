// MoveKeys: the window keys held in one frame that move the viewer, as the shell hands them to
// Scene::move. All false unless the program's window has the keyboard.
#pragma once

struct MoveKeys
{
    bool forward = false; // W or the up arrow
    bool back = false;    // S or the down arrow
    bool left = false;    // A or the left arrow
    bool right = false;   // D or the right arrow
    bool up = false;      // E
    bool down = false;    // Q
    bool fast = false;    // Shift
};
