// The rubber line of the line tools: a line from the last fixed point (the
// rectangle's top left, held) to the mouse (its bottom right), with the
// points fixed so far.
#pragma once

#include "foundation/VDragOutline.h"
#include "symbols/OVLinePoint.h"

#include <vector>

class OVPolylineOutline : public VDragOutline {
public:
    static constexpr uint16_t kPolylineKind = kLine | kNoNormalize | kHoldTop | kHoldLeft;

    // The rubber line on (point, point) with the point as the first fixed one.
    void Init(VPoint point, int32_t penWidth);
    // Appends the rubber line's moving end unless it equals the last fixed
    // point; the line then starts again from that point. `shownDelta` is the
    // tracker's current offset, so the next move goes on from there.
    void FixEndPoint(VPoint shownDelta);
    // The segments between consecutive fixed points, in exclusive-or.
    bool DrawSegments(imgPort* port);

    VPoint LastPoint() const { return points_.empty() ? VPoint() : points_.back().Point(); }
    VPoint EndPoint() const { return Current().BottomRight(); }
    std::vector<OVLinePoint>& Points() { return points_; }
    const std::vector<OVLinePoint>& Points() const { return points_; }

private:
    std::vector<OVLinePoint> points_;
};
