// An object's outline in XOR over a chart view: how the trackers highlight a
// symbol or a line and how the click-to-number mode marks the symbols picked.
// Drawn twice, it is gone.
#pragma once

#include "model/OVObjectRecord.h"

class OVChartWindow;
class VModalityHost;
class imgPort;

class OVXorHighlight {
public:
    // Draws it into `port`; nothing without a view, an object or a port.
    static void Draw(OVChartWindow* view, OVObjectId object, imgPort* port);
    // Draws it once into a port of `window` (the view itself, or the window
    // a tracker runs in).
    static void Toggle(VModalityHost* window, OVChartWindow* view, OVObjectId object);
};
