// The manager of custom shapes (kind 256 and above, the kind being the shape
// id) and of every kind no other manager serves. Until its own operations are
// written it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class CustSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(CustSymbolManager, SymbolManager)
    V_DECLARE_NEW(CustSymbolManager)

    CustSymbolManager() { RegisterOwnClass(); }
};
