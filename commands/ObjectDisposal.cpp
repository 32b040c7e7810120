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
    case kKindOleObject:
        // FIXME: close and release the embedded item's container item here
        // once container items exist.
        break;
    default:
        break;
    }
    // A picture goes with the object's record.
    return drawing.DeleteObject(object);
}

void DeleteDrawingBranch(OVDocument& document, int32_t number)
{
    const std::vector<int32_t> branch = document.DrawingsInBranch(number);
    // Children first, so no drawing outlives its parent.
    for (auto drawing = branch.rbegin(); drawing != branch.rend(); ++drawing)
        document.DeleteDrawing(*drawing);
}
