// The renderer's one shader text (GLSL 4.50), compiled when the device is made. Each program is one
// entry: compiling it defines ENTRY_<name> (ENTRY_SwarmVS, ENTRY_MotePS, ...) ahead of the text.
#pragma once

extern const char* const shaderSourceText;
