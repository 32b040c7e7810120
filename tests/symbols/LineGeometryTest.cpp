// The line manager's geometry: points placed into the rectangle, curves
// flattened, bounds, new rectangles, turning, handles, hits and connection
// points.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "foundation/PortScratchBuffer.h"
#include "foundation/imgPort.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <cmath>

namespace {

using Points = std::vector<OVLinePoint>;

// Exercises the line manager without a drawing surface: lines are stored in a document, and the
// computed points, bounds and hit codes are compared with values worked out by hand.
class LineGeometryTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        // Installed before the tests touch any line and taken away in TearDown, so the recording
        // queue does not carry over into the next test.
        RecordingRouteQueue::Install();
        lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindLine));
        ASSERT_TRUE(lines->IsKindOf(LineSymbolManager::ClassName()));
    }
    void TearDown() override { RecordingRouteQueue::Uninstall(); }

    // A line whose rectangle is the bounds of its path.
    OVObjectId PlaceLine(int32_t kind, const Points& path)
    {
        // The rectangle equals the path's bounds, so the path is placed without scaling. Pen width
        // 1 and no line ends give the tests a known start.
        const VRect bounds = GetLinePointsBounds(path.data(), int32_t(path.size()));
        const OVObjectId id = Place(kind, bounds);
        Record(id)->penWidth = 1;
        Record(id)->beginLineEnd = Record(id)->endLineEnd = 0;
        EXPECT_TRUE(lines->SetPathPoints(Record(id)->fieldsRecord, path.data(), int32_t(path.size())));
        return id;
    }
    // Returns the points as they would be drawn, with curves already flattened to the given depth;
    // an empty result stands for failure as well as for a line without points.
    std::vector<POINT> Drawn(OVObjectId id, const VRect& rect, int depth, bool* curves = nullptr)
    {
        // The buffer is shared by all callers, so the points are copied out while it is locked and
        // before another computation can overwrite them.
        PortScratchBuffer& buffer = LineSymbolManager::SharedPointBuffer();
        const int32_t count = lines->ComputeDrawPoints(Record(id)->kind, rect, Record(id)->fieldsRecord, buffer,
                                                       depth, curves);
        const POINT* points = count > 0 ? buffer.LockArray<POINT>(size_t(count)) : nullptr;
        // If there is nothing to lock the pointer is null and both ends of the range are equal,
        // which gives an empty vector. Unlock is called just when a lock was obtained.
        std::vector<POINT> copy(points, points + (points ? count : 0));
        if (points)
            buffer.Unlock();
        return copy;
    }
    Points Computed(OVObjectId id)
    {
        OVLinePointBlock block;
        // A null rectangle asks for the points as they are stored, without having them computed,
        // so an empty result shows that the cache has been emptied.
        return lines->GetLinePoints(Record(id)->fieldsRecord, nullptr, &block) ? block.points : Points();
    }

    LineSymbolManager* lines = nullptr;
};

// POINT is a plain Windows structure without a comparison operator.
bool Same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// ---- Points and curves ------------------------------------------------------------------

TEST_F(LineGeometryTest, ComputedPointsAreThePathPlacedIntoTheRectangleAndKept)
{
    const OVObjectId line = PlaceLine(kKindLine, {{0, 0}, {100, 50, 1}, {50, 200}});
    OVLinePointBlock block;
    // The path's bounds are 0, 0, 100, 200, so this rectangle doubles both directions and the last
    // point (50, 200) lands at (100, 400).
    const VRect doubled(0, 0, 200, 400);
    ASSERT_TRUE(lines->GetLinePoints(Record(line)->fieldsRecord, &doubled, &block));
    EXPECT_EQ(block.points, (Points{{0, 0}, {200, 100, 1}, {100, 400}})) << "flags travel unchanged";
    EXPECT_EQ(block.bounds, doubled);
    EXPECT_EQ(KeyField(line, kKeyLinePts), block.Bytes()) << "stored as the cache";
    // The cache now belongs to the doubled rectangle, so asking for a different one fails and does
    // not replace the stored points.
    const VRect other(0, 0, 10, 10);
    EXPECT_FALSE(lines->GetLinePoints(Record(line)->fieldsRecord, &other, &block))
        << "points of another rectangle are not answered";
    // Without a rectangle the call still answers the number of points in the path.
    EXPECT_EQ(lines->GetPathPointsInRect(Record(line)->fieldsRecord, nullptr), 3);

    // A new path empties the cache, which is rebuilt on demand.
    const OVLinePoint two[] = {{0, 0}, {10, 10}};
    ASSERT_TRUE(lines->SetPathPoints(Record(line)->fieldsRecord, two, 2));
    EXPECT_TRUE(Computed(line).empty());
    // The new path spans 10 by 10, so filling the doubled rectangle stretches v by 20 and h by 40,
    // and (10, 10) becomes (200, 400).
    ASSERT_TRUE(lines->GetLinePoints(Record(line)->fieldsRecord, &doubled, &block));
    EXPECT_EQ(block.points, (Points{{0, 0}, {200, 400}}));
}

