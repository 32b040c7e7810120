/*
 * Checks integer geometry on (v, h) points: distances, crossings of lines, rectangles and
 * ellipses, hit tests, overlap and mapping between frames. Several tests run a table of cases
 * through one function, so a new case is a new row, and the failure message names the row or its
 * point. Some out values start at numbers no case expects, which shows whether a call wrote them.
 * Rounding differs by function: crossings go to the nearest integer, while mapping truncates
 * towards zero.
 */
#include <gtest/gtest.h>

#include "foundation/VGeometry.h"
#include "symbols/OVLinePoint.h"

#include <vector>

namespace {

// Points and segments are written (v, h) as they are stored.
VRect Segment(int v1, int h1, int v2, int h2)
{
    // Coordinates are 16 bits wide, so the casts would change any argument outside -32768 to
    // 32767.
    return VRect(int16_t(v1), int16_t(h1), int16_t(v2), int16_t(h2));
}

} // namespace

TEST(Geometry, PointDistanceRoundsHalfUp)
{
    struct Case { VPoint a, b; int expected; };
    // The last row spans the full range: both differences are 65535, too large for 16 bits, and
    // the sum of their squares is too large for 32. The distance is about 92680.49, which rounds
    // down.
    const Case cases[] = {
        {{0, 0}, {1, 1}, 1},   // 1.41
        {{0, 0}, {4, 3}, 5},
        {{0, 0}, {2, 2}, 3},   // 2.83
        {{-4, -3}, {0, 0}, 5},
        {{7, 7}, {7, 7}, 0},
        {{-32768, -32768}, {32767, 32767}, 92680},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, PointDistance(c.a, c.b)) << c.a.v << "," << c.a.h << " to " << c.b.v << "," << c.b.h;
    }
}

TEST(Geometry, InterpolateVFollowsTheLineAndSurvivesVerticalOnes)
{
    // Only h of the third point is used. Its v of 99 has no effect, and the line is at v 5 where h
    // is 5.
    EXPECT_EQ(5, InterpolateV({0, 0}, {10, 10}, {99, 5}));
    EXPECT_EQ(0, InterpolateV({0, 0}, {1, 3}, {0, 1}));   // 0.33
    EXPECT_EQ(1, InterpolateV({0, 0}, {1, 3}, {0, 2}));   // 0.67
    // The line is extended past its second point: v falls by 1 for each step of h, giving -3 at h
    // 3.
    EXPECT_EQ(-3, InterpolateV({0, 0}, {-1, 1}, {0, 3}));
    EXPECT_EQ(4, InterpolateV({4, 6}, {9, 6}, {0, 20})) << "a vertical line answers its first point";
    // The exact value would be 30000 x 30000, far beyond 16 bits, so the result is held at 32767.
    EXPECT_EQ(32767, InterpolateV({0, 0}, {30000, 1}, {0, 30000})) << "held at the coordinate range";
}

