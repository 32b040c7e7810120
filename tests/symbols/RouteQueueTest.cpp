// The line-route queue: one entry per line, the run after a posted move
// (lines on lines, circular waits, loop lines, other drawings), a queue
// flushed before it ran; texts bound to lines and where they are placed;
// which lines travel with a selection.
#include "SymbolTestSupport.h"

#include "bench/RoutingChart.h"
#include "symbols/OVLineCrossing.h"

#include "commands/MoveSizeCmd.h"
#include "foundation/VCommandCenter.h"
#include "foundation/VList.h"
#include "model/OVDocDefaults.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVRouteLineCmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

class RouteQueueTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        GetCommandCenter().Init();
    }
    // The command center is reached through a free function and not held by the fixture, so
    // commands left on its lists would outlive this test's document.
    void TearDown() override { Flush(); }

    void Flush()
    {
        VCommandCenter& center = GetCommandCenter();
        center.FlushCommands(center.UndoList(), document.get());
        center.FlushCommands(center.RedoList(), document.get());
    }

    LineSymbolManager* Lines() const
    {
        // The cast relies on the manager registered for connecting lines being a
        // LineSymbolManager.
        return static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
    }

    // A connecting line with a straight path from centre to centre of its
    // ends as they are now, on drawing `drawing` (the top one for 0).
    OVObjectId Connect(OVObjectId start, OVObjectId end, int32_t drawingNumber = 0,
                       std::vector<OVLinePoint> points = {})
    {
        // A drawing number of 0 stands for the top drawing, here and in the helpers below.
        OVDrawing* drawing = document->GetDrawing(drawingNumber ? drawingNumber : Top());
        // Copies, so that no reference into the drawing is held while the calls below add and
        // connect an object.
        const VRect a = drawing->GetObject(start)->bounds, b = drawing->GetObject(end)->bounds;
        // Without given points the path runs from centre to centre: bounds of (100, 100, 140, 180)
        // give the point (120, 140).
        if (points.empty())
            points = {OVLinePoint(int16_t((a.top + a.bottom) / 2), int16_t((a.left + a.right) / 2)),
                      OVLinePoint(int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2))};
        const OVObjectId line = drawing->NewObject(kKindConnectingLine);
        OVObjectRecord* record = drawing->GetObject(line);
        EXPECT_TRUE(Lines()->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())));
        EXPECT_TRUE(drawing->ConnectLine(line, start, a, end, b));
        // Fetched again instead of keeping the earlier pointer across a call that changes the
        // drawing.
        record = drawing->GetObject(line);
        record->bounds = GetLinePointsBounds(points.data(), int32_t(points.size()));
        // A line has two sets of points: the path set above, and the drawn points in this field,
        // which PointsOf reads. They start out equal. The test of loops without bends checks that
        // routing replaces the drawn points and leaves the path as it was.
        OVLinePointBlock block;
        block.points = points;
        block.bounds = record->bounds;
        block.WriteField(*document, record->fieldsRecord, document->GetDataKeyField(kKeyLinePts));
        return line;
    }

    // Reads the drawn points from the field as they are now, so a test has to call it again after
    // each run.
    std::vector<OVLinePoint> PointsOf(OVObjectId line, int32_t drawingNumber = 0)
    {
        OVDrawing* drawing = document->GetDrawing(drawingNumber ? drawingNumber : Top());
        OVLinePointBlock block;
        OVLinePointBlock::ReadField(*document, drawing->GetObject(line)->fieldsRecord,
                                    document->GetDataKeyField(kKeyLinePts), &block);
        return block.points;
    }

    static VRect Shifted(VRect r, int dv, int dh)
    {
        // The sums are computed as int and narrowed again, because coordinates are 16 bits wide.
        // The vertical shift comes first, as in VRect.
        return VRect(int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh));
    }

    // Posts the move of `object` by (dv, dh) and runs the idle passes.
    void MoveAndRun(OVObjectId object, int dv, int dh, int32_t drawingNumber = 0)
    {
        const int32_t number = drawingNumber ? drawingNumber : Top();
        // Handed over to ExecuteCommand and not deleted here. A failed assertion leaves only this
        // helper, so the calling test goes on with the object unmoved.
        auto* move = new MoveSizeCmd;
        ASSERT_TRUE(move->Init(document.get()));
        ASSERT_TRUE(move->AddEntry(number, object,
                                   Shifted(document->GetDrawing(number)->GetObject(object)->bounds, dv, dh)));
        ASSERT_TRUE(document->ExecuteCommand(move));
        // Executing the move only queues the routes of the attached lines; their points change
        // when the pending commands run.
        GetCommandCenter().RunPendingCommands();
    }

    std::vector<int32_t> ReadSlotsOf(OVObjectId object, int32_t drawingNumber)
    {
        // The length is asked for first, and an object without the field gives an empty list.
        const uint32_t record = document->GetDrawing(drawingNumber)->GetObject(object)->fieldsRecord;
        const uint32_t field = uint32_t(document->GetDataKeyField(kKeyLineConnInfo));
        std::vector<uint8_t> bytes(Fields()->GetFieldLength(record, field));
        if (!bytes.empty())
            Fields()->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        // These are raw slots: a freed one reads as 0, so callers have to skip zeros.
        return OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size()));
    }

    static bool Inside(VPoint p, VRect r)
    {
        // All four edges count as inside, so a line end on the outline passes, and a bend that
        // must be outside may not even touch it.
        return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
    }
};

