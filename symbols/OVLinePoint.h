// One stored point of a line: a packed VPoint (vertical first) and flags.
#pragma once

#include "foundation/VPoint.h"

#include <cstdint>

struct OVLinePoint {
    enum Flags : uint16_t { kCurve = 0x0001 }; // the segment through it is drawn as a curve

    int16_t v = 0;
    int16_t h = 0;
    uint16_t flags = 0;

    constexpr VPoint Point() const { return VPoint(v, h); }
};
static_assert(sizeof(OVLinePoint) == 6, "a line point is stored in 6 bytes");