TEST_F(LineGeometryTest, ACurvePointIsFlattenedIntoSixteenPiecesAtDepthFour)
{
    const OVObjectId line = PlaceLine(kKindConnectingLine, {{10, 10}, {10, 110, 1}, {110, 110}});
    bool curves = false;
    const std::vector<POINT> drawn = Drawn(line, Record(line)->bounds, 4, &curves);
    // Depth 4 gives 2 to the 4th, or 16, pieces for the one curve point, and the starting point
    // makes 17.
    ASSERT_EQ(drawn.size(), 17u);
    EXPECT_TRUE(curves);
    EXPECT_TRUE(Same(drawn.front(), POINT{10, 10}));
    EXPECT_TRUE(Same(drawn.back(), POINT{110, 110}));
    // Every piece end lies on the quadratic from the first point through the
    // second as control to the third.
    for (size_t i = 0; i < drawn.size(); ++i) {
        const double t = double(i) / 16;
        const double x = (1 - t) * (1 - t) * 10 + 2 * t * (1 - t) * 110 + t * t * 110;
        const double y = (1 - t) * (1 - t) * 10 + 2 * t * (1 - t) * 10 + t * t * 110;
        EXPECT_NEAR(drawn[i].x, x, 1.0) << i;
        EXPECT_NEAR(drawn[i].y, y, 1.0) << i;
    }
    // Depth 3 gives 8 pieces and 9 points. Depth 12 is cut down to 8, hence 256 pieces and 257
    // points.
    EXPECT_EQ(Drawn(line, Record(line)->bounds, 3).size(), 9u);
    EXPECT_EQ(Drawn(line, Record(line)->bounds, 12).size(), 257u) << "at most depth 8";
}

TEST_F(LineGeometryTest, RunsOfCurvePointsAndStraightPointsAroundThem)
{
    // A straight start, two curve points in a run, a straight corner, the end.
    const OVObjectId line = PlaceLine(kKindLine, {{0, 0}, {0, 40}, {40, 80, 1}, {0, 120, 1}, {40, 160}, {80, 160}});
    bool curves = false;
    const std::vector<POINT> drawn = Drawn(line, Record(line)->bounds, 2, &curves);
    // 0, 40, then 2 pieces of 4 points to (40, 160), then (80, 160).
    ASSERT_EQ(drawn.size(), 2u + 8u + 1u);
    // Index 1 is the straight point before the run. Indexes 2 to 5 are the first curve piece and 6
    // to 9 the second, so index 9 must be the corner where the run ends.
    EXPECT_TRUE(Same(drawn[1], POINT{40, 0}));
    EXPECT_TRUE(Same(drawn[9], POINT{160, 40}));
    EXPECT_TRUE(Same(drawn[10], POINT{160, 80}));
    // The curve flags of the end points mean nothing.
    const OVObjectId ends = PlaceLine(kKindLine, {{0, 0, 1}, {50, 50}, {0, 100, 1}});
    EXPECT_EQ(Drawn(ends, Record(ends)->bounds, 4, &curves).size(), 3u);
    // The same variable went through the drawing with curve points before, so the call has to
    // clear it and not just leave it alone.
    EXPECT_FALSE(curves);
}