TEST(Geometry, IntersectLinesCases)
{
    struct Case { const char* what; VRect a, b; bool meets; VPoint at; };
    // Lines are endless here: (40, 3) lies on neither segment in the vertical and horizontal row.
    // Parallel lines up to 1 apart count as meeting; the answer takes the fixed coordinate from
    // the first line and the other from the nearer end of the second, so 20 is chosen over 50. The
    // last row would meet near h -9990000, which no point can hold, so it is a miss.
    const Case cases[] = {
        {"horizontals 1 apart", Segment(5, 0, 5, 10), Segment(6, 20, 6, 30), true, {5, 20}},
        {"horizontals 2 apart", Segment(5, 0, 5, 10), Segment(7, 20, 7, 30), false, {}},
        {"horizontals: nearer end", Segment(5, 0, 5, 10), Segment(5, 30, 5, -2), true, {5, -2}},
        {"verticals 1 apart", Segment(0, 3, 10, 3), Segment(50, 4, 20, 4), true, {20, 3}},
        {"verticals 2 apart", Segment(0, 3, 10, 3), Segment(20, 5, 50, 5), false, {}},
        {"vertical and horizontal", Segment(0, 3, 10, 3), Segment(40, 20, 40, 30), true, {40, 3}},
        {"horizontal and vertical", Segment(40, 20, 40, 30), Segment(0, 3, 10, 3), true, {40, 3}},
        {"two diagonals", Segment(0, 0, 10, 10), Segment(10, 0, 0, 10), true, {5, 5}},
        {"vertical and slanted", Segment(0, 3, 1, 3), Segment(0, 0, 10, 10), true, {3, 3}},
        {"slanted and vertical", Segment(0, 0, 10, 10), Segment(0, -4, 1, -4), true, {-4, -4}},
        {"parallel slanted", Segment(0, 0, 10, 10), Segment(0, 5, 10, 15), false, {}},
        {"first line is a point", Segment(3, 3, 3, 3), Segment(0, 0, 10, 10), false, {}},
        {"second line is a point", Segment(0, 0, 10, 10), Segment(3, 3, 3, 3), false, {}},
        {"meeting beyond the coordinates", Segment(0, 0, 1, 1000), Segment(10, 0, 11, 999), false, {}},
    };
    for (const Case& c : cases) {
        // Preset to a point that no row expects, so a miss can be shown to leave it alone.
        VPoint at(-999, -999);
        EXPECT_EQ(c.meets, IntersectLines(c.a, c.b, &at)) << c.what;
        if (c.meets) {
            EXPECT_EQ(c.at, at) << c.what << ": " << at.v << "," << at.h;
        } else {
            EXPECT_EQ(VPoint(-999, -999), at) << c.what << ": no answer leaves the out point";
        }
    }
    // The out point may be null when only yes or no is wanted.
    EXPECT_TRUE(IntersectLines(0.0, 0.0, 3.0, 1.0, 0.0, 2.0, 3.0, 1.0, nullptr));
}

TEST(Geometry, SegmentIntersectionsNeedThePointOnTheSegments)
{
    VPoint at;
    EXPECT_TRUE(SegmentsIntersect(Segment(0, 0, 10, 10), Segment(10, 0, 0, 10), &at));
    EXPECT_EQ(VPoint(5, 5), at);
    EXPECT_FALSE(SegmentsIntersect(Segment(0, 0, 2, 2), Segment(10, 0, 0, 10), &at))
        << "the lines meet at (5, 5), beyond the first segment";
    EXPECT_TRUE(SegmentsIntersect(Segment(0, 0, 10, 10), Segment(10, 0, 0, 10), nullptr));

    EXPECT_TRUE(LineSegmentIntersection(Segment(0, 0, 1, 1), Segment(0, 10, 20, 10), &at))
        << "the first is taken as an infinite line";
    EXPECT_EQ(VPoint(10, 10), at);
    // The lines still meet at (10, 10), but the second segment now ends at v 5. Only the second
    // argument is bounded by its ends.
    EXPECT_FALSE(LineSegmentIntersection(Segment(0, 0, 1, 1), Segment(0, 10, 5, 10), &at));

    const VRect rect = Segment(0, 0, 10, 10);
    // This segment lies wholly left of the rectangle and still counts, because its line is
    // extended and tested against the rectangle's diagonals.
    EXPECT_TRUE(SegmentRectIntersection(Segment(5, -20, 5, -10), rect, &at))
        << "the segment's line crosses the first diagonal inside";
    EXPECT_EQ(VPoint(5, 5), at);
    EXPECT_TRUE(SegmentRectIntersection(Segment(0, 5, 5, 10), rect, &at))
        << "parallel to the first diagonal, it meets the second";
    // The exact crossing is (2.5, 7.5), and both halves round up.
    EXPECT_EQ(VPoint(3, 8), at);
    // At v 20 the line meets the diagonals' lines at (20, 20) and (20, -10), both outside the
    // rectangle.
    EXPECT_FALSE(SegmentRectIntersection(Segment(20, 0, 20, 5), rect, nullptr));
}

