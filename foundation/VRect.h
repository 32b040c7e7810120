// A rectangle of document coordinates: top, left, bottom, right, as stored.
// A line segment uses the same layout: first point, then second point.
#pragma once

#include "foundation/VPoint.h"

// Holds two corners as 16-bit values in the order top, left, bottom, right, while RECT puts left
// first, so ToRECT and FromRECT reorder the fields by name. Nothing sorts the corners, because a
// segment may run in either direction: Width and Height can be negative, and IsEmpty counts such a
// rectangle as empty. FromRECT keeps only the low 16 bits of each value, so coordinates must fit
// that range.
struct VRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;

    constexpr VRect() = default;
    constexpr VRect(int16_t t, int16_t l, int16_t b, int16_t r) : top(t), left(l), bottom(b), right(r) {}
    constexpr VRect(VPoint topLeft, VPoint bottomRight)
        : top(topLeft.v), left(topLeft.h), bottom(bottomRight.v), right(bottomRight.h) {}

    constexpr VPoint TopLeft() const { return VPoint(top, left); }
    constexpr VPoint BottomRight() const { return VPoint(bottom, right); }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return bottom <= top || right <= left; }

    RECT ToRECT() const { return RECT{left, top, right, bottom}; }
    static VRect FromRECT(const RECT& r)
    {
        return VRect(int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right));
    }

    friend constexpr bool operator==(const VRect& a, const VRect& b)
    {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
    friend constexpr bool operator!=(const VRect& a, const VRect& b) { return !(a == b); }
};
static_assert(sizeof(VRect) == 8, "VRect is stored as four 16-bit values");
