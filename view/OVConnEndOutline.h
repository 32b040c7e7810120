// The rubber line of a connecting line's end being dragged to another
// symbol: from a fixed point to the mouse. Over one of the line's own
// symbols (or for a line whose two ends share a symbol) it starts at the
// dragged end's neighbouring point, since the line keeps its points; over
// anything else at the line's other end, since the line will be routed anew.
#pragma once

#include "foundation/VDragOutline.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVChartWindow;

class OVConnEndOutline : public VDragOutline {
public:
    // A line from corner to corner, not normalised, the top-left fixed.
    static constexpr uint16_t kOutlineKind = kLine | kNoNormalize | kHoldTop | kHoldLeft;

    // False when the line has fewer than two points.
    bool Init(OVChartWindow* view, OVObjectId startSymbol, OVObjectId endSymbol, OVObjectId line,
              uint32_t fieldsRecord, VPoint point, bool isEnd);

    bool Draw(imgPort* port) override;

    // The symbol under a point, group members one by one, the line itself
    // left out; 0 for none.
    static OVObjectId SymbolUnder(OVChartWindow* view, OVObjectId line, VPoint point);

    VPoint EndPosition() const { return endPosition_; }
    VPoint FixedPoint() const { return Current().TopLeft(); }
    bool IsEnd() const { return isEnd_ != 0; }

private:
    void UpdateFixedEnd();

    OVChartWindow* view_ = nullptr;
    OVObjectId startSymbol_ = 0;
    OVObjectId endSymbol_ = 0;
    VPoint endPosition_;
    int32_t isEnd_ = 0;
    OVObjectId line_ = 0;
    uint32_t fieldsRecord_ = 0;
    // The dragged end's neighbour and the line's other end.
    VPoint neighbour_;
    VPoint otherEnd_;
};