TEST_F(LineGeometryTest, FewPointsAndNegativeRectanglesAreDrawnWithoutHarm)
{
    const OVObjectId one = PlaceLine(kKindLine, {{5, 5}});
    // A single point is still returned as a point here, though a line needs two before anything is
    // drawn.
    EXPECT_EQ(Drawn(one, Record(one)->bounds, 4).size(), 1u);
    const OVObjectId none = Place(kKindLine, VRect(0, 0, 10, 10));
    EXPECT_EQ(Drawn(none, Record(none)->bounds, 4).size(), 0u);
    // Left of and above the origin the points come out where they belong.
    const OVObjectId curve = PlaceLine(kKindLine, {{-100, -100}, {-100, 0, 1}, {0, 0}});
    // At depth 1 the curve has two pieces that meet at t = 0.5: v is a quarter of -100 plus half
    // of -100, or -75, and h is a quarter of -100, or -25. Negative values would show up a wrong
    // rounding or an unsigned step.
    const std::vector<POINT> drawn = Drawn(curve, Record(curve)->bounds, 1);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(Same(drawn[0], POINT{-100, -100}));
    EXPECT_TRUE(Same(drawn[1], POINT{-25, -75}));
    EXPECT_TRUE(Same(drawn[2], POINT{0, 0}));
}

TEST(LineCurves, SubdivisionAndCapacity)
{
    // The count is 2 to the power of the depth, with the depth held between 0 and 8, so -1 behaves
    // like 0 and 9 like 8.
    EXPECT_EQ(LineSymbolManager::SubdivisionCount(-1), 1);
    EXPECT_EQ(LineSymbolManager::SubdivisionCount(0), 1);
    EXPECT_EQ(LineSymbolManager::SubdivisionCount(3), 8);
    EXPECT_EQ(LineSymbolManager::SubdivisionCount(8), 256);
    EXPECT_EQ(LineSymbolManager::SubdivisionCount(9), 256);
    EXPECT_EQ(LineSymbolManager::FlattenedPointCapacity(5, 3), 45);
    // Four points with two inner control points make two curve pieces. At depth 3 each has 8
    // steps, and with the start that is 17 points.
    const POINT control[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    POINT out[20];
    EXPECT_EQ(LineSymbolManager::FlattenSpline(out, 20, control, 4, 3), 17);
    EXPECT_TRUE(Same(out[0], control[0]));
    EXPECT_TRUE(Same(out[8], POINT{100, 50})) << "pieces meet at the middle of the inner control points";
    EXPECT_TRUE(Same(out[16], control[3]));
    // Room for 10 takes the start and one whole piece of 8, which is 9 points. The second piece
    // would need 17, so it is left out and not cut in the middle.
    EXPECT_EQ(LineSymbolManager::FlattenSpline(out, 10, control, 4, 3), 9) << "never beyond the capacity";
}

// ---- Bounds, rectangles and turning ---------------------------------------------------

TEST_F(LineGeometryTest, BoundsMakeRoomForPenArrowheadsAndJumps)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t penWidth;
        int16_t endLineEnd;
        uint8_t nodeStyle;
        // How far each side must lie outside the bounds given by the base manager.
        int beyondBase;
    };
    // A bare line grows by its pen width. With an arrowhead it grows by three pen widths: 6 for a
    // pen of 2, 12 for a pen of 4. Jumps of size 8 add another 20, but just for the connecting
    // line; node style 3 leaves the plain line and the polygon unchanged.
    const Case cases[] = {
        {"a connecting line with an end arrow", kKindConnectingLine, 2, 3, 0, 6},
        {"and with jumps of size 8", kKindConnectingLine, 2, 3, 3, 26},
        {"gaps take no room", kKindConnectingLine, 2, 3, 2, 6},
        {"a plain line", kKindLine, 2, 0, 3, 2},
        {"a line with an arrow", kKindLine, 4, 2, 0, 12},
        {"a polygon never has arrowheads", kKindPolygon, 2, 3, 3, 2},
        {"the further open kind neither", kKindOpenLine, 2, 3, 0, 2},
    };
    for (const Case& c : cases) {
        document->GetDefaults()->lineCrossings = c.nodeStyle;
        document->GetDefaults()->crossingNodeSize = 8;
        const OVObjectId id = PlaceLine(c.kind, {{10, 20}, {60, 120}});
        Record(id)->penWidth = c.penWidth;
        Record(id)->endLineEnd = c.endLineEnd;
        VRect base, bounds;
        // The base manager's bounds are the reference, so the table holds the line manager's own
        // addition and nothing else.
        ASSERT_TRUE(Base()->GetBounds(Top(), id, &base));
        ASSERT_TRUE(lines->GetBounds(Top(), id, &bounds)) << c.name;
        EXPECT_EQ(bounds, VRect(base.top - c.beyondBase, base.left - c.beyondBase, base.bottom + c.beyondBase,
                                base.right + c.beyondBase))
            << c.name;
    }
    const OVObjectId flat = Place(kKindLine, VRect(10, 10, 10, 10));
    VRect bounds;
    EXPECT_FALSE(lines->GetBounds(Top(), flat, &bounds)) << "empty both ways";
    // Widening in one direction is enough: the rectangle is refused when both width and height are
    // zero, not when one of them is.
    Record(flat)->bounds = VRect(10, 10, 10, 50);
    EXPECT_TRUE(lines->GetBounds(Top(), flat, &bounds)) << "a horizontal line has no height";
}

