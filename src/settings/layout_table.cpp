// The lookup of a layout id in the layout table.
#include "settings/layout_table.h"

int layoutIndex(std::string_view id)
{
    for (int i = 0; i < layoutCount; ++i)
        if (id == layoutTable[i].id) return i;
    return -1;
}
