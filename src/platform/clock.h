// nowSeconds: the program's one monotonic clock, shared by the main loop, the window input, the
// Scene and the workers that pace themselves (index writes, web look-ups, the sharing server).
#pragma once

// Any thread. Seconds since an arbitrary fixed point, never going backwards.
double nowSeconds();
