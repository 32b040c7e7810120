// The right-angle router, from rectangles and points to points: side codes,
// mapping, each strategy on real symbols, and the search budgets on a
// manager whose outline is never met.
#include "symbols/OVLineRouter.h"

#include "SymbolTestSupport.h"
#include "symbols/OVObjectKind.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SideCodeCase {
    const char* name;
    VRect start;
    VRect end;
    uint8_t code;
};

TEST(LineRouterSideCode, NamesTheSidesALineLeavesAndEnters)
{
    // The high digit tells where the line leaves the start and the low one where it enters the
    // end. By the first four rows 1 is the bottom, 2 the right, 4 the left and 8 the top, so
    // swapping the two rectangles swaps the digits: 0x24 becomes 0x42. Where the ranges overlap a
    // digit holds two sides: in 0x5C the 5 is 1 + 4, bottom and left.
    const SideCodeCase cases[] = {
        {"end to the right", VRect(0, 0, 10, 10), VRect(0, 20, 10, 30), 0x24},
        {"end to the left", VRect(0, 20, 10, 30), VRect(0, 0, 10, 10), 0x42},
        {"end below", VRect(0, 0, 10, 10), VRect(20, 0, 30, 10), 0x18},
        {"end above", VRect(20, 0, 30, 10), VRect(0, 0, 10, 10), 0x81},
        {"overlapping, end left, start centre within it", VRect(0, 10, 10, 30), VRect(20, 0, 30, 25), 0x5C},
        {"overlapping, end right, its left within start", VRect(0, 0, 10, 20), VRect(20, 5, 30, 40), 0x3A},
        {"overlapping, end above, its bottom below start centre", VRect(20, 0, 40, 10), VRect(0, 20, 35, 30), 0xAC},
        {"same rectangle", VRect(0, 0, 10, 10), VRect(0, 0, 10, 10), 0x00},
    };
    // The casts make a failure print numbers; a uint8_t would be printed as a character.
    for (const SideCodeCase& c : cases)
        EXPECT_EQ(int(OVLineRouter::SideCode(c.start, c.end)), int(c.code)) << c.name;
}

