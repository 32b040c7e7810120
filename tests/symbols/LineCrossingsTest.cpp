// Crossing lists of connecting lines: what each line records of the lines
// beneath it, the drawings that get none, removal, and the per-line update
// matching a full recomputation on charts that moved, lost lines and were
// restacked.
#include "SymbolTestSupport.h"

#include "bench/RoutingChart.h"
#include "model/OVDocDefaults.h"
#include "model/OVDrawingStoredPart.h"
#include "foundation/VGeometry.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineCrossing.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Kept outside the unnamed namespace so that argument-dependent lookup from std::vector's
// comparison finds it when two lists are compared; inside it, EXPECT_EQ on vectors of crossings
// would not compile. All three fields must agree, so a right point under a wrong segment or id
// still fails.
bool operator==(const OVLineCrossing& a, const OVLineCrossing& b)
{
    return a.crossedLine == b.crossedLine && a.segment == b.segment && a.point == b.point;
}

namespace {

class LineCrossingsTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        // Nothing is recorded under style 0, so the tests start from a style that keeps lists.
        // NewDocument has to set the style again because it builds a fresh document.
        document->GetDefaults()->lineCrossings = OVDocument::kNodeJump;
    }

    // A connecting line through the points, on top of drawing `drawing`.
    OVObjectId MakeLine(const std::vector<OVLinePoint>& points, int32_t drawing = 0)
    {
        // Drawing 0 stands for the top drawing, here and in ListOf.
        OVDrawing* target = document->GetDrawing(drawing ? drawing : Top());
        const OVObjectId id = target->NewObject(kKindConnectingLine);
        OVObjectRecord* record = target->GetObject(id);
        if (!record)
            return 0;
        OVLinePointBlock block;
        block.points = points;
        block.bounds = GetLinePointsBounds(points.data(), int32_t(points.size()));
        // Record and block share one rectangle. Stored points are answered for the rectangle they
        // were computed for, so a different one here would make the line look as if it had no
        // points.
        record->bounds = block.bounds;
        // The computed points go straight into their field and no path is stored, so there is
        // nothing to rebuild them from if a test empties them.
        block.WriteField(*document, record->fieldsRecord, document->GetDataKeyField(kKeyLinePts));
        return id;
    }

    std::vector<OVLineCrossing> ListOf(OVObjectId line, int32_t drawing = 0)
    {
        const OVObjectRecord* record = document->GetDrawing(drawing ? drawing : Top())->GetObject(line);
        const uint32_t field = uint32_t(document->GetDataKeyField(kKeyNodeConectors));
        // The length is asked first and sizes the buffer. With length 0 there is no buffer to
        // fill, so the field read is skipped and the tests see an empty list.
        std::vector<uint8_t> bytes(Fields()->GetFieldLength(record->fieldsRecord, field));
        if (!bytes.empty())
            Fields()->GetField(record->fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
        std::vector<OVLineCrossing> list;
        OVLineCrossing::ReadList(bytes.data(), uint32_t(bytes.size()), &list);
        return list;
    }

    // A new, empty document in place of the fixture's.
    void NewDocument(int32_t nodeStyle)
    {
        // The assignment lets go of the previous document, so drawing pointers, records and ids
        // taken from it must not be used past this call. The tests fetch TopDrawing() and make
        // their lines afterwards.
        document = std::make_unique<OVDocument>(false);
        ASSERT_TRUE(document->PrepareDocument(true) && document->CreateFieldsDatabase());
        document->GetDefaults()->askDrawingTitle = 0;
        document->GetDefaults()->lineCrossings = uint8_t(nodeStyle);
    }

    // Every connecting line's list of the top drawing, by id.
    std::map<OVObjectId, std::vector<OVLineCrossing>> AllLists()
    {
        std::map<OVObjectId, std::vector<OVLineCrossing>> lists;
        OVDrawing* drawing = TopDrawing();
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            // Symbols share the object list with the lines and are passed over. A line that
            // crosses nothing still gets a key, with an empty list, which the lookups by at() rely
            // on.
            if (record->IsListed() && record->kind == kKindConnectingLine)
                lists[id] = ListOf(id);
        }
        return lists;
    }

    // The lists as the plain walk gives them: for every line, every line
    // beneath it in stacking order whose rectangle meets its own.
    std::map<OVObjectId, std::vector<OVLineCrossing>> PlainWalkLists()
    {
        // This is the independent yardstick for the stored lists: it reads points and stacking
        // order directly and does not look at what the document recorded.
        std::map<OVObjectId, std::vector<OVLineCrossing>> lists;
        OVDrawing* drawing = TopDrawing();
        auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
        for (OVObjectId id = drawing->objects.First(); id != 0; id = drawing->objects.Next(id)) {
            const OVObjectRecord* record = drawing->GetObject(id);
            if (!record->IsListed() || record->kind != kKindConnectingLine)
                continue;
            // The map entry is made before the points are read, so a line whose points are not
            // answered still has a key and plain.at(id) does not throw for it.
            std::vector<OVLineCrossing>& list = lists[id];
            // The distances run alongside the list and live as long as it does. Collect receives
            // both again for each lower line, so crossings with different lines can be merged by
            // their distance along a segment.
            std::vector<int> distances;
            OVLinePointBlock own;
            if (!lines->GetLinePoints(record->fieldsRecord, &record->bounds, &own))
                continue;
            // Going through prev leads towards the back, so just the lines beneath are visited and
            // a crossing is listed by the upper line of a pair, not by both.
            for (OVObjectId below = record->prev; below != 0; below = drawing->objects.Prev(below)) {
                const OVObjectRecord* other = drawing->GetObject(below);
                OVLinePointBlock theirs;
                // The kind and rectangle tests come first because they are cheap; the points of a
                // line are read when its rectangle meets the upper line's.
                if (other->IsListed() && other->kind == kKindConnectingLine &&
                    RectsIntersect(other->bounds, record->bounds) &&
                    lines->GetLinePoints(other->fieldsRecord, &other->bounds, &theirs))
                    OVLineCrossing::Collect(own.points, theirs.points, below, other->bounds, list, distances);
            }
        }
        return lists;
    }

    void SetList(OVObjectId line, const std::vector<OVLineCrossing>& list)
    {
        // The list is stored as given, with no comparison against the geometry, which lets a test
        // plant entries that no computation would produce.
        SetKeyField(line, kKeyNodeConectors, OVLineCrossing::ListBytes(list));
    }
};

