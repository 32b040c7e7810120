// The base of the chart view's mouse trackers: a VTracker bound to one chart
// view that remembers the view's visible area (screen coordinates) and
// whether a move may leave the view as a drag and drop.
#pragma once

#include "foundation/VTracker.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVChartWindow;
class imgPort;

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
    // An object's outline in XOR over the view, as the trackers highlight a
    // symbol or line: drawn twice, it is gone. Draws it into `port`; nothing
    // without a view, an object or a port.
    void DrawXorHighlight(OVObjectId object, imgPort* port);
    // Draws it once into a port of the window the tracker runs in.
    void ToggleXorHighlight(OVObjectId object);

    OVChartWindow* view_ = nullptr;
    VRect visibleArea_ = VRect(0, 0, 0, 0);
    uint8_t allowDragOut_ = 0;
};