TEST_F(RouteQueueTest, QueueHoldsOneEntryPerLineInDrawingAndIdOrder)
{
    // The numbers are only stored. Nothing runs the queue in this test, and TearDown discards it.
    ASSERT_TRUE(document->QueueLineRoute(3, 9));
    OVRouteLineCmd* queue = document->GetPendingRouteQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->CommandId(), 1);
    EXPECT_FALSE(queue->CanUndo());
    // A line that is queued already is no failure: the call returns true and adds nothing.
    EXPECT_TRUE(document->QueueLineRoutePlain(3, 9));
    EXPECT_TRUE(document->QueueLineRoute(1, 40));
    EXPECT_TRUE(document->QueueLineRoute(3, 2));
    EXPECT_TRUE(document->QueueLineRoute(-1, 1)); // drawing numbers compare unsigned: last
    EXPECT_TRUE(document->QueueLineRoute(3, 2));  // queued already, not the last entry
    EXPECT_EQ(document->GetPendingRouteQueue(), queue);
    ASSERT_EQ(queue->EntryCount(), 4u);
    // Six requests leave four entries, sorted by drawing and then by line. The list grows from (3,
    // 9) to (1, 40), (3, 9), then (3, 2) goes between them, and (-1, 1) is put at the end.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 40}, {3, 2}, {3, 9}, {-1, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        // EntryAt counts from 1.
        EXPECT_EQ(queue->EntryAt(i + 1)->drawing, expected[i].first);
        EXPECT_EQ(queue->EntryAt(i + 1)->object, expected[i].second);
    }
    EXPECT_EQ(queue->EntryAt(3)->flag, 1); // the first queueing stands
}

TEST_F(RouteQueueTest, QueueFlushedUnperformedLeavesNothingDangling)
{
    ASSERT_TRUE(document->QueueLineRoute(Top(), 5));
    ASSERT_NE(document->GetPendingRouteQueue(), nullptr);
    Flush(); // what a closing document does with its commands
    // The flush destroys the queue, so the document has to forget its pointer, or the next request
    // would write to freed memory.
    EXPECT_EQ(document->GetPendingRouteQueue(), nullptr);
    ASSERT_TRUE(document->QueueLineRoute(Top(), 6));
    OVRouteLineCmd* fresh = document->GetPendingRouteQueue();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->EntryCount(), 1u);
}

TEST_F(RouteQueueTest, PostedMoveRoutesEveryAttachedLineOnce)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(300, 100, 340, 180));
    const OVObjectId c = Place(kKindRectangle, VRect(100, 400, 140, 480));
    const OVObjectId ab = Connect(a, b);
    const OVObjectId ac = Connect(a, c);
    const std::vector<OVLinePoint> bc = PointsOf(Connect(b, c));

    // The old start of both lines is a's centre, (120, 140). The moved symbol begins at 150, so a
    // line that was not routed would fail the inside check below.
    MoveAndRun(a, 0, 50);
    EXPECT_EQ(document->GetPendingRouteQueue(), nullptr);
    const VRect moved = Record(a)->bounds;
    for (OVObjectId line : {ab, ac}) {
        const std::vector<OVLinePoint> points = PointsOf(line);
        ASSERT_GE(points.size(), 2u);
        EXPECT_TRUE(Inside(points.front().Point(), moved)) << line;
        // The record's bounds have to be renewed together with the points.
        EXPECT_EQ(Record(line)->bounds, GetLinePointsBounds(points.data(), int32_t(points.size()))) << line;
    }
    EXPECT_EQ(PointsOf(Connect(b, c)).size(), bc.size()); // a line not attached is left alone
}

TEST_F(RouteQueueTest, LinesQueuedDuringTheRunGoIntoAFreshQueue)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(300, 100, 340, 180));
    const OVObjectId ab = Connect(a, b);
    ASSERT_TRUE(document->QueueLineRoute(Top(), ab));
    // Kept for comparing addresses, to tell this queue from the one made after it has run.
    OVRouteLineCmd* running = document->GetPendingRouteQueue();
    // Run by hand: once it runs, queueing makes a new queue.
    ASSERT_TRUE(running->Do(document.get()));
    // A running queue is no longer the pending one. Were it still, a line queued meanwhile would
    // be put into the very list being worked through.
    EXPECT_EQ(document->GetPendingRouteQueue(), nullptr);
    ASSERT_TRUE(document->QueueLineRoute(Top(), ab));
    EXPECT_NE(document->GetPendingRouteQueue(), nullptr);
    EXPECT_NE(document->GetPendingRouteQueue(), running);
    // Runs the fresh queue, after which nothing is pending.
    GetCommandCenter().RunPendingCommands();
    EXPECT_EQ(document->GetPendingRouteQueue(), nullptr);
}

