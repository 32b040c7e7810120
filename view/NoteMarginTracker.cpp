/*
 * Drags a notecard's margin bar as an outline: Start sets the limits and adds the bar's shape, and
 * Apply hands the outline's left edge to the view's SetMargin.
 */
#include "view/NoteMarginTracker.h"

#include "foundation/VColor.h"
#include "view/NoteCardWindow.h"

namespace {

const VColor kMidGrey{0, 0x8000, 0x8000, 0x8000};
// A rectangle whose top and bottom stay put.
constexpr uint16_t kSidewaysRectangle =
    VDragOutline::kRectangle | VDragOutline::kHoldTop | VDragOutline::kHoldBottom;

} // namespace

bool NoteMarginTracker::Start(NoteCardWindow* view, VPoint anchor, const VRect& bar, const VRect& limits)
{
    if (!view || !VTracker::Start(view, anchor, 3))
        return false;
    view_ = view;
    SetLimits(limits);
    return AddOutlineShape(bar, kSidewaysRectangle, 1, kMidGrey, 1, VColor::kBlack, 9);
}

void NoteMarginTracker::Apply(uint32_t)
{
    // On a tracker never started view_ is null, and the margin stays.
    if (view_ && Outlines())
        view_->SetMargin(Outlines()->Current().left);
}