TEST_F(LineGeometryTest, ANewRectangleIsNeverEmptyAndEmptiesTheComputedPoints)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool keepPoints;
        VRect rect;
        VRect stored;
        bool emptied;
    };
    // A right edge that is not beyond the left becomes left plus 1, so 20 and 20 are stored as 20
    // and 21. A bottom of 50 above a top of 60 becomes 61; the top and left edges stay where they
    // were asked for.
    const Case cases[] = {
        {"left equals right", kKindLine, false, VRect(10, 20, 50, 20), VRect(10, 20, 50, 21), true},
        {"top below bottom", kKindPolygon, false, VRect(60, 20, 50, 40), VRect(60, 20, 61, 40), true},
        {"a connecting line keeping its points", kKindConnectingLine, true, VRect(0, 0, 5, 5), VRect(0, 0, 5, 5),
         false},
        {"a connecting line re-pointed", kKindConnectingLine, false, VRect(0, 0, 5, 5), VRect(0, 0, 5, 5), true},
        {"keep-points means nothing to a free line", kKindLine, true, VRect(0, 0, 5, 5), VRect(0, 0, 5, 5), true},
    };
    for (const Case& c : cases) {
        const OVObjectId id = PlaceLine(c.kind, {{0, 0}, {30, 30}});
        OVLinePointBlock built;
        // Fills the cache first. Without this the points would be missing from the start, and the
        // check after SetRect would prove nothing.
        ASSERT_TRUE(lines->GetLinePoints(Record(id)->fieldsRecord, &Record(id)->bounds, &built));
        ASSERT_EQ(Computed(id).size(), 2u);
        EXPECT_TRUE(lines->SetRect(Top(), id, c.rect, c.keepPoints)) << c.name;
        EXPECT_EQ(Record(id)->bounds, c.stored) << c.name;
        EXPECT_EQ(Computed(id).empty(), c.emptied) << c.name;
    }
    EXPECT_FALSE(lines->SetRect(Top(), 999, VRect(0, 0, 5, 5), false));
}

