/*
 * Connects documents to the symbol managers without the model naming their classes. The install
 * call stores three function pointers in OVDocument, and the document's later calls through them
 * arrive at the functions here. Making goes slot by slot in a fixed order and stops at the first
 * manager that cannot be allocated or attached.
 */
#include "symbols/SymbolManagerInstall.h"

#include "model/OVDocument.h"
#include "symbols/CustSymbolManager.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/MstPgSymbolManager.h"
#include "symbols/OleSymbolManager.h"
#include "symbols/OVRouteLineCmd.h"
#include "symbols/PictureManager.h"
#include "symbols/SymbolManager.h"

#include <new>

namespace {

// Manager must derive from SymbolManager, since the new object is kept through a base pointer. A
// failed allocation leaves the slot null; a failed attach also returns false but leaves the
// manager in its slot, so the caller still has it to release.
template <typename Manager>
bool MakeInto(OVDocument& document, SymbolManager*& slot)
{
    try {
        slot = new Manager;
    } catch (const std::bad_alloc&) {
        slot = nullptr;
        return false;
    }
    return slot->AttachDocument(&document);
}

} // namespace

void InstallSymbolManagers()
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = MakeDocumentManagers;
    hooks.destroy = ReleaseDocumentManager;
    hooks.showsSymbolNumber = ManagerShowsSymbolNumber;
    OVDocument::SetSymbolManagerHooks(hooks);
    InstallRouteLineQueue();
}

bool MakeDocumentManagers(OVDocument& document, SymbolManager* slots[kManagerSlotCount])
{
    if (!MakeInto<SymbolManager>(document, slots[kBaseManagerSlot]) ||
        !MakeInto<LineSymbolManager>(document, slots[kLineManagerSlot]))
        return false;
    slots[kLineManagerSlot2] = slots[kLineManagerSlot];
    return MakeInto<CustSymbolManager>(document, slots[kCustomManagerSlot]) &&
           MakeInto<MstPgSymbolManager>(document, slots[kMasterPageManagerSlot]) &&
           MakeInto<PictureManager>(document, slots[kPictureManagerSlot]) &&
           MakeInto<GroupSymbolManager>(document, slots[kGroupManagerSlot]) &&
           MakeInto<OleSymbolManager>(document, slots[kOleManagerSlot]);
}

void ReleaseDocumentManager(SymbolManager* manager)
{
    if (manager)
        manager->Release();
}

bool ManagerShowsSymbolNumber(SymbolManager* manager, int32_t kind)
{
    return manager && manager->ShowsSymbolNumberForKind(kind);
}
