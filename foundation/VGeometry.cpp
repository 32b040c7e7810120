/*
 * Computes crossings, hit tests and mappings on 16-bit coordinates, where VPoint takes v before h
 * and VRect takes top, left, bottom, right. Lines and segments travel as a VRect whose left, top
 * is the first end and right, bottom the second, so its sides need not be in order. IntersectLines
 * treats lines as endless; SegmentsIntersect and LineSegmentIntersection add PointOnSegment to
 * bound the answer, and FindPointsInRect builds on the former. No state is kept between calls, and
 * the output pointers for results may be null.
 */
#include "foundation/VGeometry.h"

#include "symbols/OVLinePoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Rounds half up into a 16-bit coordinate; false when out of range or not a
// number.
bool RoundToCoordinate(double value, int16_t* out)
{
    double rounded = std::floor(value + 0.5);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Halves go up: 2.5 gives 3, -2.5 gives -2.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return false;
    }
    *out = int16_t(rounded);
    return true;
}

int16_t ClampToCoordinate(double value)
{
    if (!(value >= -32768.0)) {
        return value > 0 ? 32767 : -32768; // NaN lands low
    }
    if (value > 32767.0) {
        return 32767;
    }
    return int16_t(value);
}

// Rounds to single precision for real: the x87 unit keeps floats wider in
// its registers, which would make results depend on register allocation.
float Single(double value)
{
    volatile float stored = float(value);
    return stored;
}

bool InsideInclusive(const VRect& rect, VPoint point)
{
    return std::min(rect.left, rect.right) <= point.h && point.h <= std::max(rect.left, rect.right)
        && std::min(rect.top, rect.bottom) <= point.v && point.v <= std::max(rect.top, rect.bottom);
}

} // namespace

int PointDistance(VPoint a, VPoint b)
{
    // Taken in double because the squares can exceed an int: a difference of 65535 squares to more
    // than 4 billion.
    double dh = double(b.h) - a.h;
    double dv = double(b.v) - a.v;
    return int(std::sqrt(dh * dh + dv * dv) + 0.5);
}

int16_t InterpolateV(VPoint p1, VPoint p2, VPoint at)
{
    if (p1.h == p2.h) {
        return p1.v;
    }
    double f = double(p2.v - p1.v) / double(p2.h - p1.h);
    // From h 0, v 0 to h 10, v 5 the slope is 0.5, so h 3 gives 1.5, rounded up to 2. An h beyond
    // the ends continues the line.
    double value = std::floor(p1.v - p1.h * f + f * at.h + 0.5);
    return ClampToCoordinate(value);
}

bool IntersectLines(double x1, double y1, double x2, double y2,
                    double x3, double y3, double x4, double y4, VPoint* out)
{
    if ((x1 == x2 && y1 == y2) || (x3 == x4 && y3 == y4)) {
        return false;
    }
    const bool vertical1 = x1 == x2;
    const bool vertical2 = x3 == x4;
    const bool horizontal1 = y1 == y2;
    const bool horizontal2 = y3 == y4;

    double x = 0;
    double y = 0;
    if (vertical1 && horizontal2) {
        x = x1;
        y = y3;
    } else if (vertical2 && horizontal1) {
        x = x3;
        y = y1;
    } else if (vertical1 && vertical2) {
        // Two verticals at most 1 apart count as one line, and the second line's end nearer to y1
        // stands for the crossing: x 10 with y1 0, against x 11 from y 40 to 20, gives 10, 20.
        if (std::fabs(x1 - x3) > 1) {
            return false;
        }
        x = x1;
        y = std::fabs(y4 - y1) < std::fabs(y3 - y1) ? y4 : y3;
    } else if (horizontal1 && horizontal2) {
        if (std::fabs(y1 - y3) > 1) {
            return false;
        }
        y = y1;
        x = std::fabs(x4 - x1) < std::fabs(x3 - x1) ? x4 : x3;
    } else {
        // A vertical line has no slope: work with the axes exchanged.
        const bool exchanged = vertical1 || vertical2;
        if (exchanged) {
            std::swap(x1, y1);
            std::swap(x2, y2);
            std::swap(x3, y3);
            std::swap(x4, y4);
        }
        // Neither divisor can be 0: an exchanged pair joins a vertical with a slanted line, as
        // pairs of axis-parallel lines were answered above.
        const float m1 = Single((y2 - y1) / (x2 - x1));
        const float m2 = Single((y4 - y3) / (x4 - x3));
        // Slopes equal in single precision count as parallel, which also keeps the divisor below
        // from being 0.
        if (m1 == m2) {
            return false;
        }
        const double c1 = y1 - double(m1) * x1;
        const double c2 = y3 - double(m2) * x3;
        x = (c2 - c1) / (double(m1) - double(m2));
        y = c1 + double(m1) * x;
        if (exchanged) {
            std::swap(x, y);
        }
    }

    VPoint point;
    // Nearly parallel lines can meet far outside 16 bits; that counts as no crossing and the
    // output keeps its value.
    if (!RoundToCoordinate(x, &point.h) || !RoundToCoordinate(y, &point.v)) {
        return false;
    }
    if (out) {
        *out = point;
    }
    return true;
}

