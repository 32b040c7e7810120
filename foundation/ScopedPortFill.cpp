/*
 * Saves the state's fill colour and kind before overwriting them, so nested scopes must end in
 * reverse order.
 */
#include "foundation/ScopedPortFill.h"

ScopedPortFill::ScopedPortFill(VPortState& state, const VColor& color, int32_t kind)
    : state_(state), savedColor_(state.fillColor), savedKind_(state.fillKind)
{
    state_.fillColor = color;
    state_.fillKind = kind;
}

ScopedPortFill::~ScopedPortFill()
{
    state_.fillColor = savedColor_;
    state_.fillKind = savedKind_;
}
