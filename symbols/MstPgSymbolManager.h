// The manager of the master-page items (kinds 14 to 20). Until its own
// operations are written it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class MstPgSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(MstPgSymbolManager, SymbolManager)
    V_DECLARE_NEW(MstPgSymbolManager)

    MstPgSymbolManager() { RegisterOwnClass(); }
};
