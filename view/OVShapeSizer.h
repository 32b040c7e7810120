// Moves or resizes the selected symbols by their outlines and, on release,
// posts one undoable move-and-size command. A move leaving the view becomes a
// drag and drop of the selection when the press allowed it: dropped as a
// move elsewhere, the objects leave this drawing through one undoable quiet
// delete; dropped back on the same drawing, the move ends as a plain one.
#pragma once

#include "view/OVTracker.h"

class OVShapeSizer : public OVTracker {
    V_DECLARE_CLASS(OVShapeSizer, OVTracker)
    V_DECLARE_NEW(OVShapeSizer)

    OVShapeSizer() { RegisterOwnClass(); }
    void TrackTo(VPoint point, uint32_t flags) override;
    void Apply(uint32_t flags) override;

    // Whether a screen point lies in the view's visible area, edges included.
    bool IsInsideView(VPoint screen) const;
    bool DraggedOut() const { return draggedOut_; }

private:
    void DragOut();

    bool draggedOut_ = false;
    bool inDragOut_ = false;
    bool shownAtDrop_ = false;
};