TEST_F(RouteQueueTest, LineOnALineIsRoutedAfterTheLineItTouches)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(300, 100, 340, 180));
    const OVObjectId c = Place(kKindRectangle, VRect(200, 400, 240, 480));
    const OVObjectId ab = Connect(a, b);
    const OVObjectId onLine = Connect(c, ab); // ends on the line a-b
    // Queued before the line it ends on: it has to wait for it.
    ASSERT_TRUE(document->QueueLineRoute(Top(), onLine));
    ASSERT_TRUE(document->QueueLineRoute(Top(), ab));
    // The bounds are changed directly and not by a move command, so just the two lines queued
    // above are routed.
    Record(a)->bounds = Shifted(Record(a)->bounds, 0, -60);
    Record(b)->bounds = Shifted(Record(b)->bounds, 0, -60);
    GetCommandCenter().RunPendingCommands();
    const std::vector<OVLinePoint> touched = PointsOf(ab);
    const std::vector<OVLinePoint> points = PointsOf(onLine);
    // Both lists must hold points before their ends are looked at, since back on an empty vector
    // is undefined.
    ASSERT_FALSE(points.empty());
    ASSERT_FALSE(touched.empty());
    // Routed against the line's new place, not the old one.
    EXPECT_LE(points.back().h, Record(ab)->bounds.right + 1);
}

TEST_F(RouteQueueTest, MutuallyWaitingLinesAreRoutedAndOtherDrawingsToo)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(300, 100, 340, 180));
    const OVObjectId first = Connect(a, b);
    const OVObjectId second = Connect(a, first);
    // Tie the first line's end to the second line: each waits for the other.
    OVLineConnection connection;
    ASSERT_TRUE(OVLineConnection::ReadField(*document, Record(first)->fieldsRecord, &connection));
    // Written into the field by hand, because Connect can only tie a line to an object that exists
    // already, and the second line is made after the first.
    connection.endId = second;
    connection.endRect = Record(second)->bounds;
    ASSERT_TRUE(connection.WriteField(*document, Record(first)->fieldsRecord));

    // Another drawing, with a lower number, queued as well.
    const int32_t other = document->NewDrawing(Top(), b, false);
    ASSERT_NE(other, 0);
    OVDrawing* drawing = document->GetDrawing(other);
    const OVObjectId c = drawing->NewObject(kKindRectangle);
    drawing->GetObject(c)->bounds = VRect(100, 100, 140, 180);
    const OVObjectId d = drawing->NewObject(kKindRectangle);
    drawing->GetObject(d)->bounds = VRect(300, 100, 340, 180);
    const OVObjectId cd = Connect(c, d, other);
    // The shift of 200 exceeds the symbol's width of 80, so a start left at its old place cannot
    // lie inside the moved bounds. The same holds for a below.
    drawing->GetObject(c)->bounds = Shifted(drawing->GetObject(c)->bounds, 0, 200);

    Record(a)->bounds = Shifted(Record(a)->bounds, 0, 200);
    // Which drawing has the lower number is not assumed. The higher one is queued first, so the
    // queue has to put the two in order itself.
    const int32_t low = other < Top() ? other : Top(), high = other < Top() ? Top() : other;
    // On the top drawing this queues the two lines that wait for each other; on the other one the
    // line c-d is asked for twice and is held once.
    ASSERT_TRUE(document->QueueLineRoute(high, high == Top() ? second : cd));
    ASSERT_TRUE(document->QueueLineRoute(high, high == Top() ? first : cd));
    ASSERT_TRUE(document->QueueLineRoute(low, low == Top() ? second : cd));
    ASSERT_TRUE(document->QueueLineRoute(low, low == Top() ? first : cd));
    OVRouteLineCmd* queue = document->GetPendingRouteQueue();
    // Run by hand so that the queue can still be looked at afterwards.
    ASSERT_TRUE(queue->Do(document.get()));
    // If each line went on waiting for the other, their entries would remain here.
    EXPECT_EQ(queue->EntryCount(), 0u);

    EXPECT_TRUE(Inside(PointsOf(first).front().Point(), Record(a)->bounds));
    EXPECT_TRUE(Inside(PointsOf(second).front().Point(), Record(a)->bounds));
    EXPECT_TRUE(Inside(PointsOf(cd, other).front().Point(), drawing->GetObject(c)->bounds));
}

TEST_F(RouteQueueTest, LoopLineKeepsItsBendsAtTheirOffsetsFromTheCentre)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180)); // centre (120, 140)
    // Both ends are tied to the same symbol. The first and last points lie on its outline, and the
    // three between are bends outside it.
    const OVObjectId loop = Connect(a, a, 0,
                                    {OVLinePoint(100, 130), OVLinePoint(80, 130), OVLinePoint(80, 200),
                                     OVLinePoint(120, 200), OVLinePoint(120, 180)});
    MoveAndRun(a, 30, 40);
    const std::vector<OVLinePoint> points = PointsOf(loop);
    ASSERT_EQ(points.size(), 5u);
    // The first bend lies 40 above and 10 left of the centre (120, 140). The centre moves to (150,
    // 180), so the bend comes to (110, 170).
    EXPECT_EQ(points[1], OVLinePoint(110, 170));
    EXPECT_EQ(points[2], OVLinePoint(110, 240));
    EXPECT_EQ(points[3], OVLinePoint(150, 240));
    // The ends map onto the moved outline.
    EXPECT_EQ(points.front().Point(), VPoint(130, 170));
    EXPECT_EQ(points.back().Point(), VPoint(150, 220));
}

