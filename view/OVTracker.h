// The base of the chart view's mouse trackers: a VTracker bound to one chart
// view that remembers the view's visible area (screen coordinates) and
// whether a move may leave the view as a drag and drop.
#pragma once

#include "foundation/VTracker.h"

#include <cstdint>

class OVChartWindow;

class OVTracker : public VTracker {
    V_DECLARE_CLASS(OVTracker, VTracker)
    V_DECLARE_NEW(OVTracker)

    OVTracker() { RegisterOwnClass(); }

    // Binds the view, takes its client area in screen coordinates and starts
    // the drag at `anchor` (document coordinates) with limits allowed.
    bool Start(OVChartWindow* view, VPoint anchor, bool allowDragOut);

    OVChartWindow* View() const { return view_; }
    const VRect& VisibleArea() const { return visibleArea_; }
    bool AllowsDragOut() const { return allowDragOut_ != 0; }

protected:
    OVChartWindow* view_ = nullptr;
    VRect visibleArea_ = VRect(0, 0, 0, 0);
    uint8_t allowDragOut_ = 0;
};
