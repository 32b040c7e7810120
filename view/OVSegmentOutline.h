// One segment of a line while its points are dragged: a line from the
// rectangle's top-left corner (the end that moves) to its bottom-right one
// (the end that stays), or with both ends moving for the dragged segment.
// With Shift a segment keeps right angles with its neighbours, by its place
// in the tracker's list of outlines.
#pragma once

#include "foundation/VDragOutline.h"

class OVSegmentOutline : public VDragOutline {
public:
    static constexpr uint16_t kMovingEnd = kLine | kNoNormalize | kHoldBottom | kHoldRight;
    static constexpr uint16_t kMovingSegment = kLine | kNoNormalize;

    // From `moving` to `fixed`; with `bothMove` the whole segment moves.
    void Init(VPoint moving, VPoint fixed, bool bothMove);
    bool MovesBothEnds() const { return (Kind() & 0xFF00) == 0; }

    bool OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t flags) override;

    // The L corner between two fixed ends on the mouse's side of the
    // straight line through them.
    static VPoint LCorner(VPoint a, VPoint b, VPoint mouse);

private:
    static bool WiderThanHigh(const VRect& rect);
    VDragOutline* Previous() const;
};