bool IntersectLines(const VRect& line1, const VRect& line2, VPoint* out)
{
    return IntersectLines(line1.left, line1.top, line1.right, line1.bottom,
                          line2.left, line2.top, line2.right, line2.bottom, out);
}

bool SegmentsIntersect(const VRect& segment1, const VRect& segment2, VPoint* out)
{
    VPoint point;
    // IntersectLines ignores where the segments end, so both are checked. The crossing was rounded
    // to whole coordinates, hence the tolerance of 1.
    if (!IntersectLines(segment1, segment2, &point) || !PointOnSegment(segment1, point, 1)
        || !PointOnSegment(segment2, point, 1)) {
        return false;
    }
    if (out) {
        *out = point;
    }
    return true;
}

bool LineSegmentIntersection(const VRect& line, const VRect& segment, VPoint* out)
{
    VPoint point;
    if (!IntersectLines(line, segment, &point) || !PointOnSegment(segment, point, 1)) {
        return false;
    }
    if (out) {
        *out = point;
    }
    return true;
}

bool SegmentRectIntersection(const VRect& segment, const VRect& rect, VPoint* out)
{
    // A line that passes through a rectangle meets at least one diagonal inside it, so two tests
    // do the work of four edges. The point found lies on a diagonal, and `segment` is taken as an
    // endless line.
    const VRect diagonals[2] = {
        VRect(rect.top, rect.left, rect.bottom, rect.right),
        VRect(rect.top, rect.right, rect.bottom, rect.left),
    };
    for (const VRect& diagonal : diagonals) {
        VPoint point;
        if (IntersectLines(segment, diagonal, &point) && InsideInclusive(rect, point)) {
            if (out) {
                *out = point;
            }
            return true;
        }
    }
    return false;
}

bool PointOnSegment(const VRect& segment, VPoint point, int tolerance)
{
    const int h1 = segment.left, v1 = segment.top, h2 = segment.right, v2 = segment.bottom;
    // The comparisons are strict, so on whole coordinates a tolerance of 1 admits just the ends
    // and what lies between; with 0 a horizontal or vertical segment matches no point.
    if (!(std::min(h1, h2) - tolerance < point.h && point.h < std::max(h1, h2) + tolerance)) {
        return false;
    }
    if (!(std::min(v1, v2) - tolerance < point.v && point.v < std::max(v1, v2) + tolerance)) {
        return false;
    }
    if (h1 == h2 || v1 == v2) {
        return true;
    }
    const int dh = h2 - h1;
    const int dv = v2 - v1;
    double distance;
    // Measures across the longer axis, so the divisor is the larger difference and not 0. From h
    // 0, v 0 to h 10, v 4 the line is at v 2 for h 5; a point at v 3 is 1 away and passes with
    // tolerance 1.
    if (std::abs(dh) >= std::abs(dv)) {
        const double lineV = v1 + double(point.h - h1) * dv / dh;
        distance = std::fabs(point.v - lineV);
    } else {
        const double lineH = h1 + double(point.v - v1) * dh / dv;
        distance = std::fabs(point.h - lineH);
    }
    return std::floor(distance + 0.5) <= tolerance;
}

bool PointInEllipse(const VRect& rect, VPoint point)
{
    const int rx = (rect.right - rect.left) / 2;
    const int ry = (rect.bottom - rect.top) / 2;
    if (rx == 0 || ry == 0) {
        return true;
    }
    const int ch = rect.left + rx;
    const int cv = rect.top + ry;
    if (std::abs(point.h - ch) > rx || std::abs(point.v - cv) > ry) {
        return false;
    }
    const double d = point.h - ch;
    const double ry2 = double(ry) * ry;
    // The root is the ellipse's height above its centre at this h. With a rectangle from 0 to 10
    // both ways and h 8, d is 3, the root 4 and half 4.5, so v 1 to 8 are inside.
    const double square = std::max(0.0, ry2 - d * d * ry2 / (double(rx) * rx));
    const double half = std::sqrt(square) + 0.5;
    return std::trunc(cv - half) < point.v && point.v < std::trunc(cv + half);
}

