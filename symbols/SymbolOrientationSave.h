// What BeginOrientedDraw replaces while one object is drawn: the object's
// stored rectangle and the port's rotation before the object was turned
// into place.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

struct SymbolOrientationSave {
    VRect rect;
    uint16_t rotation = 0;
    VPoint centre;
    bool saved = false;
    bool turned = false; // the port's rotation was changed
};
