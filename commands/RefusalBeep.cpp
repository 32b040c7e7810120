/*
 * One process-wide pointer, null at start, routes each call to the observer or to the system beep.
 */
#include "commands/RefusalBeep.h"

#include <windows.h>

namespace {
RefusalBeepObserver g_observer = nullptr;
}

void RefusalBeep()
{
    if (g_observer)
        g_observer();
    else
        ::MessageBeep(0);
}

RefusalBeepObserver SetRefusalBeepObserver(RefusalBeepObserver observer)
{
    RefusalBeepObserver before = g_observer;
    g_observer = observer;
    return before;
}
