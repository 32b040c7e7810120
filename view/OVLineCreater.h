// Draws a new free line or polygon point by point. The line tool makes a
// two-point line from a drag or from two clicks; the polygon tool fixes a
// corner at every release and ends on a double click once it has 3 corners.
// Shift keeps each new segment horizontal or vertical.
#pragma once

#include "view/OVTracker.h"

#include <cstdint>

class OVPolylineOutline;

class OVLineCreater : public OVTracker {
    V_DECLARE_CLASS(OVLineCreater, OVTracker)
    V_DECLARE_NEW(OVLineCreater)

    OVLineCreater() { RegisterOwnClass(); }

    // Cursor, capture, the rubber line from `point` and the drawing as the
    // limits. False without a view or when the drag cannot start.
    bool Start(OVChartWindow* view, VPoint point, int32_t kind);

    void Abort() override;
    bool HandleMessage(const VMessage& message) override;
    bool Draw(imgPort* port, const VRect& update) override;
    void Apply(uint32_t flags) override;
    // Tracks and fixes the point; true to keep tracking, false to let the
    // release finish.
    virtual bool AddPointAt(VPoint point, uint32_t flags, const VMessage& message);

    int32_t ObjectKind() const { return kind_; }
    OVPolylineOutline* Polyline() const;

protected:
    // Shift makes the new segment horizontal or vertical (ties vertical),
    // then the point is tracked as a move.
    void TrackConstrained(VPoint point, uint32_t flags);
    // Draws the fixed segments once through a port of the view.
    void ToggleSegments();
    // Whether the document draws new lines curved.
    bool CurvedLineMode() const;

    int32_t kind_ = 0;
};
