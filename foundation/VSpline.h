// Smoothed lines: the control points of a line drawn as a curve give a chain
// of quadratic pieces in 16.16 fixed point, each flattened into 2^depth
// device points by midpoint subdivision.
#pragma once

#include "foundation/VPoint.h"

#include <windows.h>

#include <cstdint>

struct VFixedPoint {
    int32_t h = 0; // 16.16 fixed point
    int32_t v = 0;
};

struct VQuadraticPiece {
    VFixedPoint start;
    VFixedPoint control;
    VFixedPoint end;
};

// A device point from two 16.16 values, each rounded half up.
POINT FixedToPoint(int32_t h, int32_t v);

// Walks the quadratic pieces of a smoothed line of n control points: n - 2
// pieces, none for fewer than 3 points. The points must outlive the walk.
struct VSplineIterator {
    const VPoint* points = nullptr;
    const POINT* devicePoints = nullptr;
    int32_t count = 0;
    int32_t next = 0;
};

void BeginSplineSegments(VSplineIterator* iterator, const VPoint* points, int32_t count);
// Device points; coordinates beyond 16 bits are held at the 16-bit limits.
void BeginSplineSegments(VSplineIterator* iterator, const POINT* points, int32_t count);
// The next piece; false after the last.
bool NextSplineSegment(VSplineIterator* iterator, VQuadraticPiece* piece);

// Appends the 2^depth points of the piece (never its start point) at
// list[*counter] and advances *counter by as many. A depth below 0 counts as
// 0. With a null list only the counter grows. Refused (false, nothing
// appended) when the points would not fit in `capacity` entries, when the
// counter would pass the 32-bit range, or for a depth above 24.
bool FlattenQuadraticCurve(const VQuadraticPiece& piece, POINT* list, int32_t capacity,
                           int32_t* counter, int depth);