// A loop line without bends: routed, it leaves its symbol and comes back
// in, its ends on the outline, instead of both ends meeting in one point.
TEST_F(RouteQueueTest, LoopLineWithoutBendsBecomesALoopOutOfItsSymbol)
{
    struct Case {
        const char* name;
        int32_t kind;
        VRect bounds;
        OVLinePoint start, end;
    };
    // The given end points of the two rectangles and the oval lie inside their symbols, so routing
    // has to bring them out to the outline. The symbol at the corner has no room above it or to
    // its left, which tests that the loop stays at coordinates of 0 or more.
    const Case cases[] = {
        {"a rectangle", kKindRectangle, VRect(100, 100, 160, 200), OVLinePoint(130, 200), OVLinePoint(150, 150)},
        {"one at the page's corner, start on top", kKindRectangle, VRect(0, 0, 40, 80), OVLinePoint(0, 40),
         OVLinePoint(10, 10)},
        {"an oval", kKindOval, VRect(100, 300, 160, 400), OVLinePoint(100, 350), OVLinePoint(150, 320)},
    };
    for (const Case& c : cases) {
        const OVObjectId symbol = Place(c.kind, c.bounds);
        const OVObjectId loop = Connect(symbol, symbol, 0, {c.start, c.end});
        ASSERT_TRUE(document->QueueLineRoute(Top(), loop));
        GetCommandCenter().RunPendingCommands();
        const std::vector<OVLinePoint> points = PointsOf(loop);
        // Two ends and at least one bend; with two points the line would still run straight
        // through the symbol.
        ASSERT_GE(points.size(), 3u) << c.name;
        const VRect& r = Record(symbol)->bounds;
        // The first and last points are left out, as they belong on the outline.
        for (size_t i = 1; i + 1 < points.size(); ++i)
            EXPECT_FALSE(Inside(points[i].Point(), r)) << c.name << ": bend " << i << " outside";
        // Centre and half extents, for the ellipse equation: a point on the oval gives squares
        // that add up to 1. For the oval here, with centre (130, 350) and half extents 30 and 50,
        // its start (100, 350) gives 1 + 0, while its given end (150, 320) gives about 0.44 + 0.36
        // and so lies inside. The tolerance of 0.1 allows for whole-number coordinates.
        const double cv = (r.top + r.bottom) / 2.0, ch = (r.left + r.right) / 2.0;
        const double rv = (r.bottom - r.top) / 2.0, rh = (r.right - r.left) / 2.0;
        for (const OVLinePoint& end : {points.front(), points.back()}) {
            const double dv = (end.v - cv) / rv, dh = (end.h - ch) / rh;
            if (c.kind == kKindOval)
                EXPECT_NEAR(1.0, dv * dv + dh * dh, 0.1) << c.name << ": end on the ellipse";
            else
                EXPECT_TRUE(Inside(end.Point(), r) && (end.v == r.top || end.v == r.bottom || end.h == r.left ||
                                                       end.h == r.right))
                    << c.name << ": end on the outline";
        }
        // Ends that meet in one point would pass the outline check above but make no loop.
        EXPECT_NE(points.front().Point(), points.back().Point()) << c.name;
        for (const OVLinePoint& p : points)
            EXPECT_TRUE(p.v >= 0 && p.h >= 0) << c.name << ": on the page";
        OVLinePointBlock path;
        // Reads the path, not the drawn points: routing must not write its result back into it.
        ASSERT_TRUE(Lines()->GetPathPoints(Record(loop)->fieldsRecord, &path));
        EXPECT_EQ((std::vector<OVLinePoint>{c.start, c.end}), path.points) << c.name << ": the path stays as it was";
    }
}

// Every connecting line's crossing list, by id.
std::map<OVObjectId, std::vector<int32_t>> CrossedLines(OVDocument& document, const routing_chart::Chart& chart)
{
    // An entry comes into being with its first crossing, so a line with an empty list and one
    // without the field both stay out of the map and compare equal.
    std::map<OVObjectId, std::vector<int32_t>> lists;
    OVDrawing* drawing = document.GetDrawing(chart.drawing);
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyNodeConectors));
    for (OVObjectId line : chart.lines) {
        const uint32_t record = drawing->GetObject(line)->fieldsRecord;
        std::vector<uint8_t> bytes(document.GetFieldsDatabase()->GetFieldLength(record, field));
        if (!bytes.empty())
            document.GetFieldsDatabase()->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        std::vector<OVLineCrossing> list;
        OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &list);
        // The stored order is kept, so two maps are equal only if the lists agree in order as
        // well.
        for (const OVLineCrossing& crossing : list)
            lists[line].push_back(crossing.crossedLine);
    }
    return lists;
}