bool LineEllipseIntersection(const VRect& segment, const VRect& rect, VPoint* out)
{
    const int rx = (rect.right - rect.left) / 2;
    const int ry = (rect.bottom - rect.top) / 2;
    if (rx == 0 || ry == 0) {
        return false;
    }
    const double ch = rect.left + rx;
    const double cv = rect.top + ry;
    const VPoint first = segment.TopLeft();

    double h[2];
    double v[2];
    if (segment.left == segment.right) {
        const int at = segment.left;
        if (at < rect.left || at > rect.right) {
            return false;
        }
        const double dh = at - ch;
        // An odd width puts rect.right one past ch + rx, where the term under the root turns
        // negative; the clamp makes reach 0 there.
        const double reach = (double(ry) / rx) * std::sqrt(std::max(0.0, double(rx) * rx - dh * dh));
        h[0] = h[1] = at;
        v[0] = cv - reach;
        v[1] = cv + reach;
    } else {
        const double m = double(segment.bottom - segment.top) / double(segment.right - segment.left);
        const double c = segment.top - m * segment.left;
        const double rx2 = double(rx) * rx;
        const double ry2 = double(ry) * ry;
        // Putting v = m h + c into the ellipse's equation gives a quadratic in h with the factors
        // a, b and k; its roots are the two crossings. For a rectangle from 0 to 10 both ways and
        // a line along v 5, a is 25, b -250 and k 0, so h is 0 and 10.
        const double a = rx2 * m * m + ry2;
        const double b = 2 * m * rx2 * (c - cv) - 2 * ry2 * ch;
        const double k = rx2 * (c - cv) * (c - cv) - rx2 * ry2 + ry2 * ch * ch;
        const double discriminant = b * b - 4 * a * k;
        if (discriminant < 0) {
            return false;
        }
        const double root = std::sqrt(discriminant);
        h[0] = (-b - root) / (2 * a);
        h[1] = (-b + root) / (2 * a);
        v[0] = m * h[0] + c;
        v[1] = m * h[1] + c;
    }
    if (!out) {
        return true;
    }
    // Of the two crossings the one nearer the segment's first end is chosen; equal distances take
    // the second.
    VPoint points[2];
    for (int i = 0; i < 2; ++i) {
        if (!RoundToCoordinate(h[i], &points[i].h) || !RoundToCoordinate(v[i], &points[i].v)) {
            return false;
        }
    }
    *out = PointDistance(first, points[0]) < PointDistance(first, points[1]) ? points[0] : points[1];
    return true;
}

bool FindPointsInRect(const OVLinePoint* points, int32_t count, const VRect& rect,
                      int32_t* firstIndex, int32_t* secondIndex, VPoint* out)
{
    if (!points || count <= 0) {
        return false;
    }
    auto answer = [&](int32_t first, int32_t second, VPoint point) {
        if (firstIndex) {
            *firstIndex = first;
        }
        if (secondIndex) {
            *secondIndex = second;
        }
        if (out) {
            *out = point;
        }
        return true;
    };
    // Every point is tested before any segment, so a point inside wins over an earlier crossing;
    // its index is reported twice. The rectangle's sides must be in order here.
    for (int32_t i = 0; i < count; ++i) {
        const VPoint point = points[i].Point();
        if (rect.left <= point.h && point.h <= rect.right && rect.top <= point.v && point.v <= rect.bottom) {
            return answer(i, i, point);
        }
    }
    if (count == 1) {
        return false;
    }
    const VRect edges[4] = {
        VRect(rect.top, rect.left, rect.top, rect.right),
        VRect(rect.top, rect.right, rect.bottom, rect.right),
        VRect(rect.bottom, rect.right, rect.bottom, rect.left),
        VRect(rect.bottom, rect.left, rect.top, rect.left),
    };
    for (int32_t i = 0; i + 1 < count; ++i) {
        const VRect segment(points[i].Point(), points[i + 1].Point());
        bool crossed = false;
        VPoint nearest, farthest;
        int nearestDistance = 0, farthestDistance = 0;
        for (const VRect& edge : edges) {
            // The crossing must lie on the segment itself, not only on its
            // extension, or a far-away segment pointing at the rectangle
            // would be taken for one that reaches it.
            VPoint crossing;
            if (!SegmentsIntersect(segment, edge, &crossing)) {
                continue;
            }
            const int distance = PointDistance(segment.TopLeft(), crossing);
            if (!crossed || distance < nearestDistance) {
                nearest = crossing;
                nearestDistance = distance;
            }
            if (!crossed || distance > farthestDistance) {
                farthest = crossing;
                farthestDistance = distance;
            }
            crossed = true;
        }
        if (crossed) {
            // For a rectangle from h 10 to 20 and a level segment from h 0 to 30, nearest is 10
            // and farthest 20, so the answer is h 15, with -1 as the second index.
            auto middle = [](int a, int b) { return std::min(a, b) + (std::max(a, b) - std::min(a, b)) / 2; };
            return answer(i, -1, VPoint(int16_t(middle(nearest.v, farthest.v)),
                                        int16_t(middle(nearest.h, farthest.h))));
        }
    }
    return false;
}

