// The manager of embedded objects of other programs (kind 11): sized,
// moved, hit and connected as a plain rectangle, with no text field; drawn
// from the kept icon of an item shown as an icon, else by the item's object
// into the object's rectangle.
#pragma once

#include "symbols/SymbolManager.h"

class OleSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(OleSymbolManager, SymbolManager)
    V_DECLARE_NEW(OleSymbolManager)

    OleSymbolManager() { RegisterOwnClass(); }

    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    // False, drawing nothing, when the object, its item or the item's
    // document is missing. The device context's mapping is as it was
    // afterwards.
    bool Draw(int32_t drawing, OVObjectId object, imgPort* port) override;
};
