// For one scope, a port state's fill is replaced (pattern pens and arrowheads
// paint with the pen's colour and kind, the grey bar of tiny text with the text
// colour, hollow heads with white); the fill it had comes back when the scope
// ends.
#pragma once

#include "foundation/VPortState.h"

class ScopedPortFill {
public:
    ScopedPortFill(VPortState& state, const VColor& color, int32_t kind);
    ~ScopedPortFill();
    ScopedPortFill(const ScopedPortFill&) = delete;
    ScopedPortFill& operator=(const ScopedPortFill&) = delete;

    // The fill takes the pen's colour and kind.
    static ScopedPortFill FromPen(VPortState& state) { return ScopedPortFill(state, state.penColor, state.penKind); }
    // Only the fill kind changes.
    static ScopedPortFill OfKind(VPortState& state, int32_t kind)
    {
        return ScopedPortFill(state, state.fillColor, kind);
    }

private:
    VPortState& state_;
    VColor savedColor_;
    int32_t savedKind_;
};
