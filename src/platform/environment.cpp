// Environment defaults through POSIX setenv without overwriting.
#include "platform/environment.h"

#include <stdlib.h>

void setEnvironmentDefault(const char* name, const char* value)
{
    setenv(name, value, 0);
}
