// The program's entry point: one App, run on the main thread, its exit code the process's.
// "--relaunched" anywhere on the command line marks a start on the headset's graphics card.
#include "app/app.h"

int main(int argc, char** argv)
{
    App app;
    return app.run(hasRelaunchedFlag(argc, argv));
}
