// What the window system calls one of our SDL windows, for helper programs that must name it (a
// file chooser that belongs to the main window). Nothing here makes or changes a window.
#pragma once

#include <cstdint>

struct SDL_Window;

// Main thread only. The X11 id of window, or 0 when it has none (no window, Wayland, SDL's
// offscreen driver).
uint64_t x11WindowId(SDL_Window* window);
