// A point of document coordinates: vertical first, as stored. Packed into 32
// bits the vertical coordinate is the low half.
#pragma once

#include <windows.h>

#include <cstdint>

struct VPoint {
    int16_t v = 0; // down is positive
    int16_t h = 0;

    constexpr VPoint() = default;
    constexpr VPoint(int16_t vertical, int16_t horizontal) : v(vertical), h(horizontal) {}

    static constexpr VPoint FromPacked(uint32_t packed)
    {
        return VPoint(int16_t(packed & 0xFFFF), int16_t(packed >> 16));
    }
    constexpr uint32_t Packed() const { return uint32_t(uint16_t(v)) | (uint32_t(uint16_t(h)) << 16); }

    POINT ToPOINT() const { return POINT{h, v}; }
    static VPoint FromPOINT(const POINT& point) { return VPoint(int16_t(point.y), int16_t(point.x)); }

    friend constexpr bool operator==(const VPoint& a, const VPoint& b) { return a.v == b.v && a.h == b.h; }
    friend constexpr bool operator!=(const VPoint& a, const VPoint& b) { return !(a == b); }
};
static_assert(sizeof(VPoint) == 4, "VPoint is stored as two 16-bit values");
