// Thread priority for background work that must not slow the threads serving the user.
#pragma once

// Any thread. Lowers the calling thread (only it) to below-normal priority; failures are ignored.
void lowerThisThreadPriority();
