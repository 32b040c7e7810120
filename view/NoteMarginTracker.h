// The drag of a notecard view's margin bar: one outline of the bar that
// moves only sideways, within the limits the view gives; on release the
// view's text frame ends at the outline's left edge.
#pragma once

#include "foundation/VTracker.h"

class NoteCardWindow;

class NoteMarginTracker : public VTracker {
    V_DECLARE_CLASS(NoteMarginTracker, VTracker)
    V_DECLARE_NEW(NoteMarginTracker)

    NoteMarginTracker() { RegisterOwnClass(); }

    // Starts the drag at `anchor` (document coordinates) over `bar`, the
    // margin bar, keeping the bar inside `limits`.
    bool Start(NoteCardWindow* view, VPoint anchor, const VRect& bar, const VRect& limits);
    void Apply(uint32_t flags) override;

private:
    NoteCardWindow* view_ = nullptr;
};
