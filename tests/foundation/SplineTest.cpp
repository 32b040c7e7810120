/*
 * Checks how a list of points becomes quadratic curve pieces and how a piece becomes device
 * points. An iterator set up by BeginSplineSegments yields the pieces one by one, and
 * FlattenQuadraticCurve appends points to a caller's list, or just counts them. Coordinates are
 * fixed-point numbers with 16 fraction bits, so 65536 stands for 1. The flattening cases share a
 * running counter, so their order matters.
 */
#include <gtest/gtest.h>

#include "foundation/VSpline.h"

#include <cstdint>
#include <vector>

namespace {

// Takes the vertical value first, like VPoint, and scales whole units by 65536.
VFixedPoint Fixed(int v, int h)
{
    VFixedPoint point;
    point.h = h * 65536;
    point.v = v * 65536;
    return point;
}

// Collects pieces until the iterator answers false. The points must stay alive until then, as the
// iterator is given a pointer to them.
std::vector<VQuadraticPiece> Pieces(const std::vector<VPoint>& points)
{
    VSplineIterator iterator;
    BeginSplineSegments(&iterator, points.data(), int32_t(points.size()));
    std::vector<VQuadraticPiece> pieces;
    VQuadraticPiece piece;
    while (NextSplineSegment(&iterator, &piece)) {
        pieces.push_back(piece);
    }
    return pieces;
}

bool Same(const VFixedPoint& a, const VFixedPoint& b) { return a.h == b.h && a.v == b.v; }

} // namespace

TEST(Spline, FixedToPointRoundsHalfUp)
{
    struct Case { int32_t value; LONG expected; };
    // Halves go up, also below zero: 0x18000 is 1.5 and gives 2, -0x18000 is -1.5 and gives -1,
    // and the slightly smaller -0x18001 gives -2.
    const Case cases[] = {
        {0x18000, 2}, {0x17FFF, 1}, {0x10000, 1}, {0x7FFF, 0}, {-0x18000, -1}, {-0x18001, -2},
        {0x7FFF0000, 32767},
    };
    for (const Case& c : cases) {
        POINT point = FixedToPoint(c.value, c.value);
        EXPECT_EQ(c.expected, point.x) << std::hex << c.value;
        EXPECT_EQ(c.expected, point.y) << std::hex << c.value;
    }
    POINT mixed = FixedToPoint(3 * 65536, 7 * 65536);
    EXPECT_EQ(3, mixed.x);
    EXPECT_EQ(7, mixed.y);
}

