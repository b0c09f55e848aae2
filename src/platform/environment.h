// The process environment as far as the program sets it for the libraries it loads.
// Nothing here reads the user's settings; it only fills in what the user left unset.
#pragma once

// Main thread only, while no other thread reads the environment. Sets the variable to value
// unless it is already set (even to an empty text).
void setEnvironmentDefault(const char* name, const char* value);