TEST(Geometry, PointOnSegmentWithinTolerance)
{
    struct Case { VRect segment; VPoint point; int tolerance; bool on; };
    // On a vertical segment an offset equal to the tolerance misses: 1 off fails at tolerance 1
    // and passes at 2. On a slanted one it still counts. The distance is taken along the axis in
    // which the line changes less: for the steep row h should be 5 at v 10, so 6 is 1 off, whereas
    // measured along v it would be 2 off and fail.
    const Case cases[] = {
        {Segment(0, 0, 10, 0), {10, 0}, 1, true},
        {Segment(0, 0, 10, 0), {11, 0}, 1, false},
        {Segment(0, 0, 10, 0), {5, 1}, 1, false},
        {Segment(0, 0, 10, 0), {5, 1}, 2, true},
        {Segment(0, 0, 10, 20), {5, 10}, 1, true},
        {Segment(0, 0, 10, 20), {6, 10}, 1, true},   // 1 off along v
        {Segment(0, 0, 10, 20), {7, 10}, 1, false},  // 2 off along v
        {Segment(0, 0, 20, 10), {10, 6}, 1, true},   // steep: measured along h
        {Segment(0, 0, 20, 10), {10, 7}, 1, false},
        {Segment(10, 20, 0, 0), {5, 10}, 0, true},   // either direction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.on, PointOnSegment(c.segment, c.point, c.tolerance))
            << c.point.v << "," << c.point.h << " tolerance " << c.tolerance;
    }
}

TEST(Geometry, PointInEllipse)
{
    const VRect rect = Segment(0, 0, 20, 40); // centre (10, 20), radii 20 and 10
    struct Case { VPoint point; bool inside; };
    // The outline itself is outside, so (0, 20) fails and (1, 20) passes. The point (2, 2) is in
    // the rectangle but not the ellipse: 0.8 squared plus 0.9 squared is 1.45, above 1.
    const Case cases[] = {
        {{10, 20}, true}, {{1, 20}, true}, {{19, 20}, true},
        {{0, 20}, false}, {{20, 20}, false},
        {{10, 1}, true}, {{10, 0}, false}, {{10, 41}, false},
        {{2, 2}, false}, {{-5, 20}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, PointInEllipse(rect, c.point)) << c.point.v << "," << c.point.h;
    }
    // A zero radius answers true even for a point far away, so callers with very thin rectangles
    // cannot rely on the result. LineEllipseIntersection answers false for a zero radius.
    EXPECT_TRUE(PointInEllipse(Segment(0, 5, 20, 5), {300, 300})) << "zero width";
    EXPECT_TRUE(PointInEllipse(Segment(0, 0, 1, 40), {300, 300})) << "radius 1 div 2 is zero";
}