// Every connecting line's whole crossing list: crossed line, segment and point.
using Crossing = std::tuple<int32_t, int32_t, int16_t, int16_t>;
// Walks the lines as CrossedLines does but keeps segment and point too, so a jump that moved along
// the same crossed line counts as a difference.
std::map<OVObjectId, std::vector<Crossing>> CrossingLists(OVDocument& document, const routing_chart::Chart& chart)
{
    std::map<OVObjectId, std::vector<Crossing>> lists;
    OVDrawing* drawing = document.GetDrawing(chart.drawing);
    const uint32_t field = uint32_t(document.GetDataKeyField(kKeyNodeConectors));
    for (OVObjectId line : chart.lines) {
        const uint32_t record = drawing->GetObject(line)->fieldsRecord;
        std::vector<uint8_t> bytes(document.GetFieldsDatabase()->GetFieldLength(record, field));
        if (!bytes.empty())
            document.GetFieldsDatabase()->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        std::vector<OVLineCrossing> list;
        OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &list);
        for (const OVLineCrossing& c : list)
            lists[line].emplace_back(c.crossedLine, c.segment, c.point.v, c.point.h);
    }
    return lists;
}

TEST_F(RouteQueueTest, AfterABatchRouteEveryCrossingListEqualsAFreshRenewalPointsIncluded)
{
    // Jumps are switched on before the chart is built, so the crossing lists are kept for its
    // lines.
    document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
    routing_chart::Chart chart;
    ASSERT_TRUE(routing_chart::Build(*document, 300, 5, &chart));
    // A full computation gives a known starting point to compare the batch with.
    document->RecomputeAllCrossings();
    const auto before = CrossingLists(*document, chart);

    // Symbols in the middle move in one command; their lines are routed in
    // one batch.
    auto* move = new MoveSizeCmd;
    ASSERT_TRUE(move->Init(document.get()));
    OVDrawing* drawing = document->GetDrawing(chart.drawing);
    std::set<OVObjectId> routed;
    for (size_t i = 120; i < 126; ++i) {
        const OVObjectId symbol = chart.symbols[i];
        // The six moves share one command, so their lines go into the same queue and are routed in
        // one run.
        ASSERT_TRUE(move->AddEntry(chart.drawing, symbol, Shifted(drawing->GetObject(symbol)->bounds, 25, 35)));
        for (int32_t line : ReadSlotsOf(symbol, chart.drawing))
            if (line)
                routed.insert(line);
    }
    ASSERT_TRUE(document->ExecuteCommand(move));
    GetCommandCenter().RunPendingCommands();
    const auto batch = CrossingLists(*document, chart);
    // Without this check the test would also pass if the move had changed no crossing.
    EXPECT_NE(before, batch);
    // The full computation serves as the measure: renewing only what the batch touched has to give
    // the same lists, down to the points.
    document->RecomputeAllCrossings();
    EXPECT_EQ(batch, CrossingLists(*document, chart));
}

TEST_F(RouteQueueTest, TheLowestRoutedLineOfABatchGetsItsJumpsWhereTheLineNowCrosses)
{
    document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
    OVDrawing* drawing = TopDrawing();
    auto symbol = [&](VRect r) {
        const OVObjectId id = drawing->NewObject(kKindRectangle);
        drawing->GetObject(id)->bounds = r;
        return id;
    };
    // Bottom to top: a fixed horizontal line, then two lines of S, the
    // lower of them vertical across the fixed one.
    const OVObjectId p = symbol(VRect(100, 100, 130, 160)), q = symbol(VRect(100, 400, 130, 460));
    const OVObjectId r = symbol(VRect(20, 250, 50, 310)), s = symbol(VRect(200, 250, 230, 310));
    const OVObjectId t = symbol(VRect(20, 500, 50, 560));
    // The fixed line runs at height 115 from 130 to 430, and the lower one falls from 35 to 215 at
    // 280, so they cross at (115, 280).
    const OVObjectId fixed = Connect(p, q);
    const OVObjectId lower = Connect(r, s);
    const OVObjectId upper = Connect(s, t);
    routing_chart::Chart chart;
    // CrossingLists needs just the drawing and the lines, so the chart is filled in by hand.
    chart.drawing = Top();
    chart.lines = {fixed, lower, upper};
    document->RecomputeAllCrossings();
    const auto before = CrossingLists(*document, chart);
    // Checked first, because at would throw for a line without crossings.
    ASSERT_EQ(1u, before.count(lower));
    ASSERT_EQ(fixed, std::get<0>(before.at(lower)[0]));

    // The centre of s goes from 280 to 315 while r stays, so the lower line no longer meets the
    // fixed one where it did.
    MoveAndRun(s, 0, 35); // both of S's lines are routed in one batch
    const auto batch = CrossingLists(*document, chart);
    ASSERT_EQ(1u, batch.count(lower));
    EXPECT_NE(before.at(lower), batch.at(lower)) << "the jump moved with the line";
    // Compares the batch with a full computation, as in the test before.
    document->RecomputeAllCrossings();
    EXPECT_EQ(batch, CrossingLists(*document, chart));
}

