// The program's entry point.
// For now it only proves the program starts: it writes one log line and exits.
#include "foundation/log.h"

int main()
{
    logLine("Nuvra %s starting", "1.0.82");
    return 0;
}
