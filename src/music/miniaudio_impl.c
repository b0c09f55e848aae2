// The one compilation of the miniaudio implementation for the whole program.
// The header is installed as a system package; everything else includes it without the define.
#define MINIAUDIO_IMPLEMENTATION
#include <miniaudio.h>