bool RectsIntersect(const VRect& a, const VRect& b)
{
    // Strict, so rectangles that only share an edge do not intersect.
    return std::max(a.top, b.top) < std::min(a.bottom, b.bottom)
        && std::max(a.left, b.left) < std::min(a.right, b.right);
}

bool IntersectRects(const VRect& a, const VRect& b, VRect* out)
{
    const VRect result(std::max(a.top, b.top), std::max(a.left, b.left),
                       std::min(a.bottom, b.bottom), std::min(a.right, b.right));
    // Written even without an overlap: sides 0 to 10 and 20 to 30 then give left 20, right 10.
    if (out) {
        *out = result;
    }
    return result.left < result.right && result.top < result.bottom;
}

namespace {

// One axis of a mapping: a coordinate goes to origin + offset x factor,
// truncated towards zero and kept within 16 bits. The factor is a float,
// mantissa x 2^-shift, so that sum times 2^shift is a whole number and the
// truncation is exact in integers: the same result as the sum held exactly
// in the x87 unit's wide registers, without the two changes of its rounding
// mode that each truncation there costs (more than the rest of the mapping).
class AxisMap {
public:
    // An empty source span maps every coordinate to the origin, unless the target span is empty
    // too: then the factor is 1 and offsets are kept.
    AxisMap(int from, int to) : factor_(from == to ? 1.0f : from == 0 ? 0.0f : Single(double(to) / double(from)))
    {
        // Splits the float into sign, exponent and a 24-bit mantissa with its implied top bit: 1.5
        // becomes 12582912 with a shift of 23. Spans between 16-bit coordinates give nonzero
        // factors from 1/65535 to 65535 in size, so shifts from 8 to 39.
        uint32_t bits = 0;
        std::memcpy(&bits, &factor_, sizeof bits);
        const uint32_t exponent = (bits >> 23) & 0xFF;
        const int32_t magnitude = int32_t((bits & 0x7FFFFF) | 0x800000);
        if ((bits & 0x7FFFFFFF) == 0) {
            exact_ = true; // a zero factor
            shift_ = 0;
        } else if (exponent != 0 && exponent != 0xFF) {
            // Coordinates take 17 bits: the sum fits 64 bits up to a shift of 45.
            shift_ = 150 - int32_t(exponent);
            exact_ = shift_ >= 0 && shift_ <= 45;
            mantissa_ = (bits & 0x80000000u) ? -magnitude : magnitude;
        }
    }

    int16_t Map(int origin, int offset) const
    {
        if (!exact_)
            return ClampToCoordinate(std::trunc(origin + double(offset) * factor_));
        const int64_t scaled = int64_t(origin) * (int64_t(1) << shift_) + int64_t(offset) * mantissa_;
        // A right shift of a negative number rounds down, so the magnitude is shifted instead:
        // origin -2, offset 1 and factor 0.5 make -1.5, which gives -1, not -2.
        const int64_t whole = scaled >= 0 ? scaled >> shift_ : -((-scaled) >> shift_);
        return int16_t(std::clamp<int64_t>(whole, -32768, 32767));
    }

private:
    float factor_;
    bool exact_ = false;
    int32_t shift_ = 0;
    int32_t mantissa_ = 0;
};

} // namespace

bool MapPointsBetween(VPoint* points, VPoint fromTopLeft, VPoint fromBottomRight,
                      VPoint toTopLeft, VPoint toBottomRight, int32_t count)
{
    if (!points || count < 0) {
        return false;
    }
    const AxisMap horizontal(fromBottomRight.h - fromTopLeft.h, toBottomRight.h - toTopLeft.h);
    const AxisMap vertical(fromBottomRight.v - fromTopLeft.v, toBottomRight.v - toTopLeft.v);
    for (int32_t i = 0; i < count; ++i) {
        VPoint& point = points[i];
        point = VPoint(vertical.Map(toTopLeft.v, point.v - fromTopLeft.v),
                       horizontal.Map(toTopLeft.h, point.h - fromTopLeft.h));
    }
    return true;
}

bool MapRectBetween(VRect* rect, VPoint fromTopLeft, VPoint fromBottomRight,
                    VPoint toTopLeft, VPoint toBottomRight)
{
    if (!rect) {
        return false;
    }
    // An exact match takes the target as it stands, because a factor rounded down and then
    // truncated could put the far corner one short.
    if (rect->TopLeft() == fromTopLeft && rect->BottomRight() == fromBottomRight) {
        *rect = VRect(toTopLeft, toBottomRight);
        return true;
    }
    VPoint corners[2] = {rect->TopLeft(), rect->BottomRight()};
    MapPointsBetween(corners, fromTopLeft, fromBottomRight, toTopLeft, toBottomRight, 2);
    *rect = VRect(corners[0], corners[1]);
    return true;
}
