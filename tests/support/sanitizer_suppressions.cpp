// Leak reports every test program silences: fontconfig loses a block while parsing the system's
// configuration files, once per process, before any of our code sees the result; Debian's OpenXR
// loader (1.0.20) loses one record of its own for every instance made and destroyed; the audio
// library drops PulseAudio's context without releasing it when no sound server answers.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libopenxr_loader.so\n"
           "leak:libpulse.so\n";
}
