// Re-attaches a connecting line by dragging one of its end points. Dropped
// in the symbol the end already belongs to, only the end point moves; on
// another symbol the end goes there and the line is routed anew; a line
// that starts and ends on one symbol, or comes to, keeps its points with
// the dragged end at the drop. Dropped where there is no symbol, nothing
// changes. Each change is one undoable command.
#pragma once

#include "model/OVObjectRecord.h"
#include "view/OVTracker.h"

#include <cstdint>

class OVConnEndOutline;

class OVChangeConnTracker : public OVTracker {
    V_DECLARE_CLASS(OVChangeConnTracker, OVTracker)
    V_DECLARE_NEW(OVChangeConnTracker)

    OVChangeConnTracker() { RegisterOwnClass(); }

    // Starts on point `pointNumber` (1 the start, any other the end) of a
    // connecting line. False without a document or drawing, when the line
    // has no record or connection, or the rubber line cannot be made. No
    // limits and no grid: the end follows the mouse exactly.
    bool Start(OVChartWindow* view, VPoint point, OVObjectId line, int32_t pointNumber);

    void Apply(uint32_t flags) override;

    OVObjectId Line() const { return line_; }
    int32_t PointNumber() const { return pointNumber_; }
    OVConnEndOutline* EndOutline() const;

private:
    OVObjectId line_ = 0;
    int32_t pointNumber_ = 0;
};
