// The manager of the master-page items (kinds 14 to 20): page number, page
// number of page count, file name, drawing title and the created, modified
// and printed times. On the master page, where they are edited, they cannot
// show real values, so each shows its label with "###" for numbers or
// "Date/Time" for times; placing the master page on pages draws the real
// values instead. Otherwise an item is sized, moved, hit and resized like a
// rectangle.
#pragma once

#include "symbols/SymbolManager.h"

#include <string>

class MstPgSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(MstPgSymbolManager, SymbolManager)
    V_DECLARE_NEW(MstPgSymbolManager)

    MstPgSymbolManager() { RegisterOwnClass(); }

    // The document's default symbol size, for every item kind.
    bool GetStandardSize(int32_t kind, VPoint* size) override;
    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    // The item's text in its place, turned with the item.
    bool Draw(int32_t drawing, OVObjectId object, imgPort* port) override;

    // The text an item of `kind` shows while it is edited; false for a kind
    // that is no item, or without a document.
    bool GetFieldText(std::string* text, int32_t kind) const;
};
