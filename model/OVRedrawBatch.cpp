#include "model/OVRedrawBatch.h"

#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

namespace {

// The innermost open batch; commands run on the one user-interface thread.
OVRedrawBatch*& Innermost()
{
    static OVRedrawBatch* innermost = nullptr;
    return innermost;
}

} // namespace

OVRedrawBatch::OVRedrawBatch(OVDrawing* drawing) : drawing_(drawing), outer_(Innermost())
{
    Innermost() = this;
}

OVRedrawBatch::~OVRedrawBatch()
{
    // Batches close in the reverse order of opening (they live on the stack).
    Innermost() = outer_;
    if (!gathered_.Any() || !drawing_)
        return;
    drawing_->InvalidateWindows(&gathered_.United());
}

bool OVRedrawBatch::Gather(OVDrawing& drawing, OVObjectId id)
{
    OVRedrawBatch* batch = Innermost();
    while (batch && batch->drawing_ != &drawing)
        batch = batch->outer_;
    if (!batch || ++batch->seen_ <= kPassedOn)
        return false;
    const OVObjectRecord* record = drawing.GetObject(id);
    if (!record)
        return true; // nothing to repaint, as RedrawObject would find
    // The rectangle a window invalidates for the object: its manager's bounds,
    // or the record's.
    VRect bounds = record->bounds;
    if (SymbolManager* manager = drawing.GetObjectManager(id)) {
        VRect managed;
        if (manager->GetBounds(drawing.GetNumber(), id, &managed))
            bounds = managed;
    }
    batch->gathered_.Add(bounds);
    return true;
}

void OVRedrawBatch::Redraw(OVDrawing& drawing, const VRect& rect)
{
    OVRedrawBatch* batch = Innermost();
    while (batch && batch->drawing_ != &drawing)
        batch = batch->outer_;
    if (batch)
        batch->gathered_.Add(rect);
    else
        drawing.InvalidateWindows(&rect);
}