TEST_F(RouteQueueTest, CrossingsOfTheRoutedLinesAreRenewed)
{
    // The second round, with style 0, switches jumps off after the lists have been filled.
    for (int32_t style : {int32_t(OVDocument::kNodeJump), 0}) {
        SCOPED_TRACE(style);
        // Commands of the last round belong to the document about to be replaced, so they are
        // flushed while it still exists.
        Flush();
        document = std::make_unique<OVDocument>(false);
        ASSERT_TRUE(document->PrepareDocument(true) && document->CreateFieldsDatabase());
        document->GetDefaults()->askDrawingTitle = 0;
        // Jumps are on for building in both rounds, whatever the style; otherwise the second round
        // would have no lists to clear.
        document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
        routing_chart::Chart chart;
        ASSERT_TRUE(routing_chart::Build(*document, 300, 5, &chart));
        document->RecomputeAllCrossings();
        // From here on the tested style holds, so the move is routed under it while the lists
        // still come from the full computation.
        document->GetDefaults()->lineCrossings = uint8_t(style);
        const auto before = CrossedLines(*document, chart);

        // A few symbols in the middle move in one command.
        auto* move = new MoveSizeCmd;
        ASSERT_TRUE(move->Init(document.get()));
        OVDrawing* drawing = document->GetDrawing(chart.drawing);
        std::set<OVObjectId> moved;
        for (size_t i = 120; i < 126; ++i) {
            const OVObjectId symbol = chart.symbols[i];
            ASSERT_TRUE(move->AddEntry(chart.drawing, symbol, Shifted(drawing->GetObject(symbol)->bounds, 25, 35)));
            // A line attached to two moved symbols turns up twice, and the set keeps it once.
            // Zeros are freed slots.
            for (int32_t line : ReadSlotsOf(symbol, chart.drawing))
                if (line)
                    moved.insert(line);
        }
        ASSERT_TRUE(document->ExecuteCommand(move));
        GetCommandCenter().RunPendingCommands();
        const auto renewed = CrossedLines(*document, chart);
        if (style != 0) {
            // With jumps shown, the lists after the move have to match a full computation.
            document->RecomputeAllCrossings();
            EXPECT_EQ(renewed, CrossedLines(*document, chart));
            EXPECT_FALSE(renewed.empty());
        } else {
            // Not shown: the routed lines leave every list, their own emptied;
            // every other entry stays, in its order.
            std::map<OVObjectId, std::vector<int32_t>> expected;
            // Worked out from the lists before the move. Given 10 crossing 11 and 12, and 11
            // crossing 10, with 11 routed, what remains is 10 crossing 12. As in CrossedLines, a
            // line gets an entry only with its first crossing.
            for (const auto& entry : before) {
                if (moved.count(entry.first))
                    continue;
                for (int32_t crossed : entry.second)
                    if (!moved.count(crossed))
                        expected[entry.first].push_back(crossed);
            }
            EXPECT_EQ(renewed, expected);
            // Two empty maps would be equal as well, so something has to have remained.
            EXPECT_FALSE(expected.empty());
        }
    }
}

// ---- Bound text ---------------------------------------------------------------

struct PlacementCase {
    const char* name;
    OVBoundTextInfo info;
    VPoint size; // height, width
    // The top left corner the text should get, vertical first.
    VPoint expected;
};

OVBoundTextInfo ByPercent(int32_t percent)
{
    OVBoundTextInfo info;
    // With neither end chosen and no pin, the distance is read as a percentage of the line's
    // length.
    info.distance = percent;
    return info;
}

TEST(BoundTextPosition, AnchorAndOffsetFollowTheRecord)
{
    // An L of two legs of 100: (0,0) -> (0,100) -> (100,100).
    const OVLinePoint points[] = {OVLinePoint(0, 0), OVLinePoint(0, 100), OVLinePoint(100, 100)};
    OVBoundTextInfo fromStart;
    fromStart.fromStart = 1;
    // Counted in units along the line here, not in percent: 30 from the start is (0, 30), and 20
    // back from the end is (80, 100).
    fromStart.distance = 30;
    OVBoundTextInfo fromEnd;
    fromEnd.fromEnd = 1;
    fromEnd.distance = 20;
    OVBoundTextInfo pinned;
    pinned.pinned = 1;
    // Points are counted from 0 here, so 1 is the bend at (0, 100).
    pinned.pointIndex = 1;
    // The pin holds only while the line has as many points as when it was made, since an index
    // could otherwise mean another point.
    pinned.pinnedCount = 3;
    OVBoundTextInfo stalePin = pinned;
    stalePin.pinnedCount = 4; // the line had more points then
    stalePin.distance = 0;
    OVBoundTextInfo noPoint = pinned;
    // A pin without a point is ignored, so the percentage set next decides: 100 is the end of the
    // line.
    noPoint.pointIndex = -1;
    noPoint.distance = 100;
    OVBoundTextInfo belowRight = ByPercent(0);
    // Both directions are set on purpose, to fix which of them wins.
    belowRight.below = belowRight.above = 1;
    belowRight.right = belowRight.left = 1;
    OVBoundTextInfo aboveLeft = ByPercent(0);
    aboveLeft.above = aboveLeft.left = 1;

    // A centred text of height 20 on a point at 0 has its top at 0 - 10 - 1 = -11. Below starts
    // one past the point, at 1, and above ends one before it, at 0 - 20 - 1 = -21. At 80 percent
    // of a length of 200 the point is 160 along, 60 down the second leg.
    const PlacementCase cases[] = {
        {"percent 0 on the first point", ByPercent(0), VPoint(20, 40), VPoint(-11, -21)},
        {"percent 100 on the last point", ByPercent(100), VPoint(20, 40), VPoint(89, 79)},
        {"percent ending exactly at the bend", ByPercent(50), VPoint(20, 40), VPoint(-11, 79)},
        {"percent 80 on the second leg", ByPercent(80), VPoint(0, 0), VPoint(59, 99)},
        {"percent above 100 held at 100", ByPercent(250), VPoint(20, 40), VPoint(89, 79)},
        {"percent below 0 held at 0", ByPercent(-7), VPoint(20, 40), VPoint(-11, -21)},
        {"distance from the start", fromStart, VPoint(0, 0), VPoint(-1, 29)},
        {"distance from the end", fromEnd, VPoint(0, 0), VPoint(79, 99)},
        {"pinned to a point", pinned, VPoint(0, 0), VPoint(-1, 99)},
        {"pin of another count falls back", stalePin, VPoint(0, 0), VPoint(-1, -1)},
        {"pin to no point falls back", noPoint, VPoint(0, 0), VPoint(99, 99)},
        {"below and right win", belowRight, VPoint(20, 40), VPoint(1, 1)},
        {"above and left", aboveLeft, VPoint(20, 40), VPoint(-21, -41)},
    };
    for (const PlacementCase& c : cases) {
        VPoint topLeft;
        ASSERT_TRUE(ComputeBoundTextPosition(points, 3, c.info, c.size, &topLeft)) << c.name;
        EXPECT_EQ(topLeft, c.expected) << c.name;
    }
    VPoint unused;
    // One point makes no line, so there is no position to give.
    EXPECT_FALSE(ComputeBoundTextPosition(points, 1, ByPercent(0), VPoint(1, 1), &unused));
}