constexpr uint16_t kCurve = OVLinePoint::kCurve;

// Names the crossed line by its index in the case, since object ids are not known until the lines
// have been made. The test turns the index into an id.
struct Entry {
    int line;    // index of the crossed line in the case
    // Counted from 1: segment n joins the n-th point to the next, so a line of four points has
    // segments 1 to 3.
    int segment;
    VPoint point;
};

// The expected vector needs one element for each line, even an empty one, because the test indexes
// it with the line's position.
struct CrossingCase {
    const char* name;
    std::vector<std::vector<OVLinePoint>> lines; // back to front
    std::vector<std::vector<Entry>> expected;    // per line
};

TEST_F(LineCrossingsTest, LinesListWhereTheyCrossTheLinesBeneath)
{
    // Points are given as v, then h, then an optional flag. In the shallow case the diagonal goes
    // from (0, 0) to (100, 30) and the upper line stays at h = 15, which is halfway, so they meet
    // at v = 50. In the steep case h = 15 is a twentieth of 300, giving v = 5.
    const CrossingCase cases[] = {
        {"an X: only the upper line, segment 1",
         {{{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}},
         {{}, {{0, 1, VPoint(50, 50)}}}},
        {"vertical across a shallow diagonal",
         {{{0, 0}, {100, 30}}, {{0, 15}, {100, 15}}},
         {{}, {{0, 1, VPoint(50, 15)}}}},
        {"vertical across a steep diagonal",
         {{{0, 0}, {100, 300}}, {{0, 15}, {100, 15}}},
         {{}, {{0, 1, VPoint(5, 15)}}}},
        {"a T only touches",
         {{{50, 0}, {50, 100}}, {{0, 50}, {50, 50}}},
         {{}, {}}},
        {"a T from beneath only touches",
         {{{0, 50}, {50, 50}}, {{50, 0}, {50, 100}}},
         {{}, {}}},
        {"curved segments have no crossings",
         {{{0, 50}, {200, 50}}, {{20, 0}, {100, 100, kCurve}, {180, 0}}},
         {{}, {}}},
        {"the same line without its curve crosses twice",
         {{{0, 50}, {200, 50}}, {{20, 0}, {100, 100}, {180, 0}}},
         {{}, {{0, 1, VPoint(60, 50)}, {0, 2, VPoint(140, 50)}}}},
        {"curve flags on a line's own ends do not count",
         {{{0, 50}, {200, 50}}, {{100, 0, kCurve}, {100, 100, kCurve}}},
         {{}, {{0, 1, VPoint(100, 50)}}}},
        {"an S crossing a line twice, nearer first",
         {{{100, 0}, {100, 200}}, {{0, 20}, {200, 20}, {200, 60}, {0, 60}}},
         {{}, {{0, 1, VPoint(100, 20)}, {0, 3, VPoint(100, 60)}}}},
        {"two lines on one segment by distance, not by stacking",
         {{{0, 80}, {200, 80}}, {{0, 30}, {200, 30}}, {{100, 0}, {100, 100}}},
         {{}, {}, {{1, 1, VPoint(100, 30)}, {0, 1, VPoint(100, 80)}}}},
        {"parallel lines never cross",
         {{{0, 0}, {100, 100}}, {{0, 1}, {100, 101}}},
         {{}, {}}},
    };
    for (const CrossingCase& c : cases) {
        // A new document for each case keeps the lines of the previous one from lying beneath
        // these and adding crossings.
        NewDocument(OVDocument::kNodeSkip);
        std::vector<OVObjectId> ids;
        for (const auto& points : c.lines)
            ids.push_back(MakeLine(points));
        // Runs once all the lines stand, so the lists depend on the final stacking and not on the
        // order of creation calls.
        document->RecomputeAllCrossings();
        for (size_t i = 0; i < ids.size(); ++i) {
            std::vector<OVLineCrossing> expected;
            for (const Entry& e : c.expected[i])
                expected.push_back({ids[size_t(e.line)], e.segment, e.point});
            // Comparing whole vectors also checks the order of the entries, which the cases with
            // two crossings depend on.
            EXPECT_EQ(ListOf(ids[i]), expected) << c.name << ", line " << i;
        }
    }
}

TEST_F(LineCrossingsTest, ShapeDrawingsAndTheMasterPageGetNoLists)
{
    const int32_t master = document->MakeMasterPage();
    ASSERT_NE(master, 0);
    const OVObjectId lower = MakeLine({{0, 0}, {100, 100}}, master);
    const OVObjectId upper = MakeLine({{0, 100}, {100, 0}}, master);
    document->RecomputeAllCrossings();
    // The call succeeds although nothing is recorded. The lower line is updated but the upper one
    // is looked at, because the entry would belong to the upper line.
    EXPECT_TRUE(document->UpdateLineCrossings(master, lower));
    EXPECT_TRUE(ListOf(upper, master).empty());

    TopDrawing()->stored.flags |= OVDrawingStoredPart::kShapeDesign;
    const OVObjectId below = MakeLine({{0, 0}, {100, 100}});
    const OVObjectId above = MakeLine({{0, 100}, {100, 0}});
    document->RecomputeAllCrossings();
    EXPECT_TRUE(document->UpdateLineCrossings(Top(), below));
    document->ComputeLineCrossings(Top(), above);
    EXPECT_TRUE(ListOf(above).empty());

    // With the flag cleared the same two lines yield one crossing, which shows that the flag and
    // not the geometry kept the list empty.
    TopDrawing()->stored.flags &= ~OVDrawingStoredPart::kShapeDesign;
    document->RecomputeAllCrossings();
    EXPECT_EQ(ListOf(above).size(), 1u) << "the same lines on a chart drawing";
}

TEST_F(LineCrossingsTest, StyleOffKeepsListsAndRecordsNothing)
{
    const OVObjectId lower = MakeLine({{0, 0}, {100, 100}});
    const OVObjectId upper = MakeLine({{0, 100}, {100, 0}});
    // The lines really meet at (50, 50), so a planted point of (7, 7) would be replaced by any
    // recomputation and its survival shows that none took place.
    const std::vector<OVLineCrossing> stale = {{lower, 1, VPoint(7, 7)}};
    SetList(upper, stale);
    SetList(lower, {});
    document->GetDefaults()->lineCrossings = 0;
    EXPECT_TRUE(document->ComputeLineCrossings(Top(), upper));
    // Updating the lower line would normally reach the list of the line above it, so this covers
    // the second way the planted entry could be changed.
    EXPECT_TRUE(document->UpdateLineCrossings(Top(), lower));
    EXPECT_EQ(ListOf(upper), stale);
    EXPECT_TRUE(ListOf(lower).empty());
}

TEST_F(LineCrossingsTest, RemovingALineClosesUpTheOtherLists)
{
    const OVObjectId first = MakeLine({{0, 20}, {200, 20}});
    const OVObjectId second = MakeLine({{0, 60}, {200, 60}});
    const OVObjectId third = MakeLine({{0, 100}, {200, 100}});
    // Lies on top and runs along v = 100, meeting the three lines at h = 20, 60 and 100, so its
    // list has them in that order.
    const OVObjectId across = MakeLine({{100, 0}, {100, 200}});
    const OVObjectId symbol = Place(kKindRectangle, VRect(0, 0, 10, 10));
    document->RecomputeAllCrossings();
    ASSERT_EQ(ListOf(across).size(), 3u);

    // Takes the line out of the crossing lists but leaves the object in the drawing; deleting it
    // is a separate step.
    EXPECT_TRUE(document->RemoveLineCrossings(Top(), second));
    const std::vector<OVLineCrossing> closed = {{first, 1, VPoint(100, 20)}, {third, 1, VPoint(100, 100)}};
    EXPECT_EQ(ListOf(across), closed);

    EXPECT_TRUE(document->RemoveLineCrossings(Top(), across));
    EXPECT_TRUE(ListOf(across).empty()) << "its own list is emptied";
    // An object that is not a connecting line and an id that names nothing are both refused with
    // false.
    EXPECT_FALSE(document->RemoveLineCrossings(Top(), symbol));
    EXPECT_FALSE(document->RemoveLineCrossings(Top(), 999));
}

TEST_F(LineCrossingsTest, UpdatingEachChangedLineMatchesARecomputationOfAll)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        NewDocument(OVDocument::kNodeJump);
        routing_chart::Chart chart;
        ASSERT_TRUE(routing_chart::Build(*document, 200, seed, &chart));
        document->RecomputeAllCrossings();
        OVDrawing* drawing = TopDrawing();
        // Seeded from the loop value, so a failing seed repeats the same moves, deletions and
        // restacks.
        routing_chart::Random random{seed * 77};
        // The order matters: removal clears the entries that other lines hold for this one and
        // empties its own list, then the update records the crossings afresh. The other way round,
        // the removal would wipe out what the update had just written.
        auto refresh = [&](OVObjectId line) {
            document->RemoveLineCrossings(chart.drawing, line);
            document->UpdateLineCrossings(chart.drawing, line);
        };

        // Symbols move and their lines are routed again.
        for (int moves = 0; moves < 12; ++moves) {
            const OVObjectId symbol = chart.symbols[size_t(random.Range(0, int(chart.symbols.size()) - 1))];
            OVObjectRecord* record = drawing->GetObject(symbol);
            const int dv = random.Range(-40, 40), dh = random.Range(-60, 60);
            // Opposite edges shift by the same amount, so the symbol moves without changing size.
            record->bounds = VRect(int16_t(record->bounds.top + dv), int16_t(record->bounds.left + dh),
                                   int16_t(record->bounds.bottom + dv), int16_t(record->bounds.right + dh));
            for (OVObjectId line : chart.lines) {
                OVLineConnection connection;
                const OVObjectRecord* lineRecord = drawing->GetObject(line);
                // A line is affected if either of its ends is tied to the moved symbol; lines
                // without a readable connection are passed over.
                if (lineRecord && OVLineConnection::ReadField(*document, lineRecord->fieldsRecord, &connection) &&
                    (connection.startId == symbol || connection.endId == symbol)) {
                    // Routing comes before the refresh because the crossings are worked out from
                    // the line's new points.
                    ASSERT_TRUE(routing_chart::RouteOneLine(*document, chart.drawing, line));
                    refresh(line);
                }
            }
        }
        // Lines go.
        for (int deletions = 0; deletions < 8; ++deletions) {
            const size_t at = size_t(random.Range(0, int(chart.lines.size()) - 1));
            const OVObjectId line = chart.lines[at];
            // Must come before DeleteObject: an id that no longer names a line is refused, and the
            // entries for it in other lists would stay behind.
            ASSERT_TRUE(document->RemoveLineCrossings(chart.drawing, line));
            drawing->DisconnectLine(line);
            ASSERT_TRUE(drawing->DeleteObject(line));
            // Dropped from the chart as well, so that later random picks do not land on a deleted
            // line.
            chart.lines.erase(chart.lines.begin() + std::ptrdiff_t(at));
        }
        // Lines are brought to the front, sent to the back and put between.
        for (int restacks = 0; restacks < 12; ++restacks) {
            const OVObjectId line = chart.lines[size_t(random.Range(0, int(chart.lines.size()) - 1))];
            const int how = random.Range(0, 2);
            // The object list runs from back to front, and 0 in place of a neighbour means its end
            // for MoveBefore and its beginning for MoveAfter.
            if (how == 0)
                drawing->objects.MoveBefore(line, 0);
            else if (how == 1)
                drawing->objects.MoveAfter(line, 0);
            else {
                const OVObjectId other = chart.lines[size_t(random.Range(0, int(chart.lines.size()) - 1))];
                // A line cannot be placed behind itself. Nothing has moved in that case, so the
                // refresh is skipped too.
                if (other == line)
                    continue;
                drawing->objects.MoveAfter(line, other);
            }
            // Restacking changes which line of a crossing pair holds the entry: if the lower line
            // of an X goes to the front, the entry passes from the other line's list to its own.
            refresh(line);
        }

        // The snapshot is taken first because the recomputation overwrites the stored lists it is
        // to be compared with.
        const auto updated = AllLists();
        document->RecomputeAllCrossings();
        const auto recomputed = AllLists();
        // Counts the entries so that the comparison cannot pass merely because the lists are all
        // empty.
        size_t entries = 0;
        for (const auto& [id, list] : recomputed)
            entries += list.size();
        EXPECT_GT(entries, 20u) << "the chart has crossings to compare, seed " << seed;
        const auto plain = PlainWalkLists();
        for (const auto& [id, list] : recomputed) {
            EXPECT_EQ(updated.at(id), list) << "line " << id << ", seed " << seed;
            EXPECT_EQ(plain.at(id), list) << "line " << id << ", seed " << seed;
        }
    }
}

} // namespace