TEST(Geometry, LineEllipseIntersectionTakesTheCrossingNearerTheStart)
{
    const VRect circle = Segment(0, 0, 20, 20);
    struct Case { const char* what; VRect segment; bool meets; VPoint at; };
    // Swapping the ends of the horizontal segment moves the answer from (10, 0) to (10, 20), as
    // the crossing nearer the first point wins. The segment's ends do not limit it: the one from v
    // 30 to 40 still meets the circle at v 20. The diagonal crosses at 10 - 7.07 = 2.93, rounded
    // to 3.
    const Case cases[] = {
        {"horizontal from the left", Segment(10, -5, 10, 30), true, {10, 0}},
        {"horizontal from the right", Segment(10, 30, 10, -5), true, {10, 20}},
        {"vertical from above", Segment(-5, 10, 30, 10), true, {0, 10}},
        {"vertical from below", Segment(30, 10, 40, 10), true, {20, 10}},
        {"vertical beside it", Segment(0, 25, 30, 25), false, {}},
        {"horizontal below it", Segment(30, 0, 30, 20), false, {}},
        {"diagonal through the centre", Segment(0, 0, 20, 20), true, {3, 3}},
        {"tangent at the top", Segment(0, -10, 0, 30), true, {0, 10}},
    };
    for (const Case& c : cases) {
        VPoint at(-999, -999);
        EXPECT_EQ(c.meets, LineEllipseIntersection(c.segment, circle, &at)) << c.what;
        if (c.meets) {
            EXPECT_EQ(c.at, at) << c.what << ": " << at.v << "," << at.h;
        }
        // Passing no out point must not change the answer.
        EXPECT_EQ(c.meets, LineEllipseIntersection(c.segment, circle, nullptr)) << c.what;
    }
    EXPECT_FALSE(LineEllipseIntersection(Segment(10, -5, 10, 30), Segment(0, 0, 20, 1), nullptr))
        << "zero radius";
    EXPECT_TRUE(LineEllipseIntersection(Segment(0, 20, 30, 20), circle, nullptr))
        << "a vertical at the right edge touches";
}

TEST(Geometry, FindPointsInRect)
{
    const VRect rect = Segment(10, 10, 20, 20);
    auto line = [](std::vector<VPoint> points) {
        std::vector<OVLinePoint> stored;
        for (VPoint p : points) {
            stored.push_back(OVLinePoint{p.v, p.h, 0});
        }
        return stored;
    };
    // 99 is neither a valid index here nor the -1 used for no second point, so a value left
    // unwritten would show.
    int32_t first = 99, second = 99;
    VPoint at;

    auto inside = line({{0, 0}, {10, 10}, {15, 15}});
    EXPECT_TRUE(FindPointsInRect(inside.data(), 3, rect, &first, &second, &at));
    // Points 1 and 2 are both inside and the first one wins. Both indices then name that same
    // point.
    EXPECT_EQ(1, first) << "a point on the edge counts as inside";
    EXPECT_EQ(1, second);
    EXPECT_EQ(VPoint(10, 10), at);

    // The first segment only points at the rectangle; the second crosses it.
    auto crossing = line({{15, 0}, {15, 5}, {15, 40}});
    EXPECT_TRUE(FindPointsInRect(crossing.data(), 3, rect, &first, &second, &at));
    // No stored point is inside, so first is the index where the crossing segment starts and
    // second is -1.
    EXPECT_EQ(1, first);
    EXPECT_EQ(-1, second);
    EXPECT_EQ(VPoint(15, 15), at);

    auto corner = line({{0, 12}, {30, 19}});
    // The segment enters at v 10 and leaves at v 20 with both ends outside, so it too is reported
    // by its start index and -1.
    EXPECT_TRUE(FindPointsInRect(corner.data(), 2, rect, &first, &second, &at));
    EXPECT_EQ(0, first);
    EXPECT_EQ(-1, second);

    auto missing = line({{0, 0}, {0, 30}, {30, 30}});
    EXPECT_FALSE(FindPointsInRect(missing.data(), 3, rect, &first, &second, &at));
    // A single point outside the rectangle has no segment to test. Zero points or a null array
    // also give false.
    EXPECT_FALSE(FindPointsInRect(missing.data(), 1, rect, &first, &second, &at));
    EXPECT_FALSE(FindPointsInRect(missing.data(), 0, rect, &first, &second, &at));
    EXPECT_FALSE(FindPointsInRect(nullptr, 3, rect, &first, &second, &at));
}

