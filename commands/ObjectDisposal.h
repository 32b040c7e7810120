// Deleting an object for good once no command can bring it back: what it
// holds outside its record goes with it.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
struct OVDrawing;

// Frees what the object holds (a connecting line leaves both end symbols'
// lists, a text leaves its line, a picture's GDI object or memory block is
// freed) and deletes it. False when the object has no record.
bool DisposeObject(OVDrawing& drawing, OVObjectId object);

// Deletes drawing `number` and every drawing below it.
void DeleteDrawingBranch(OVDocument& document, int32_t number);
