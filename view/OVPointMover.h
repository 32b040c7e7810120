// Drags one point of a line, or one segment parallel to itself, with the
// neighbouring segments as rubber lines; Shift keeps right angles. A Ctrl
// click (no drag) removes the pressed point or inserts one on the pressed
// segment. The change is posted as one undoable line-points command.
#pragma once

#include "model/OVObjectRecord.h"
#include "symbols/OVLinePoint.h"
#include "view/OVTracker.h"

#include <cstdint>
#include <vector>

class OVPointMover : public OVTracker {
    V_DECLARE_CLASS(OVPointMover, OVTracker)
    V_DECLARE_NEW(OVPointMover)

    OVPointMover() { RegisterOwnClass(); }

    // `number` is the 1-based point, or in segment mode the 1-based segment
    // (a polygon's closing edge is its point count). False without document
    // or drawing, for a number below 1 or past the line, for a missing line
    // or points, or when an outline cannot be made.
    bool Start(OVChartWindow* view, VPoint point, uint32_t flags, OVObjectId line, int32_t number,
               bool segmentMode);
    void Apply(uint32_t flags) override;

    OVObjectId Line() const { return line_; }
    int32_t PointIndex() const { return pointIndex_; }
    bool SegmentMode() const { return segmentMode_ != 0; }
    bool ControlAtPress() const { return ctrlAtPress_ != 0; }

    // Inserts `point` after index `after`: its flags are the previous
    // point's, ORed with the next point's unless it goes after the last one.
    static void InsertPoint(std::vector<OVLinePoint>& points, int32_t after, VPoint point);
    // Posts the line's new points as one command through the view; false
    // when the command refuses the line or cannot be posted.
    static bool PostPoints(OVChartWindow* view, OVObjectId line, const std::vector<OVLinePoint>& points);

private:
    OVObjectId line_ = 0;
    int32_t pointIndex_ = 0;
    int16_t segmentMode_ = 0;
    uint8_t ctrlAtPress_ = 0;
    uint8_t closed_ = 0; // a polygon: its last point joins its first
};