TEST(Geometry, RectangleIntersection)
{
    struct Case { VRect a, b; bool meets; VRect overlap; };
    // The overlap takes the larger of the starts and the smaller of the ends, and it is written on
    // a miss too. Separate rectangles then give ends before starts, such as (30, 30, 10, 10), so
    // the returned flag must be checked before the overlap is used.
    const Case cases[] = {
        {Segment(0, 0, 10, 10), Segment(5, 5, 15, 15), true, Segment(5, 5, 10, 10)},
        {Segment(0, 0, 10, 10), Segment(2, 2, 4, 4), true, Segment(2, 2, 4, 4)},
        {Segment(0, 0, 10, 10), Segment(10, 0, 20, 10), false, Segment(10, 0, 10, 10)}, // touching edge
        {Segment(0, 0, 10, 10), Segment(0, 10, 10, 20), false, Segment(0, 10, 10, 10)},
        {Segment(0, 0, 10, 10), Segment(30, 30, 40, 40), false, Segment(30, 30, 10, 10)},
    };
    for (const Case& c : cases) {
        VRect overlap;
        EXPECT_EQ(c.meets, IntersectRects(c.a, c.b, &overlap));
        EXPECT_EQ(c.overlap, overlap);
        EXPECT_EQ(c.meets, RectsIntersect(c.a, c.b));
        // The answer must not depend on the order of the two rectangles.
        EXPECT_EQ(c.meets, RectsIntersect(c.b, c.a));
    }
}

TEST(Geometry, MappingBetweenFrames)
{
    VPoint points[] = {{5, 5}, {0, 0}, {10, 10}, {-2, 12}};
    // Points are changed in place. The frame grows 3 times in v and 2 times in h, so (5, 5)
    // becomes (100 + 15, 100 + 10). Points outside the source frame follow the same scale: (-2,
    // 12) gives (94, 124).
    EXPECT_TRUE(MapPointsBetween(points, {0, 0}, {10, 10}, {100, 100}, {130, 120}, 4));
    EXPECT_EQ(VPoint(115, 110), points[0]);
    EXPECT_EQ(VPoint(100, 100), points[1]);
    EXPECT_EQ(VPoint(130, 120), points[2]);
    EXPECT_EQ(VPoint(94, 124), points[3]);

    VPoint third[] = {{0, 2}, {0, 29}, {0, -2}};
    MapPointsBetween(third, {0, 0}, {30, 30}, {0, 0}, {10, 10}, 3);
    EXPECT_EQ(0, third[0].h) << "0.67 truncates";
    EXPECT_EQ(9, third[1].h);
    EXPECT_EQ(0, third[2].h) << "-0.67 truncates towards zero";

    VPoint moved[] = {{3, 4}};
    MapPointsBetween(moved, {0, 0}, {10, 10}, {50, 60}, {60, 70}, 1);
    EXPECT_EQ(VPoint(53, 64), moved[0]) << "equal sizes only move";

    VPoint flat[] = {{7, 5}};
    // The source frame starts and ends at h 5, so there is no width to divide by and h becomes the
    // target's left, 100. The heights are equal, so v stays 7.
    EXPECT_TRUE(MapPointsBetween(flat, {0, 5}, {10, 5}, {0, 100}, {10, 200}, 1));
    EXPECT_EQ(VPoint(7, 100), flat[0]) << "a frame without width maps onto the target's left";

    VRect whole = Segment(0, 0, 3, 3);
    EXPECT_TRUE(MapRectBetween(&whole, {0, 0}, {3, 3}, {0, 0}, {10, 10}));
    EXPECT_EQ(Segment(0, 0, 10, 10), whole) << "the source frame becomes the target exactly";
    VRect part = Segment(0, 0, 3, 2);
    MapRectBetween(&part, {0, 0}, {3, 3}, {0, 0}, {10, 10});
    // The edge at v 3 became 10 for the whole frame but becomes 9 here, because only a rectangle
    // equal to the source frame is set to the target directly. A part sharing an edge with the
    // frame can therefore end 1 short of it.
    EXPECT_EQ(Segment(0, 0, 9, 6), part) << "3 x 10/3 in single precision truncates to 9";
}
