// nowSeconds: the program's one monotonic clock, shared by the main loop, the window input and
// the Scene.
#pragma once

// Any thread. Seconds since an arbitrary fixed point, never going backwards.
double nowSeconds();