TEST_F(LineGeometryTest, TurningMovesThePointsAndKeepsNoOrientation)
{
    const Points path = {{0, 0}, {40, 0}, {40, 100}};
    const OVObjectId polygon = PlaceLine(kKindPolygon, path);
    OVLinePointBlock computed;
    // The computed points must exist before the turn, as the test goes on to check that they were
    // turned along with the path.
    ASSERT_TRUE(lines->GetLinePoints(Record(polygon)->fieldsRecord, &Record(polygon)->bounds, &computed));
    const VPoint pivot(50, 50);
    ASSERT_TRUE(lines->Rotate(Top(), polygon, pivot, 1));
    // The low three flag bits stay zero because the turn is put into the points themselves. If it
    // were recorded there as well, it could be applied twice.
    EXPECT_EQ(Record(polygon)->flags & 7u, 0u);
    Points turned = path;
    // The expected points come from the same point rotation that imgPort offers, applied to the
    // untouched path, which equals the computed points since the line was placed at scale 1.
    for (OVLinePoint& point : turned) {
        VPoint p = point.Point();
        imgPort::RotateFlipPoint(p, 1, pivot);
        point.SetPoint(p);
    }
    EXPECT_EQ(Computed(polygon), turned) << "the computed points turned about the pivot";
    VRect turnedRect = VRect(0, 0, 40, 100);
    imgPort::RotateFlipRect(turnedRect, 1, pivot);
    EXPECT_EQ(Record(polygon)->bounds, turnedRect);
    OVLinePointBlock turnedPath;
    ASSERT_TRUE(lines->GetPathPoints(Record(polygon)->fieldsRecord, &turnedPath));
    EXPECT_EQ(turnedPath.bounds, GetLinePointsBounds(turnedPath.points.data(), turnedPath.Count()));
    // The path was 100 wide and 40 high, and a quarter turn exchanges the two.
    EXPECT_EQ(turnedPath.bounds.Width(), 40) << "the path turned about its own centre";
    EXPECT_EQ(turnedPath.bounds.Height(), 100);

    // A mirrored connecting line turns its reference rectangles with its path.
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 20, 20));
    const OVObjectId b = Place(kKindRectangle, VRect(80, 80, 100, 100));
    const OVObjectId line = PlaceLine(kKindConnectingLine, {{10, 10}, {90, 90}});
    ASSERT_TRUE(TopDrawing()->ConnectLine(line, a, VRect(0, 0, 20, 20), b, VRect(80, 80, 100, 100)));
    // The pivot is (0, 0), yet the reference rectangles are expected to turn about (50, 50), the
    // centre of a path from (10, 10) to (90, 90). They follow the path, not the pivot that moves
    // the object.
    ASSERT_TRUE(lines->Rotate(Top(), line, VPoint(0, 0), 4));
    OVLineConnection connection;
    ASSERT_TRUE(OVLineConnection::ReadField(*document, Record(line)->fieldsRecord, &connection));
    VRect start(0, 0, 20, 20), end(80, 80, 100, 100);
    imgPort::RotateFlipRect(start, 4, VPoint(50, 50));
    imgPort::RotateFlipRect(end, 4, VPoint(50, 50));
    EXPECT_EQ(connection.startRect, start);
    EXPECT_EQ(connection.endRect, end);
    EXPECT_EQ(Record(line)->flags & 7u, 0u);
}

// ---- Hits -------------------------------------------------------------------------------

