// Creating objects from creation outlines, and turning a shape into its
// elements when it is dropped on a shape drawing.
#include "symbols/CustSymbolManager.h"

bool CustSymbolManager::CreateShapeElements(int32_t, const VRect&, OVDrawingWindow*, VCommand*)
{
    return false;
}

bool CustSymbolManager::CreateSymbolsFromList(OVDrawingWindow*, const std::vector<VDragOutline*>&)
{
    return false;
}

bool CustSymbolManager::CreateNewSymbols(OVDrawingWindow*, const std::vector<VDragOutline*>&)
{
    return false;
}
