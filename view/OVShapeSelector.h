// The rubber band of the arrow tool on empty space: on release every listed
// object lying wholly inside the band (edges included) is selected. It
// deselects nothing: the press has cleared the selection unless Shift was held.
#pragma once

#include "view/OVTracker.h"

class OVShapeSelector : public OVTracker {
    V_DECLARE_CLASS(OVShapeSelector, OVTracker)
    V_DECLARE_NEW(OVShapeSelector)

    OVShapeSelector() { RegisterOwnClass(); }
    void Apply(uint32_t flags) override;
};
