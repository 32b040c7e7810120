/*
 * Turns control points into quadratic pieces and the pieces into device points.
 * BeginSplineSegments sets up the walk, each NextSplineSegment call yields one piece, and
 * FlattenQuadraticCurve appends that piece's points to a list. Neighbouring pieces share the
 * midpoint between two control points, so a list filled piece by piece runs on without repeating
 * the joints.
 */
#include "foundation/VSpline.h"

#include <algorithm>
#include <cstdint>

namespace {

// Midpoints are taken over 64 bits, so that sums of large coordinates do not
// wrap and negative coordinates halve correctly.
int32_t Half(int32_t a, int32_t b)
{
    // The shift rounds down on both sides of zero: -3 and 0 give -2, where a division would give
    // -1.
    return int32_t((int64_t(a) + int64_t(b)) >> 1);
}

VFixedPoint Middle(const VFixedPoint& a, const VFixedPoint& b)
{
    VFixedPoint m;
    m.h = Half(a.h, b.h);
    m.v = Half(a.v, b.v);
    return m;
}

int32_t ToFixed(long value)
{
    // 32767 * 65536 still fits 32 bits and 32768 * 65536 does not, hence the clamp before the
    // scaling.
    const long held = std::min<long>(32767, std::max<long>(-32768, value));
    return int32_t(held) * 65536;
}

VFixedPoint ControlPoint(const VSplineIterator& iterator, int32_t index)
{
    VFixedPoint point;
    if (iterator.points) {
        point.h = ToFixed(iterator.points[index].h);
        point.v = ToFixed(iterator.points[index].v);
    } else {
        point.h = ToFixed(iterator.devicePoints[index].x);
        point.v = ToFixed(iterator.devicePoints[index].y);
    }
    return point;
}

// Only the end point of each smallest part is written, and the first half goes before the second,
// so the points come out in curve order.
void Flatten(const VQuadraticPiece& piece, POINT* list, int32_t* counter, int depth)
{
    if (depth <= 0) {
        if (list) {
            list[*counter] = FixedToPoint(piece.end.h, piece.end.v);
        }
        ++*counter;
        return;
    }
    // Splits the curve at its middle. With 0, 8 and 4 on one axis, left is 4, right is 6 and
    // middle, a point on the curve, is 5.
    const VFixedPoint left = Middle(piece.start, piece.control);
    const VFixedPoint right = Middle(piece.control, piece.end);
    const VFixedPoint middle = Middle(left, right);
    Flatten(VQuadraticPiece{piece.start, left, middle}, list, counter, depth - 1);
    Flatten(VQuadraticPiece{middle, right, piece.end}, list, counter, depth - 1);
}

} // namespace

POINT FixedToPoint(int32_t h, int32_t v)
{
    POINT point;
    // Adding half before the shift rounds 1.5 to 2 and -1.5 to -1; the 64-bit sum cannot wrap near
    // the top of the range.
    point.x = LONG((int64_t(h) + 0x8000) >> 16);
    point.y = LONG((int64_t(v) + 0x8000) >> 16);
    return point;
}

void BeginSplineSegments(VSplineIterator* iterator, const VPoint* points, int32_t count)
{
    if (!iterator) {
        return;
    }
    *iterator = VSplineIterator();
    iterator->points = points;
    iterator->count = points ? count : 0;
}

void BeginSplineSegments(VSplineIterator* iterator, const POINT* points, int32_t count)
{
    if (!iterator) {
        return;
    }
    *iterator = VSplineIterator();
    iterator->devicePoints = points;
    iterator->count = points ? count : 0;
}

bool NextSplineSegment(VSplineIterator* iterator, VQuadraticPiece* piece)
{
    if (!iterator || !piece) {
        return false;
    }
    const int32_t n = iterator->count;
    const int32_t k = iterator->next;
    if (n < 3 || k > n - 3) {
        return false;
    }
    const VFixedPoint before = ControlPoint(*iterator, k);
    const VFixedPoint control = ControlPoint(*iterator, k + 1);
    const VFixedPoint after = ControlPoint(*iterator, k + 2);
    // Only the outer ends of the line touch their control points. Four points A, B, C, D give A,
    // B, mid(B,C) and then mid(B,C), C, D.
    piece->start = k == 0 ? before : Middle(before, control);
    piece->control = control;
    piece->end = k == n - 3 ? after : Middle(control, after);
    ++iterator->next;
    return true;
}

bool FlattenQuadraticCurve(const VQuadraticPiece& piece, POINT* list, int32_t capacity,
                           int32_t* counter, int depth)
{
    depth = std::max(depth, 0);
    if (depth > 24) {
        return false;
    }
    int32_t local = 0;
    int32_t* at = counter ? counter : &local;
    const int64_t added = int64_t(1) << depth;
    if (!list) {
        // Counting only: a count that would pass the 32-bit range is refused.
        if (*at < 0 || int64_t(*at) + added > INT32_MAX) {
            return false;
        }
        *at += int32_t(added);
        return true;
    }
    // Checked before the first write, so a refusal leaves both list and counter as they were.
    if (*at < 0 || int64_t(*at) + added > capacity) {
        return false;
    }
    Flatten(piece, list, at, depth);
    return true;
}
