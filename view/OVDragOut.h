// What a move that leaves the chart view becomes: a drag and drop of the
// selection to another window or program. The view's sizer runs it through
// this interface; with none installed a move leaving the view only scrolls.
#pragma once

class OVChartWindow;
class OVShapeSizer;

class OVDragOut {
public:
    enum class Result { kError, kDroppedMove, kDroppedCopy, kDroppedNone, kCancelled };

    virtual ~OVDragOut() = default;
    // Makes what the drag carries (a transfer copy of the selection, its
    // data object and the drop source); false when any of them cannot be
    // made, and nothing is left behind.
    virtual bool Prepare(OVChartWindow* view, OVShapeSizer* sizer) = 0;
    // Runs the platform's modal drag loop. A drop back into a view of the
    // same drawing moves the sizer's outlines there (TrackTo) and answers
    // kDroppedNone.
    virtual Result Run(OVChartWindow* view, OVShapeSizer* sizer) = 0;
    // Frees what Prepare made; called after every Run.
    virtual void CleanUp() = 0;

    // The installed drag out, null for none; Install answers the one before.
    static OVDragOut* Installed();
    static OVDragOut* Install(OVDragOut* dragOut);
};
