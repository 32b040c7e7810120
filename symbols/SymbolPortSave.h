// The port state that ApplyObjectAttributes replaces while one object is
// drawn: the port's current state and the device context's background mode.
#pragma once

#include "foundation/VPortState.h"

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
