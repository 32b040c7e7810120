#include "commands/LineCrossingUpdates.h"

#include "model/OVDocument.h"

namespace {
LineCrossingHooks g_hooks;
}

void SetLineCrossingHooks(const LineCrossingHooks& hooks) { g_hooks = hooks; }

void UpdateLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line)
{
    if (g_hooks.update)
        g_hooks.update(document, drawing, line);
    else
        document.UpdateLineCrossings(drawing, line);
}

void RemoveLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line)
{
    if (g_hooks.remove)
        g_hooks.remove(document, drawing, line);
    else
        document.RemoveLineCrossings(drawing, line);
}
