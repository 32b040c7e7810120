// How documents get their symbol managers. InstallSymbolManagers hands the
// three functions below to the document, which then makes the seven managers
// when it is prepared and releases them when it goes; it also installs the
// line-route queue.
#pragma once

#include "model/OVManagerSlots.h"

#include <cstdint>

class OVDocument;
class SymbolManager;

void InstallSymbolManagers();

// Fills the document's slots with one manager of each class, each bound to
// the document; both line slots hold the one line manager. False when memory
// runs out; the slots filled so far are the caller's to release.
bool MakeDocumentManagers(OVDocument& document, SymbolManager* slots[kManagerSlotCount]);
void ReleaseDocumentManager(SymbolManager* manager);
bool ManagerShowsSymbolNumber(SymbolManager* manager, int32_t kind);
