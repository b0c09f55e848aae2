// Where the ALSA library's own error messages go: by default it prints them on stderr, which a
// machine without a sound card fills with "ALSA lib …" lines at every start.
#pragma once

// Takes one message as a line of text without its line end. Called on whichever thread met the
// error (the audio library's device threads among them), so it must be safe on any thread.
using AlsaMessageSink = void (*)(const char* line);

// Any thread. Loads the system's ALSA library as the audio library does at run time, keeps it loaded
// for the rest of the process (so the setting outlives the audio library's own unloading) and sends
// its messages to sink instead of stderr (a null sink drops them); a later call changes the sink.
// False when the library or its hook is missing, in which case no ALSA code runs to print anything.
bool routeAlsaMessages(AlsaMessageSink sink);
