// The manager of embedded objects of other programs (kind 11). Until its own
// operations are written it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class OleSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(OleSymbolManager, SymbolManager)
    V_DECLARE_NEW(OleSymbolManager)

    OleSymbolManager() { RegisterOwnClass(); }
};
