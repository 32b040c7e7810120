// The drop target of a chart view. It takes the program's own selections
// (as a move or a copy, tied back to the dragging tracker while this
// process's drag runs) and other programs' objects that can be embedded (as
// a new container item), shows exclusive-or feedback while the drag is over
// the view, and scrolls the view near its edges. Custom-shape designs and
// the master page take nothing.
#pragma once

#include "foundation/VComPtr.h"
#include "foundation/VPoint.h"
#include "framework/COleDropTarget.h"

#include <cstdint>

class OVChartWindow;
class OVShapeSizer;

class OVDropTarget : public COleDropTarget {
public:
    explicit OVDropTarget(OVChartWindow* view) : view_(view) {}

    DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(DWORD keyState, POINT point) override;
    DWORD OnDropEx(IDataObject* data, DWORD dropDefault, DWORD dropList, POINT point) override;
    void OnDragLeave() override;
    DWORD OnDragScroll(DWORD keyState, POINT point) override;

    // Inverts the item-size rectangle centred on `point` (document
    // coordinates) in the view; the same call erases it.
    void DrawFeedbackRect(VPoint point, SIZE size);
    // Whether drawing `number` of the view's document lies below a symbol
    // this process is dragging out of that document: false for views of
    // other documents and while no drag runs.
    bool IsBelowDraggedSymbol(int32_t number) const;

    bool IsFeedbackShown() const { return feedbackShown_ != 0; }
    bool IsOwnDrag() const { return own_ != 0; }
    SIZE ItemSize() const { return itemSize_; }

    // An object descriptor's parts, read within its block's size.
    struct Descriptor {
        CLSID clsid;
        SIZE himetric;
        POINT point;
    };
    static bool ReadDescriptor(IDataObject* data, Descriptor* descriptor);

private:
    bool Refuses() const;
    VPoint ToDocument(POINT client) const;
    // The dragging tracker when `data` is this process's running drag, by
    // the transfer stamp of its private record; null otherwise.
    OVShapeSizer* OwnTracker(IDataObject* data) const;
    // The tracker's outlines at `point`, constrained to the view's drawing;
    // with `draw` toggled there.
    VPoint ConstrainThroughTracker(VPoint point, bool draw) const;
    void ToggleFeedback(VPoint point);
    DWORD Effect(DWORD keyState) const;
    // The item size in pixels from a HIMETRIC extent, held to the drawing;
    // nothing (zero) becomes the drawing's width or height.
    SIZE ItemSizeOf(SIZE himetric) const;
    DWORD DropOwn(IDataObject* data, DWORD dropDefault, POINT point);
    DWORD DropOther(IDataObject* data, DWORD dropDefault, POINT point);

    VComPtr<IDataObject> data_;
    uint16_t scrollState_ = 0;
    POINT hotSpot_ = {0, 0};
    VPoint lastPoint_;
    SIZE itemSize_ = {0, 0};
    uint8_t feedbackShown_ = 0;
    FORMATETC descriptorFormat_ = {};
    OVChartWindow* view_;
    uint8_t own_ = 0;
    OVShapeSizer* tracker_ = nullptr;
};
