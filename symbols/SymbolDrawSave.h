// What a symbol's drawing puts aside and gives back: the port state that
// ApplyObjectAttributes replaces, and the stored rectangle and port rotation
// that BeginOrientedDraw replaces.
#pragma once

#include "foundation/VPortState.h"
#include "foundation/VRect.h"

#include <cstdint>

// The port's current state and the device context's background mode.
struct SymbolPortSave {
    SymbolPortSave()
    {
        state.penColor.kind = VColor::kNone;
        state.fillColor.kind = VColor::kNone;
    }

    VPortState state;
    int backgroundMode = 0; // 0: none was read (no device context)
    bool saved = false;
};

// The object's stored rectangle and the port's rotation before the object
// was turned into place.
struct SymbolOrientationSave {
    VRect rect;
    uint16_t rotation = 0;
    VPoint centre;
    bool saved = false;
    bool turned = false; // the port's rotation was changed
};
