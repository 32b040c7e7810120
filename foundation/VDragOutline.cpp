/*
 * Moves and draws drag outlines: Offset derives the current rectangle from the base one, and Draw
 * sends that shape to the port. Since a second Draw erases only at the same current rectangle, an
 * outline must be erased before it is offset. Moves leave the base alone, so offsets count from it
 * and do not add up. The list helpers go through the virtual methods, so derived outlines take
 * part with their own shapes.
 */
#include "foundation/VDragOutline.h"

#include "foundation/imgPort.h"

#include <algorithm>

void VDragOutline::Init(const VRect& rect, uint16_t kind)
{
    kind_ = kind;
    owner_ = nullptr;
    next_ = nullptr;
    penWidth_ = 1;
    penColor_ = VColor::kBlack;
    penKind_ = 3;
    fillColor_ = VColor::kWhite;
    fillKind_ = 1;
    base_ = rect;
    current_ = rect;
}

bool VDragOutline::SetUpPort(imgPort* port)
{
    if (!port)
        return false;
    port->SetPenMode(kPenNotXor);
    VPortState& state = port->State();
    state.penWidth = penWidth_;
    state.penColor = penColor_;
    state.penKind = penKind_;
    state.fillColor = fillColor_;
    state.fillKind = fillKind_;
    return true;
}

bool VDragOutline::Draw(imgPort* port)
{
    if (!SetUpPort(port))
        return false;
    VRect rect;
    // A line keeps its corners as they are: sorting the edges of one rising from (0,10) to (10,0)
    // would make it the falling diagonal.
    NormalizeRect(rect, current_, !(kind_ & (kLine | kNoNormalize)));
    uint16_t shape = kind_ & 0xFF;
    if (shape & kLine) {
        VPoint ends[2] = {rect.TopLeft(), rect.BottomRight()};
        port->DrawPolyline(ends, 2);
    } else if (shape & kOval) {
        port->DrawOval(rect);
    } else if (shape & kRoundRect) {
        port->DrawRoundRect(rect);
    } else if (shape & kRectangle) {
        port->DrawRect(rect);
    }
    return true;
}

bool VDragOutline::Offset(VPoint offset, uint32_t flags)
{
    return OffsetRect(current_, base_, offset, flags);
}

bool VDragOutline::OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t)
{
    out = source;
    // Holding some edges resizes instead of moving: with top and left held, 0,0,10,10 offset by h
    // 5, v 3 gets bottom 13 and right 15.
    if (!(kind_ & kHoldTop))
        out.top = int16_t(out.top + offset.v);
    if (!(kind_ & kHoldLeft))
        out.left = int16_t(out.left + offset.h);
    if (!(kind_ & kHoldBottom))
        out.bottom = int16_t(out.bottom + offset.v);
    if (!(kind_ & kHoldRight))
        out.right = int16_t(out.right + offset.h);
    return true;
}

bool VDragOutline::DrawOutlines(VDragOutline* list, imgPort* port)
{
    if (!port)
        return false;
    for (VDragOutline* outline = list; outline; outline = outline->next_) {
        if (!outline->Draw(port)) {
            // The failing outline is not redrawn, so an override of Draw must fail before it puts
            // anything on the port.
            for (VDragOutline* drawn = list; drawn != outline; drawn = drawn->next_)
                drawn->Draw(port);
            return false;
        }
    }
    return true;
}

bool VDragOutline::OffsetOutlines(VDragOutline* list, VPoint offset, uint32_t flags)
{
    for (VDragOutline* outline = list; outline; outline = outline->next_)
        if (!outline->Offset(offset, flags))
            return false;
    return true;
}

void VDragOutline::GetOutlinesBounds(VDragOutline* list, VPoint offset, VRect& out, uint32_t flags)
{
    bool first = true;
    for (VDragOutline* outline = list; outline; outline = outline->next_) {
        VRect moved;
        outline->OffsetRect(moved, outline->base_, offset, flags);
        // Held edges can cross: left 0 held and right 10 moved by -15 give 0 to -5, which min and
        // max need as -5 to 0.
        NormalizeRect(moved, moved, true);
        if (first) {
            out = moved;
            first = false;
        } else {
            out.top = std::min(out.top, moved.top);
            out.left = std::min(out.left, moved.left);
            out.bottom = std::max(out.bottom, moved.bottom);
            out.right = std::max(out.right, moved.right);
        }
    }
}

void VDragOutline::NormalizeRect(VRect& out, const VRect& source, bool normalize)
{
    out = source;
    if (!normalize)
        return;
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    if (out.left > out.right)
        std::swap(out.left, out.right);
}
