// Drags out the bounds of a new symbol of the palette's kind. A drag creates
// the symbol in the dragged rectangle (never below 5 units a side, except a
// line, which keeps the direction it was dragged in); a click creates it at
// the kind's standard size.
#pragma once

#include "view/OVTracker.h"

class OVShapeCreator : public OVTracker {
    V_DECLARE_CLASS(OVShapeCreator, OVTracker)
    V_DECLARE_NEW(OVShapeCreator)

    static constexpr int kMinimumExtent = 5;

    OVShapeCreator() { RegisterOwnClass(); }
    void Apply(uint32_t flags) override;
};