TEST(Spline, PiecesOfASmoothedLine)
{
    EXPECT_TRUE(Pieces({}).empty());
    EXPECT_TRUE(Pieces({{0, 0}, {10, 10}}).empty()) << "two points give no curve";

    auto three = Pieces({{0, 0}, {10, 20}, {0, 40}});
    ASSERT_EQ(1u, three.size());
    EXPECT_TRUE(Same(Fixed(0, 0), three[0].start));
    EXPECT_TRUE(Same(Fixed(10, 20), three[0].control));
    EXPECT_TRUE(Same(Fixed(0, 40), three[0].end));

    // The inner points serve as controls, so four points give two pieces. They join halfway
    // between (10, 20) and (20, 40), at (15, 30).
    auto four = Pieces({{0, 0}, {10, 20}, {20, 40}, {0, 60}});
    ASSERT_EQ(2u, four.size());
    EXPECT_TRUE(Same(Fixed(0, 0), four[0].start));
    EXPECT_TRUE(Same(Fixed(15, 30), four[0].end)) << "the pieces meet between the middle points";
    EXPECT_TRUE(Same(Fixed(15, 30), four[1].start));
    EXPECT_TRUE(Same(Fixed(20, 40), four[1].control));
    EXPECT_TRUE(Same(Fixed(0, 60), four[1].end));

    auto five = Pieces({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    ASSERT_EQ(3u, five.size());
    // The second piece starts between 1 and 2, at 1.5, or 98304 in fixed point.
    EXPECT_EQ(3 * 65536 / 2, five[1].start.h) << "an odd sum halves to a half unit";

    // Device points give the same pieces; large values are held at 16 bits.
    const POINT device[] = {{0, 0}, {20, 10}, {40, 0}};
    VSplineIterator iterator;
    BeginSplineSegments(&iterator, device, 3);
    VQuadraticPiece piece;
    ASSERT_TRUE(NextSplineSegment(&iterator, &piece));
    EXPECT_TRUE(Same(three[0].control, piece.control));
    EXPECT_FALSE(NextSplineSegment(&iterator, &piece));
    // The horizontal 100000 does not fit in 16 signed bits and is held at 32767.
    const POINT distant[] = {{0, 0}, {100000, 0}, {0, 0}};
    BeginSplineSegments(&iterator, distant, 3);
    ASSERT_TRUE(NextSplineSegment(&iterator, &piece));
    EXPECT_EQ(32767 * 65536, piece.control.h);
}

TEST(Spline, FlatteningAddsTwoToTheDepthPointsEndingAtTheEnd)
{
    VQuadraticPiece arch{Fixed(0, 0), Fixed(8, 4), Fixed(0, 8)};
    std::vector<POINT> list(16);
    int32_t counter = 0;
    // Depth 3 gives 2 to the power 3 = 8 points. The start point is not among them: the first one
    // lies at t = 1/8, where v = 16 * 1/8 * 7/8 = 1.75 rounds to 2.
    ASSERT_TRUE(FlattenQuadraticCurve(arch, list.data(), 16, &counter, 3));
    ASSERT_EQ(8, counter);
    // On the curve h = 8t, v = 16t(1 - t), rounded half up.
    const LONG expectedV[] = {2, 3, 4, 4, 4, 3, 2, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(k + 1, list[k].x) << k;
        EXPECT_EQ(expectedV[k], list[k].y) << k;
    }

    ASSERT_TRUE(FlattenQuadraticCurve(arch, list.data(), 16, &counter, 0));
    EXPECT_EQ(9, counter) << "depth 0 appends the end point after what is there";
    EXPECT_EQ(8, list[8].x);
    EXPECT_TRUE(FlattenQuadraticCurve(arch, list.data(), 16, &counter, -4));
    EXPECT_EQ(10, counter) << "a negative depth counts as 0";

    // Ten points are present and 10 + 8 exceeds 16, so the call refuses and leaves the counter
    // alone.
    EXPECT_FALSE(FlattenQuadraticCurve(arch, list.data(), 16, &counter, 3)) << "8 more do not fit";
    EXPECT_EQ(10, counter);

    int32_t counted = 0;
    EXPECT_TRUE(FlattenQuadraticCurve(arch, nullptr, 0, &counted, 10));
    EXPECT_EQ(1024, counted) << "without a list only the counter grows";
    EXPECT_FALSE(FlattenQuadraticCurve(arch, nullptr, 0, &counted, 40));

    // Counting the points of a long curve never wraps the counter.
    struct Count {
        int32_t start;
        int depth;
        bool counted;
        int32_t after;
    } counts[] = {
        {INT32_MAX - 8, 3, true, INT32_MAX},
        {INT32_MAX - 7, 3, false, INT32_MAX - 7},
        {INT32_MAX - (1 << 24) + 1, 24, false, INT32_MAX - (1 << 24) + 1},
        {-1, 0, false, -1},
    };
    // Depth 3 adds 8: from INT32_MAX - 8 the sum is exactly INT32_MAX and is accepted, from
    // INT32_MAX - 7 it would be one too many. A refused call, also one with a negative counter,
    // leaves the value unchanged.
    for (const Count& c : counts) {
        int32_t value = c.start;
        EXPECT_EQ(c.counted, FlattenQuadraticCurve(arch, nullptr, 0, &value, c.depth)) << c.start;
        EXPECT_EQ(c.after, value) << c.start;
    }
}

TEST(Spline, FlatteningNegativeCoordinatesKeepsTheCurveInPlace)
{
    // The control point is the middle of a straight line, so four equal steps of 2 lead from -10
    // to -2.
    VQuadraticPiece line{Fixed(-10, -10), Fixed(-6, -6), Fixed(-2, -2)};
    std::vector<POINT> list(4);
    int32_t counter = 0;
    ASSERT_TRUE(FlattenQuadraticCurve(line, list.data(), 4, &counter, 2));
    const LONG expected[] = {-8, -6, -4, -2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(expected[k], list[k].x) << k;
        EXPECT_EQ(expected[k], list[k].y) << k;
    }
}