TEST(BoundTextPosition, TextOfHeight20CentredAt100HasItsTopAt89)
{
    const OVLinePoint points[] = {OVLinePoint(100, 0), OVLinePoint(100, 200)};
    VPoint topLeft;
    // Half the length of 200 is the point (100, 100). The left side follows the same rule as the
    // top: 100 - 30 - 1 = 69.
    ASSERT_TRUE(ComputeBoundTextPosition(points, 2, ByPercent(50), VPoint(20, 60), &topLeft));
    EXPECT_EQ(topLeft, VPoint(89, 69));
}

TEST(BoundTextRecord, FieldsSitAtTheirOffsets)
{
    OVBoundTextInfo info;
    // Four different bytes, so the order shows: the lowest comes first in the record.
    info.line = 0x01020304;
    info.distance = 55;
    info.fromEnd = 1;
    info.pinned = 1;
    info.pointIndex = 2;
    info.pinnedCount = 6;
    info.left = 1;
    // The record goes into the document in this form, so an offset that changed would make stored
    // texts unreadable.
    const std::vector<uint8_t> bytes = info.Bytes();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 55);
    EXPECT_EQ(bytes[9], 1);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[16], 6);
    EXPECT_EQ(bytes[23], 1);
    OVBoundTextInfo back;
    ASSERT_TRUE(OVBoundTextInfo::Read(bytes.data(), 28, &back));
    // Comparing the whole record also covers the bytes not checked one by one above.
    EXPECT_EQ(back.Bytes(), bytes);
    // One byte short is refused outright instead of being read in part.
    EXPECT_FALSE(OVBoundTextInfo::Read(bytes.data(), 27, &back));
}

TEST_F(RouteQueueTest, BoundTextsFollowTheirLineAfterAMove)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 400, 140, 480));
    const OVObjectId line = Connect(a, b);
    const OVObjectId text = Place(kKindText, VRect(0, 0, 20, 60));
    const OVObjectId shortRecord = Place(kKindText, VRect(0, 0, 20, 60));
    const OVObjectId toNothing = Place(kKindText, VRect(0, 0, 20, 60));
    OVBoundTextInfo info = ByPercent(0);
    // The tie has two halves: the text's record names the line, and the line's own list names the
    // text. The cases below break the first half only.
    info.line = line;
    SetKeyField(text, kKeyBoundTxtInfo, info.Bytes());
    std::vector<uint8_t> cut = info.Bytes();
    // One byte less than a whole record, so this text must not be moved.
    cut.resize(27);
    SetKeyField(shortRecord, kKeyBoundTxtInfo, cut);
    info.line = a; // a symbol, not a line
    SetKeyField(toNothing, kKeyBoundTxtInfo, info.Bytes());
    // The line lists its texts after a freed slot.
    SetKeyField(line, kKeyBoundTxtInfo, IdListBytes(4, {0, text, shortRecord, toNothing}));

    MoveAndRun(a, 0, -50);
    const VPoint start = PointsOf(line).front().Point();
    // At 0 percent the text is centred on the line's start. Height 20 gives a top of 10 + 1 above
    // it, width 60 a left side of 30 + 1 before it, and adding the size leads to 9 and 29.
    EXPECT_EQ(Record(text)->bounds, VRect(int16_t(start.v - 11), int16_t(start.h - 31), int16_t(start.v + 9),
                                          int16_t(start.h + 29)));
    EXPECT_EQ(Record(shortRecord)->bounds, VRect(0, 0, 20, 60));
    EXPECT_EQ(Record(toNothing)->bounds, VRect(0, 0, 20, 60));
}

