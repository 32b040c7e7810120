// The manager of pictures: metafiles (12), bitmaps (13), icons (23), Macintosh
// pictures (24) and device-independent bitmaps (25). Until its own operations
// are written it answers as the base manager.
#pragma once

#include "symbols/SymbolManager.h"

class PictureManager : public SymbolManager {
    V_DECLARE_CLASS(PictureManager, SymbolManager)
    V_DECLARE_NEW(PictureManager)

    PictureManager() { RegisterOwnClass(); }
};
