// Leak reports every test program silences: fontconfig loses a block while parsing the system's
// configuration files, once per process, before any of our code sees the result.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