TEST_F(RouteQueueTest, LoopLineTextsFollowTheSymbol)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId loop = Connect(a, a, 0,
                                    {OVLinePoint(100, 130), OVLinePoint(80, 130), OVLinePoint(80, 200),
                                     OVLinePoint(120, 200), OVLinePoint(120, 180)});
    const OVObjectId text = Place(kKindText, VRect(0, 0, 20, 60));
    OVBoundTextInfo info;
    info.line = loop;
    info.pinned = 1;
    info.pointIndex = 2;
    // Matches the loop's five points, so the pin holds after routing only if the bends are kept.
    info.pinnedCount = 5;
    SetKeyField(text, kKeyBoundTxtInfo, info.Bytes());
    SetKeyField(loop, kKeyBoundTxtInfo, IdListBytes(2, {text, 0}));
    MoveAndRun(a, 30, 40);
    // Pinned to the corner (110, 240), centred on it.
    EXPECT_EQ(Record(text)->bounds, VRect(99, 209, 119, 269));
}

// ---- Lines that travel with a selection -----------------------------------------

class AttachedLinesTest : public RouteQueueTest {
protected:
    // Copies the ids out, so they can be compared in order. List positions start at 1, and an
    // element is untyped memory, hence the memcpy.
    static std::vector<OVObjectId> Ids(VList& list)
    {
        std::vector<OVObjectId> ids;
        for (uint32_t i = 1; i <= list.GetCount(); ++i) {
            OVObjectId id;
            std::memcpy(&id, list.ElementAt(i), sizeof(id));
            ids.push_back(id);
        }
        return ids;
    }
    void Select(OVObjectId id) { Record(id)->selected = 1; }
};

TEST_F(AttachedLinesTest, SortsTravellingAndReroutedLines)
{
    const OVObjectId a = Place(kKindRectangle, VRect(100, 100, 140, 180));
    const OVObjectId b = Place(kKindRectangle, VRect(300, 100, 340, 180));
    const OVObjectId c = Place(kKindRectangle, VRect(100, 400, 140, 480));
    const OVObjectId locked = Place(kKindRectangle, VRect(300, 400, 340, 480));
    // With the locked symbol not counted, a and b are the ends that move. The line between them
    // travels whole, while the lines to c and to the locked symbol have one end that stays and
    // must be routed anew.
    const OVObjectId ab = Connect(a, b);
    const OVObjectId ac = Connect(a, c);
    const OVObjectId toLocked = Connect(b, locked);
    const OVObjectId onAb = Connect(b, ab); // travels with the line it ends on
    const OVObjectId onAc = Connect(a, ac); // the line it ends on stays
    // A freed slot ahead of a's lines.
    const std::vector<uint8_t> list = KeyField(a, kKeyLineConnInfo);
    // A list is a four-byte count followed by four-byte slots. This starts one with a single zero
    // slot and appends the old slots without their count.
    std::vector<uint8_t> withGap = IdListBytes(1, {0});
    withGap.insert(withGap.end(), list.begin() + 4, list.end());
    // The count has to include the new slot: three lines give 4 + 4 + 12 = 20 bytes, hence 4
    // slots. The zero must be passed over without ending the walk.
    const uint32_t slots = uint32_t((withGap.size() - 4) / 4);
    std::memcpy(withGap.data(), &slots, 4);
    SetKeyField(a, kKeyLineConnInfo, withGap);
    Select(a);
    Select(b);
    Select(locked);
    Record(locked)->flags |= OVObjectRecord::kLocked;

    VList travelling, rerouted;
    ASSERT_TRUE(travelling.Init(4, 5, 5) && rerouted.Init(4, 5, 5));
    ASSERT_TRUE(TopDrawing()->CollectAttachedLines(&travelling, &rerouted, false, true));
    // The line a-b hangs on both symbols and is still listed once.
    EXPECT_EQ(Ids(travelling), (std::vector<OVObjectId>{ab, onAb}));
    EXPECT_EQ(Ids(rerouted), (std::vector<OVObjectId>{ac, onAc, toLocked}));

    // Locked objects count when not only the unlocked ones are asked for.
    VList travelling2, rerouted2;
    ASSERT_TRUE(travelling2.Init(4, 5, 5) && rerouted2.Init(4, 5, 5));
    ASSERT_TRUE(TopDrawing()->CollectAttachedLines(&travelling2, &rerouted2, false, false));
    // With locked objects counted, both ends of the line from b to the locked symbol move, so it
    // changes from the rerouted lines to the travelling ones.
    EXPECT_EQ(Ids(travelling2), (std::vector<OVObjectId>{ab, toLocked, onAb}));
    EXPECT_EQ(Ids(rerouted2), (std::vector<OVObjectId>{ac, onAc}));

    // One list for both: every line is in it once.
    VList both;
    ASSERT_TRUE(both.Init(4, 5, 5));
    ASSERT_TRUE(TopDrawing()->CollectAttachedLines(&both, &both, false, true));
    // The order is that of the slots, first a's and then b's, with the line a-b skipped when b's
    // list names it again.
    EXPECT_EQ(Ids(both), (std::vector<OVObjectId>{ab, ac, onAc, toLocked, onAb}));
}

} // namespace
