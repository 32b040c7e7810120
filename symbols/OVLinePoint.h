// One stored point of a line, 6 bytes: a packed VPoint (vertical first) and
// flags.
#pragma once

#include "foundation/VPoint.h"

#include <cstdint>

struct OVLinePoint {
    enum Flags : uint16_t { kCurve = 0x0001 }; // the segment through it is drawn as a curve

    static constexpr uint32_t kStoredSize = 6;

    int16_t v = 0;
    int16_t h = 0;
    uint16_t flags = 0;

    constexpr OVLinePoint() = default;
    constexpr OVLinePoint(int16_t vertical, int16_t horizontal, uint16_t pointFlags = 0)
        : v(vertical), h(horizontal), flags(pointFlags) {}

    constexpr VPoint Point() const { return VPoint(v, h); }
    constexpr bool IsCurve() const { return (flags & kCurve) != 0; }
    void SetPoint(VPoint point)
    {
        v = point.v;
        h = point.h;
    }
    void Clear()
    {
        v = h = 0;
        flags = 0;
    }

    friend constexpr bool operator==(const OVLinePoint& a, const OVLinePoint& b)
    {
        return a.v == b.v && a.h == b.h && a.flags == b.flags;
    }
    friend constexpr bool operator!=(const OVLinePoint& a, const OVLinePoint& b) { return !(a == b); }
};
static_assert(sizeof(OVLinePoint) == 6, "a line point is stored in 6 bytes");
