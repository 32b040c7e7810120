/*
 * Selects the objects enclosed by the dragged band, comparing normalized rectangles in one walk
 * over the drawing.
 */
#include "view/OVShapeSelector.h"

#include "model/OVDrawing.h"
#include "view/OVChartWindow.h"

void OVShapeSelector::Apply(uint32_t)
{
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    if (!WasShown() || !drawing || !Outlines())
        return; // a click: nothing to select
    VRect band;
    VDragOutline::NormalizeRect(band, Outlines()->Current(), true);
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
         id = drawing->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            continue;
        VRect r;
        // Stored bounds may run backwards, so they are put in order before the edges are compared.
        VDragOutline::NormalizeRect(r, record->bounds, true);
        // A band from 10 to 50 takes an object spanning 10 to 50, but not one reaching 51.
        if (r.top >= band.top && r.left >= band.left && r.bottom <= band.bottom && r.right <= band.right)
            drawing->SelectObject(true, id);
    }
}
