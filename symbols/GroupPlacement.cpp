#include "symbols/GroupPlacement.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"

#include <algorithm>

namespace {

// The innermost open placement; groups are placed on the one user-interface
// thread, nested on the stack.
GroupPlacement*& Innermost()
{
    static GroupPlacement* innermost = nullptr;
    return innermost;
}

// The list of lines the outermost placement fills, kept with its room from
// one placement to the next: a resize of thousands of members would make
// and free a large block each time.
std::vector<OVObjectId>& SpareLines()
{
    static std::vector<OVObjectId> spare;
    return spare;
}

} // namespace

GroupPlacement::GroupPlacement(OVDocument& document, int32_t groupDrawing, OVObjectId group, int32_t drawing)
    : document_(document), sheet_(document.GetDrawing(drawing)), groupDrawing_(groupDrawing), drawing_(drawing),
      group_(group), outer_(Innermost())
{
    GroupPlacement* open = Open(&document, drawing);
    owner_ = open ? open : this;
    if (owner_ == this)
        lines_.swap(SpareLines());
    repaints_ = owner_ == this ? sheet_ && sheet_->windows.GetCount() != 0 : owner_->repaints_;
    Innermost() = this;
}

GroupPlacement::~GroupPlacement()
{
    // Placements close in the reverse order of opening.
    Innermost() = outer_;
    if (owner_ == this)
        Finish();
}

GroupPlacement* GroupPlacement::Open(const OVDocument* document, int32_t drawing)
{
    for (GroupPlacement* placement = Innermost(); placement; placement = placement->outer_)
        if (&placement->document_ == document && placement->drawing_ == drawing)
            return placement->owner_;
    return nullptr;
}

bool GroupPlacement::Places(int32_t drawing, OVObjectId group) const
{
    for (const GroupPlacement* placement = Innermost(); placement; placement = placement->outer_)
        if (placement->groupDrawing_ == drawing && placement->group_ == group)
            return true;
    return false;
}

void GroupPlacement::Repaint(const VRect& bounds) { painted_.Add(bounds); }

void GroupPlacement::Finish()
{
    if (painted_.Any() && sheet_)
        OVRedrawBatch::Redraw(*sheet_, painted_.United());
    if (changed_)
        document_.NotifyAllItems(OLE_CHANGED, 1);
    // A line attached to several members goes into the queue once, and in
    // id order, so that the queue grows at its end: marked in a table of
    // the drawing's ids, which is read in order.
    const int32_t capacity = sheet_ ? sheet_->objects.Capacity() : 0;
    const bool inTable = std::all_of(lines_.begin(), lines_.end(),
                                     [capacity](OVObjectId line) { return line > 0 && line < capacity; });
    if (inTable && !std::is_sorted(lines_.begin(), lines_.end())) {
        std::vector<bool> marked(size_t(capacity), false);
        for (OVObjectId line : lines_)
            marked[size_t(line)] = true;
        lines_.clear();
        for (int32_t id = 1; id < capacity; ++id)
            if (marked[size_t(id)])
                lines_.push_back(id);
    } else if (!std::is_sorted(lines_.begin(), lines_.end())) {
        std::sort(lines_.begin(), lines_.end());
    }
    lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
    for (OVObjectId line : lines_)
        document_.QueueLineRoute(drawing_, line);
    lines_.clear();
    lines_.swap(SpareLines());
}
