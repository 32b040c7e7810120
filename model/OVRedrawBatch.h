// Gathers the repaints of a command that changes many objects of one drawing
// into one. While a batch is open, the drawing's RedrawObject,
// SetObjectListed and SelectObject (the handles) pass the first few objects
// on to its windows as before and add the rectangles of the rest to one;
// closing the batch invalidates that rectangle once in every window. Thousands of moved symbols then cost one invalidation, not two
// each. Batches nest; each gathers for its own drawing.
#pragma once

#include "foundation/VRect.h"
#include "foundation/VRectUnion.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

struct OVDrawing;

class OVRedrawBatch {
public:
    // Objects repainted one by one before the batch starts gathering.
    static constexpr uint32_t kPassedOn = 32;

    explicit OVRedrawBatch(OVDrawing* drawing);
    ~OVRedrawBatch();
    OVRedrawBatch(const OVRedrawBatch&) = delete;
    OVRedrawBatch& operator=(const OVRedrawBatch&) = delete;

    // For OVDrawing::RedrawObject: true when an open batch of the drawing
    // took the object's rectangle, false when the object is to be repainted
    // at once.
    static bool Gather(OVDrawing& drawing, OVObjectId id);
    // Repaints `rect` of the drawing: gathered by its open batch, if any,
    // else invalidated in its windows at once.
    static void Redraw(OVDrawing& drawing, const VRect& rect);

private:
    OVDrawing* drawing_;
    OVRedrawBatch* outer_;
    uint32_t seen_ = 0;
    VRectUnion gathered_;
};
