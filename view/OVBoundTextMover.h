// Moves a single selected text block with the arrow tool. While the moved
// text meets a connecting line, the line is highlighted, the cursor offers
// to bind and the outline sits beside the line where the text would go; a
// release there binds the text to the line as its label. Released anywhere
// else, the text is unbound and moved by an undoable move.
#pragma once

#include "model/OVObjectRecord.h"
#include "symbols/OVBoundText.h"
#include "view/OVShapeSizer.h"

class OVDrawing;

class OVBoundTextMover : public OVShapeSizer {
    V_DECLARE_CLASS(OVBoundTextMover, OVShapeSizer)
    V_DECLARE_NEW(OVBoundTextMover)

    OVBoundTextMover() { RegisterOwnClass(); }

    // Forgets the line and the placement.
    void Init();

    void Abort() override;
    bool Draw(imgPort* port, const VRect& update) override;
    // Never leaves the view as a drag and drop.
    void TrackTo(VPoint point, uint32_t flags) override;
    void Apply(uint32_t flags) override;

    // The topmost listed connecting line whose points meet `rect` (a text's
    // rectangle at the mouse), or 0. When one is found, `placement` says
    // where on it the text sits and `rect` becomes the text's rectangle
    // beside the line, its size kept.
    static OVObjectId FindBoundTextPlace(OVDrawing* drawing, VPoint point, VRect& rect, OVBoundTextInfo* placement);

    OVObjectId TargetLine() const { return targetLine_; }
    const OVBoundTextInfo& Placement() const { return placement_; }

private:
    // The target line's highlight, once through a port of the view.
    void ToggleHighlight();
    void DrawHighlight(imgPort* port);
    OVObjectId MovedText() const;

    OVObjectId targetLine_ = 0;
    OVBoundTextInfo placement_;
};
