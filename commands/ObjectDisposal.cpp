#include "commands/ObjectDisposal.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVObjectKind.h"

#include <vector>

bool DisposeObject(OVDrawing& drawing, OVObjectId object)
{
    OVObjectRecord* record = drawing.GetObject(object);
    if (!record)
        return false;
    switch (record->kind) {
    case kKindConnectingLine:
        drawing.DisconnectLine(object);
        break;
    case kKindText:
        DetachBoundText(drawing.GetOwnerDocument(), drawing.GetNumber(), object);
        break;
    default:
        break;
    }
    // A picture goes with the object's record; the container item of an
    // object of another program closes its object and goes with it.
    return drawing.DeleteObject(object);
}

void DeleteDrawingBranch(OVDocument& document, int32_t number)
{
    const std::vector<int32_t> branch = document.DrawingsInBranch(number);
    // Children first, so no drawing outlives its parent.
    for (auto drawing = branch.rbegin(); drawing != branch.rend(); ++drawing)
        document.DeleteDrawing(*drawing);
}
