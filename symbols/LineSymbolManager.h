// The manager of the line kinds: connecting lines (2), lines (6), polygons (7)
// and the further open line kind (21). Until its own operations are written
// it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class LineSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(LineSymbolManager, SymbolManager)
    V_DECLARE_NEW(LineSymbolManager)

    LineSymbolManager() { RegisterOwnClass(); }
};