TEST_F(LineGeometryTest, PointsAndSegmentsAreHitWithinThree)
{
    const OVObjectId line = PlaceLine(kKindLine, {{10, 10}, {10, 110}, {60, 110}});
    struct Case {
        VPoint click;
        int32_t vertex;
        int32_t segment;
        int32_t handle;
        int32_t object;
        bool end;
    };
    // Vertices and segments count from 1 and 0 means no hit. The click (7, 13) is 3 away in both
    // directions and still counts, while (14, 60) is 4 from the first segment and misses. Both
    // segments touch an end of this three-point line, so the end flag is set for either.
    const Case cases[] = {
        {{12, 112}, 2, 1, 144, 32, false}, // the second point
        {{7, 13}, 1, 1, 144, 32, true},    // the first
        {{11, 60}, 0, 1, 0, 16, true},     // the middle of the first segment
        {{35, 108}, 0, 2, 0, 16, true},    // the last segment
        {{14, 60}, 0, 0, 0, 0, false},     // 4 away
        {{40, 40}, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        bool end = false;
        EXPECT_EQ(lines->HitTestVertex(Top(), line, c.click, &end), c.vertex) << c.click.v << "," << c.click.h;
        // The flag has a meaning just when something was hit, so it is not compared for a miss.
        if (c.vertex) {
            EXPECT_EQ(end, c.end);
        }
        end = false;
        const int32_t segment = lines->HitTestSegment(Top(), line, c.click, &end);
        // Near a vertex the segment found is left unchecked, because a click there is close to two
        // segments at once.
        if (!c.vertex) {
            EXPECT_EQ(segment, c.segment) << c.click.v << "," << c.click.h;
            EXPECT_EQ(end, c.end) << c.click.v << "," << c.click.h;
        }
        EXPECT_EQ(lines->HitHandle(Top(), line, c.click), c.handle) << c.click.v << "," << c.click.h;
        EXPECT_EQ(lines->HitObject(Top(), line, c.click), c.object) << c.click.v << "," << c.click.h;
    }
    // Locking turns off the answer for the point handle: the same click gave 32 before and now
    // gives the 16 of a plain hit.
    Record(line)->flags |= OVObjectRecord::kLocked;
    EXPECT_EQ(lines->HitObject(Top(), line, VPoint(12, 112)), 16) << "a locked line is only hit";
}

TEST_F(LineGeometryTest, ACurvePointSharesItsPiecesBetweenItsTwoSegments)
{
    // Three points with a curve in the middle: the curve's first half belongs
    // to segment 1, its second half to segment 2.
    const OVObjectId line = PlaceLine(kKindLine, {{10, 10}, {10, 110, 1}, {110, 110}});
    bool end = false;
    // The curve follows v = 10 + 100t² and h = 10 + 200t - 100t². At t = 0.25 that is about (16,
    // 54), in the first half; the next click, (46, 94), is t = 0.6 and so belongs to segment 2.
    EXPECT_EQ(lines->HitTestSegment(Top(), line, VPoint(16, 54), &end), 1) << "a quarter along";
    EXPECT_EQ(lines->HitTestSegment(Top(), line, VPoint(46, 94), &end), 2) << "past the middle";
    EXPECT_EQ(lines->HitTestSegment(Top(), line, VPoint(85, 107), &end), 2);
    EXPECT_EQ(lines->HitTestSegment(Top(), line, VPoint(10, 108), &end), 0) << "the control point is off the curve";
}

TEST_F(LineGeometryTest, APolygonIsHitInsideUnlessLocked)
{
    const OVObjectId polygon = PlaceLine(kKindPolygon, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    struct Case {
        VPoint click;
        bool inside;
        int32_t object;
    };
    // Well inside gives 16, near an edge 32 and outside 0. The edge from the last point back to
    // the first counts as an edge although no segment is stored for it.
    const Case cases[] = {
        {{50, 50}, true, 16}, {{1, 50}, true, 32},   {{50, 1}, true, 32} /* the closing edge */,
        {{99, 99}, true, 32}, {{50, 150}, false, 0}, {{-20, 50}, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines->PointInLinePolygon(Top(), polygon, c.click), c.inside) << c.click.v << "," << c.click.h;
        EXPECT_EQ(lines->HitObject(Top(), polygon, c.click), c.object) << c.click.v << "," << c.click.h;
    }
    Record(polygon)->flags |= OVObjectRecord::kLocked;
    // Locked, the inside no longer answers, so clicks pass through the polygon, while its edge
    // drops from 32 to 16.
    EXPECT_EQ(lines->HitObject(Top(), polygon, VPoint(50, 50)), 0);
    EXPECT_EQ(lines->HitObject(Top(), polygon, VPoint(1, 50)), 16);

    const OVObjectId triangle = PlaceLine(kKindPolygon, {{0, 0}, {100, 100}, {100, 0}});
    // The triangle covers the half where v is greater than h. Both clicks lie within its bounding
    // rectangle, so telling them apart takes the real outline.
    EXPECT_TRUE(lines->PointInLinePolygon(Top(), triangle, VPoint(70, 30)));
    EXPECT_FALSE(lines->PointInLinePolygon(Top(), triangle, VPoint(30, 70)));
}

TEST_F(LineGeometryTest, ALineIsMetWhereTheRayFirstCrossesItsPieces)
{
    const OVObjectId polygon = PlaceLine(kKindPolygon, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    VPoint at;
    // The ray runs along v = 50 from h = 300 towards 50 and meets the edge at h = 100 first.
    ASSERT_TRUE(lines->GetConnectionPoint(Top(), polygon, VPoint(50, 300), VPoint(50, 50), &at));
    EXPECT_EQ(at, VPoint(50, 100)) << "the nearer edge";
    ASSERT_TRUE(lines->GetConnectionPoint(Top(), polygon, VPoint(50, -300), VPoint(50, 50), &at));
    EXPECT_EQ(at, VPoint(50, 0)) << "the closing edge of a polygon counts";
    const OVObjectId open = PlaceLine(kKindLine, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    ASSERT_TRUE(lines->GetConnectionPoint(Top(), open, VPoint(50, -300), VPoint(50, 50), &at));
    // The second point of the ray is at h = 50, short of the edge at 100, so the ray has to be
    // followed beyond that point to find it.
    EXPECT_EQ(at, VPoint(50, 100)) << "an open line has no closing edge";
    // The row v = 200 passes below the whole line, which ends at v = 100, so there is nothing to
    // meet. A null result pointer is refused in the same way.
    EXPECT_FALSE(lines->GetConnectionPoint(Top(), open, VPoint(200, -300), VPoint(200, 300), &at));
    EXPECT_FALSE(lines->GetConnectionPoint(Top(), open, VPoint(50, -300), VPoint(50, 50), nullptr));

    // A curve is met on its flattened pieces, not on its control polygon:
    // the column h = 85 crosses the quadratic at v = 35 (t = 0.5).
    const OVObjectId curve = PlaceLine(kKindLine, {{10, 10}, {10, 110, 1}, {110, 110}});
    ASSERT_TRUE(lines->GetConnectionPoint(Top(), curve, VPoint(-100, 85), VPoint(300, 85), &at));
    EXPECT_EQ(at.h, 85);
    EXPECT_NEAR(at.v, 35, 1);
}

TEST_F(LineGeometryTest, OnlyPolygonsCarryText)
{
    const int32_t text = document->GetDataKeyField(kKeySymbolText);
    const OVObjectId polygon = PlaceLine(kKindPolygon, {{0, 0}, {0, 100}, {100, 100}});
    const OVObjectId line = PlaceLine(kKindLine, {{0, 0}, {0, 100}, {100, 100}});
    VRect rect;
    EXPECT_TRUE(lines->IsTextField(Top(), polygon, text));
    ASSERT_TRUE(lines->GetTextRect(Top(), polygon, text, &rect));
    // The bounds of 0 to 100 are drawn in by 5 on all four sides.
    EXPECT_EQ(rect, VRect(5, 5, 95, 95));
    EXPECT_FALSE(lines->IsTextField(Top(), line, text));
    EXPECT_FALSE(lines->GetTextRect(Top(), line, text, &rect));
    // For a line without text the click is answered with 0, even at the middle of its rectangle,
    // and the null output pointer is accepted.
    EXPECT_EQ(lines->HitText(Top(), line, VPoint(50, 50), nullptr), 0);
    VPoint size;
    EXPECT_FALSE(lines->GetStandardSize(kKindLine, &size));
    VPoint minimum, maximum;
    ASSERT_TRUE(lines->GetSizeLimits(kKindLine, &minimum, &maximum));
    EXPECT_EQ(minimum, VPoint(1, 1));
    // The upper limit is the largest value of a signed 16-bit coordinate.
    EXPECT_EQ(maximum, VPoint(32767, 32767));
}

TEST_F(LineGeometryTest, ADamagedPathIsRefusedNotReadBeyond)
{
    const OVObjectId line = Place(kKindLine, VRect(0, 0, 50, 50));
    // Claims 100 points in the bytes of 1.
    SetKeyField(line, kKeyLinePathInfo, {100, 0, 0, 0, 0, 0, 0, 0, 50, 0, 50, 0, 5, 0, 5, 0, 0, 0});
    // The computed points are damaged as well, so the manager cannot fall back on a good copy in
    // either field.
    SetKeyField(line, kKeyLinePts, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 50, 0, 50, 0});
    OVLinePointBlock block;
    EXPECT_FALSE(lines->GetPathPoints(Record(line)->fieldsRecord, &block));
    // Neither reading the cache nor rebuilding it from the path may succeed, and so drawing gets
    // no points and the hit test finds nothing.
    EXPECT_FALSE(lines->GetLinePoints(Record(line)->fieldsRecord, &Record(line)->bounds, &block));
    EXPECT_EQ(Drawn(line, Record(line)->bounds, 4).size(), 0u);
    EXPECT_EQ(lines->HitObject(Top(), line, VPoint(5, 5)), 0);
}

} // namespace