TEST(LineRouterMapping, KeepsRelativePositionsAndSurvivesEmptyReferences)
{
    struct Case {
        const char* name;
        VPoint point;
        VRect from;
        VRect to;
        bool snap;
        VPoint expected;
    };
    // A point keeps its relative place: 1 of 3 becomes 5 / 3 of 5, cut to 1. Points outside the
    // reference are mapped by the same ratio: h 5 lies 5 left of a rectangle 40 wide, which
    // becomes 25 left of one 200 wide, so 100 - 25 = 75. A side of zero length has no ratio and
    // gives the centre of the target. With snapping on, 2 off the centre is pulled onto it and 3
    // off is not.
    const Case cases[] = {
        {"same size moves", VPoint(30, 40), VRect(0, 0, 100, 100), VRect(50, 60, 150, 160), false, VPoint(80, 100)},
        {"double size scales", VPoint(30, 40), VRect(0, 0, 100, 100), VRect(0, 0, 200, 200), false, VPoint(60, 80)},
        {"truncated", VPoint(1, 1), VRect(0, 0, 3, 3), VRect(0, 0, 5, 5), false, VPoint(1, 1)},
        {"near the centre snaps", VPoint(48, 52), VRect(0, 0, 100, 100), VRect(0, 0, 100, 100), true, VPoint(50, 50)},
        {"3 off does not snap", VPoint(47, 53), VRect(0, 0, 100, 100), VRect(0, 0, 100, 100), true, VPoint(47, 53)},
        {"zero height maps onto the centre line", VPoint(5, 5), VRect(10, 10, 10, 50), VRect(100, 100, 200, 300),
         false, VPoint(150, 75)},
        {"zero width maps onto the centre line", VPoint(5, 30), VRect(0, 10, 100, 10), VRect(0, 100, 100, 300),
         false, VPoint(5, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OVLineRouter::MapPoint(c.point, c.from, c.to, c.snap), c.expected) << c.name;

    // The part is taken as a share of the whole and applied to the length: 30 of 60 is 50 %, so
    // 200 gives 100. A part of 90 would be 150 % and is held at 100 %.
    EXPECT_EQ(OVLineRouter::PercentFit(200, 30, 60), 100);
    EXPECT_EQ(OVLineRouter::PercentFit(200, 90, 60), 200) << "clamped at 100 %";
    EXPECT_EQ(OVLineRouter::PercentFit(200, -5, 60), 0) << "clamped at 0 %";
    EXPECT_EQ(OVLineRouter::PercentFit(200, 30, 0), 100) << "a zero whole is taken as 50 %";
}

// Symbols on a real drawing; the router meets their outlines through their
// own managers.
class LineRouterTest : public ::testing::Test, public SymbolFixture {
protected:
    struct Route {
        std::vector<VPoint> points;
        bool routed;
    };

    // Places both symbols at their new rectangles, since the managers answer for the outlines as
    // they stand now; the old rectangles reach the router only through the context. The path is
    // taken by value because the router rewrites it in place.
    Route RouteBetween(int32_t startKind, VRect oldStart, VRect newStart, int32_t endKind, VRect oldEnd,
                       VRect newEnd, std::vector<OVLinePoint> path)
    {
        const OVObjectId start = Place(startKind, newStart);
        const OVObjectId end = Place(endKind, newEnd);
        OVRouteContext context;
        context.oldStart = oldStart;
        context.oldEnd = oldEnd;
        context.newStart = newStart;
        context.newEnd = newEnd;
        context.startManager = ManagerOf(start);
        context.endManager = ManagerOf(end);
        context.drawing = Top();
        context.startId = start;
        context.endId = end;
        // The count goes in as the length of the path and comes back as the length of the route,
        // which can be smaller. Only that many points are read afterwards; what follows them in
        // the vector is not part of the route.
        int32_t count = int32_t(path.size());
        Route route;
        route.routed = OVLineRouter::RouteLine(path.data(), &count, context);
        for (int32_t i = 0; i < count; ++i)
            route.points.push_back(path[size_t(i)].Point());
        return route;
    }
};

struct RouteCase {
    const char* name;
    VRect oldStart, newStart, oldEnd, newEnd;
    std::vector<OVLinePoint> path;
    std::vector<VPoint> expected;
};

TEST_F(LineRouterTest, EachStrategyGivesItsRoute)
{
    ASSERT_TRUE(prepared);
    // The start symbol spans v 100 to 160 and h 100 to 200, with its centre at (130, 150); the
    // numbers in the rows are easiest to follow from there.
    const VRect a(100, 100, 160, 200);
    // In the first row the common v range is 120 to 160, so the line runs at 140. In the short L
    // the common h range is 150 to 200, so it runs at 175 and three points become two. Both Z rows
    // put the bend halfway between the facing edges: 230 between 160 and 300, 80 between 60 and
    // 100. In the stretched detour the end moves 100 to the right, taking h 350 to 450, while v
    // 420 stays 60 below the end symbol and v 50 stays 50 above the start.
    const RouteCase cases[] = {
        {"straight: stays horizontal in the middle of the common range", a, a, VRect(100, 400, 160, 500),
         VRect(120, 400, 180, 500), {{130, 200}, {130, 400}}, {{140, 200}, {140, 400}}},
        {"straight near the far edge is met from the facing sides", VRect(100, 32100, 160, 32200),
         VRect(100, 32100, 160, 32200), VRect(100, 32400, 160, 32500), VRect(100, 32400, 160, 32500),
         {{130, 32200}, {130, 32400}}, {{130, 32200}, {130, 32400}}},
        {"no common range: outline to outline", a, a, VRect(100, 400, 160, 500), VRect(300, 400, 360, 500),
         {{130, 200}, {130, 400}}, {{130, 200}, {330, 400}}},
        {"end passes to the left: leaves the start on the opposite side", VRect(100, 500, 160, 600),
         VRect(100, 500, 160, 600), VRect(100, 800, 160, 900), VRect(300, 100, 360, 200),
         {{130, 600}, {130, 800}}, {{130, 500}, {330, 200}}},
        {"a short L between symbols sharing one range turns straight", a, a, VRect(300, 300, 360, 400),
         VRect(300, 150, 360, 250), {{130, 150}, {130, 350}, {330, 350}}, {{160, 175}, {300, 175}}},
        {"Z keeps its bend allowance", a, a, VRect(300, 300, 360, 400), VRect(300, 350, 360, 450),
         {{130, 150}, {230, 150}, {230, 350}, {330, 350}}, {{160, 150}, {230, 150}, {230, 400}, {300, 400}}},
        {"Z: the end above the start is reached in the second attempt", a, a, VRect(300, 300, 360, 400),
         VRect(0, 300, 60, 400), {{130, 150}, {230, 150}, {230, 350}, {330, 350}},
         {{100, 150}, {80, 150}, {80, 350}, {60, 350}}},
        {"a path through its end symbol ends where it meets it", a, a, VRect(300, 300, 360, 400),
         VRect(300, 300, 360, 400), {{130, 200}, {130, 350}, {450, 350}, {450, 380}, {360, 380}},
         {{130, 200}, {130, 350}, {300, 350}}},
        {"a detour in place comes back unchanged", a, a, VRect(300, 300, 360, 400), VRect(300, 300, 360, 400),
         {{130, 100}, {130, 50}, {420, 50}, {420, 350}, {360, 350}},
         {{130, 100}, {130, 50}, {420, 50}, {420, 350}, {360, 350}}},
        {"a detour stretches with its frame, outside points keep their distance", a, a,
         VRect(300, 300, 360, 400), VRect(300, 400, 360, 500),
         {{130, 100}, {130, 50}, {420, 50}, {420, 350}, {360, 350}},
         {{130, 100}, {130, 50}, {420, 50}, {420, 450}, {360, 450}}},
    };
    for (const RouteCase& c : cases) {
        const Route route =
            RouteBetween(kKindRectangle, c.oldStart, c.newStart, kKindRectangle, c.oldEnd, c.newEnd, c.path);
        EXPECT_TRUE(route.routed) << c.name;
        // Comparing whole lists also checks the number of points, so a corner left over from the
        // old path would show.
        EXPECT_EQ(route.points, c.expected) << c.name;
    }
}

TEST_F(LineRouterTest, AMirroredDetourStillEndsOnBothOutlines)
{
    ASSERT_TRUE(prepared);
    // The end symbol passes from the right of the start to its left: the
    // detour is mirrored and keeps its right angles, its points and its flags.
    const VRect start(100, 600, 160, 700), oldEnd(300, 800, 360, 900), newEnd(300, 300, 360, 400);
    const OVObjectId a = Place(kKindRectangle, start);
    const OVObjectId b = Place(kKindRectangle, newEnd);
    // Only the first and the last point carry a flag, so a mirroring that reversed the points or
    // dropped the flags of an end could be told from the values checked below.
    std::vector<OVLinePoint> path = {{130, 600, 1}, {130, 550}, {420, 550}, {420, 850}, {360, 850, 1}};
    OVRouteContext context;
    // The start symbol stays where it is. Only the end moves, from h 800 on the right of the start
    // to h 300 on its left.
    context.oldStart = context.newStart = start;
    context.oldEnd = oldEnd;
    context.newEnd = newEnd;
    context.startManager = ManagerOf(a);
    context.endManager = ManagerOf(b);
    context.drawing = Top();
    context.startId = a;
    context.endId = b;
    int32_t count = int32_t(path.size());
    ASSERT_TRUE(OVLineRouter::RouteLine(path.data(), &count, context));
    ASSERT_EQ(count, 5);
    EXPECT_EQ(path[0].flags, 1);
    EXPECT_EQ(path[4].flags, 1);
    // Two neighbouring points must share v or h; a segment where both differ would be slanted.
    for (int32_t i = 1; i < count; ++i)
        EXPECT_TRUE(path[i].v == path[i - 1].v || path[i].h == path[i - 1].h) << "segment " << i;
    // Being level with an edge is not enough, as a point far along the edge's extension would also
    // pass. The point has to lie within the rectangle, edges included, and on at least one edge.
    auto onOutline = [](VPoint p, const VRect& r) {
        const bool inside = p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
        return inside && (p.v == r.top || p.v == r.bottom || p.h == r.left || p.h == r.right);
    };
    EXPECT_TRUE(onOutline(path[0].Point(), start)) << path[0].v << "," << path[0].h;
    EXPECT_TRUE(onOutline(path[4].Point(), newEnd)) << path[4].v << "," << path[4].h;
}

TEST_F(LineRouterTest, RefusesOnlyUnusableInput)
{
    ASSERT_TRUE(prepared);
    OVLinePoint points[2] = {{1, 2}, {3, 4}};
    int32_t count = 1;
    OVRouteContext context;
    // Both managers are set first, so that the refusals for one point and for no points cannot
    // come from a missing manager.
    context.startManager = context.endManager = Base();
    EXPECT_FALSE(OVLineRouter::RouteLine(points, &count, context)) << "one point";
    count = 2;
    EXPECT_FALSE(OVLineRouter::RouteLine(nullptr, &count, context)) << "no points";
    // One missing manager is enough for a refusal, even with valid points and a valid count.
    context.endManager = nullptr;
    EXPECT_FALSE(OVLineRouter::RouteLine(points, &count, context)) << "no manager";
    // The path and the count are checked after all three refusals, so none of them may have
    // touched what the caller passed in.
    EXPECT_EQ(points[0], OVLinePoint(1, 2));
    EXPECT_EQ(count, 2);
}

// A manager whose outlines are never met, counting how often it is asked.
class MissingOutlineManager : public SymbolManager {
public:
    // Answers that the outline is not met and leaves the output point unset, so the router has to
    // fall back on points of its own.
    bool GetConnectionPoint(int32_t, OVObjectId, VPoint, VPoint, VPoint*) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(LineRouterBudgets, SearchesWithinTheirBudgetsThenFallBackToTheCentres)
{
    struct Case {
        const char* name;
        std::vector<OVLinePoint> path;
        int asked;
        std::vector<VPoint> expected;
    };
    // The end symbol moves by 20 both ways, so the centres to expect are (130, 150) for the start
    // and (350, 370) for the end.
    const VRect a(100, 100, 160, 200), b(300, 300, 360, 400), movedB(320, 320, 380, 420);
    const Case cases[] = {
        // Four tries for the start, then the fallback asks for both ends.
        {"outline path", {{110, 200}, {110, 300}}, 4 + 2, {{130, 150}, {350, 370}}},
        // The start reflected onto the centre's line ends the search at two tries.
        {"outline path on the centre line", {{130, 200}, {130, 300}}, 2 + 2, {{130, 150}, {350, 370}}},
        // A path from centre to centre: the start is its centre, one try,
        // and the fallback stays centre to centre without asking.
        {"centre-to-centre path", {{130, 150}, {330, 350}}, 1, {{130, 150}, {350, 370}}},
        // An L with both ends at their centres: one try with a budget of
        // one, no second attempt; a failed route is still a route with the
        // corner between the centres, and the finish asks each end once.
        {"L", {{130, 150}, {130, 350}, {330, 350}}, 1 + 2 + 2, {{130, 150}, {130, 370}, {350, 370}}},
        // Off-centre ends get all three attempts.
        {"L off centre", {{120, 150}, {120, 350}, {330, 350}}, 3 + 2 + 2, {{120, 133}, {140, 370}, {350, 370}}},
    };
    for (const Case& c : cases) {
        // A new manager for each row starts the tally at 0. It serves both ends, so the number is
        // the total of the questions for the start and for the end.
        MissingOutlineManager manager;
        OVRouteContext context;
        context.oldStart = a;
        context.newStart = a;
        context.oldEnd = b;
        context.newEnd = movedB;
        context.startManager = context.endManager = &manager;
        std::vector<OVLinePoint> path = c.path;
        int32_t count = int32_t(path.size());
        // A search that meets nothing is not a failure of the call: the router still returns true
        // and gives a path, which is why this can be asserted.
        ASSERT_TRUE(OVLineRouter::RouteLine(path.data(), &count, context)) << c.name;
        std::vector<VPoint> points;
        for (int32_t i = 0; i < count; ++i)
            points.push_back(path[size_t(i)].Point());
        EXPECT_EQ(points, c.expected) << c.name;
        EXPECT_EQ(manager.asked, c.asked) << c.name;
    }
}

} // namespace
