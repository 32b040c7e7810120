#include "view/OVSegmentOutline.h"

#include "foundation/VTracker.h"

#include <algorithm>
#include <cstdlib>

void OVSegmentOutline::Init(VPoint moving, VPoint fixed, bool bothMove)
{
    VDragOutline::Init(VRect(moving, fixed), bothMove ? kMovingSegment : kMovingEnd);
}

bool OVSegmentOutline::WiderThanHigh(const VRect& rect)
{
    return std::abs(rect.right - rect.left) > std::abs(rect.bottom - rect.top);
}

VDragOutline* OVSegmentOutline::Previous() const
{
    VDragOutline* previous = nullptr;
    for (VDragOutline* at = Owner() ? Owner()->Outlines() : nullptr; at && at != this; at = at->Next())
        previous = at;
    return previous;
}

VPoint OVSegmentOutline::LCorner(VPoint a, VPoint b, VPoint mouse)
{
    // The v of the straight line through a and b at the mouse's h; a
    // vertical line has none, and either corner then lies on it.
    const double y = a.h == b.h ? double(a.v)
                                : a.v + double(b.v - a.v) * (double(mouse.h) - a.h) / double(b.h - a.h);
    const bool below = y < mouse.v;
    const bool aChosen = below ? a.v >= b.v : a.v <= b.v;
    // The corner takes its v from one fixed end and its h from the other.
    return aChosen ? VPoint(a.v, b.h) : VPoint(b.v, a.h);
}

bool OVSegmentOutline::OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t flags)
{
    VDragOutline::OffsetRect(out, source, offset, flags);
    if (!(flags & VTracker::kShift))
        return true;
    VDragOutline* before = Previous();
    VDragOutline* after = Next();
    const VPoint anchor = Owner() ? Owner()->Anchor() : VPoint();
    const VPoint mouse(int16_t(anchor.v + offset.v), int16_t(anchor.h + offset.h));

    if (!before && !after) {
        if (WiderThanHigh(out))
            out.top = out.bottom;
        else
            out.left = out.right;
        return true;
    }
    if (before && after) {
        const VPoint fixedBefore = before->Base().BottomRight();
        const VPoint fixedAfter = after->Base().BottomRight();
        if (WiderThanHigh(source)) {
            out.top = out.bottom = mouse.v;
            out.left = fixedBefore.h;
            out.right = fixedAfter.h;
        } else {
            out.left = out.right = mouse.h;
            out.top = fixedBefore.v;
            out.bottom = fixedAfter.v;
        }
        return true;
    }
    // Next to the dragged middle segment: the neighbour has a neighbour of
    // its own beyond this outline.
    VDragOutline* neighbour = before ? before : after;
    VDragOutline* beyond = nullptr;
    if (before) {
        for (VDragOutline* at = Owner()->Outlines(); at && at != before; at = at->Next())
            beyond = at;
    } else {
        beyond = after->Next();
    }
    const bool middle = beyond != nullptr;
    if (middle) {
        if (WiderThanHigh(neighbour->Base())) {
            out.top = mouse.v;
            out.left = out.right;
        } else {
            out.left = mouse.h;
            out.top = out.bottom;
        }
        return true;
    }
    const VPoint corner = LCorner(source.BottomRight(), neighbour->Base().BottomRight(), mouse);
    out.top = corner.v;
    out.left = corner.h;
    return true;
}
