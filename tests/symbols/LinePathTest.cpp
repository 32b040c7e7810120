// Line path templates, the command that replaces the paths of lines, and the
// Line Path commands of a chart window.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVModifyLinePoints.h"
#include "symbols/OVObjectKind.h"

#include <string>

namespace {

using Points = std::vector<OVLinePoint>;

// Copies only the first count slots, so one comparison with an expected list checks both the
// number of points and their coordinates. Slots past the count need a separate check.
Points TemplatePoints(const OVLinePathTemplate& path)
{
    return Points(path.points, path.points + path.count);
}

// ---- Templates -------------------------------------------------------------------

TEST(LinePathTemplate, EveryPathWithABendDistance)
{
    // The boxes are fixed by the path number, not passed in: some paths start at the origin,
    // others are shifted by 1000. Bends are measured outward from a box edge. Path 3 turns at 1000
    // + 10 = 1010, right of the start box, and path 5 at 1000 - 10 = 990, left of it. Paths 17 to
    // 20 also cross at 2500, halfway between the start box's far edge at 2000 and the end box's
    // near edge at 3000.
    const VRect aStart(0, 0, 1000, 1000), aEnd(2000, 2000, 3000, 3000);
    const VRect bStart(1000, 1000, 2000, 2000), bEnd(3000, 3000, 4000, 4000);
    // The path is 32 bits wide here so that a number such as 0x10003 reaches the function whole;
    // it is expected to act as path 3. Numbers 0, 21 and -1 fall back to the straight line between
    // the box centres, the same points as path 10.
    struct Case {
        int32_t path;
        VRect start, end;
        Points points;
    };
    // d = 10
    const Case cases[] = {
        {1, aStart, aEnd, {{500, 500}, {500, 2500}, {2500, 2500}}},
        {2, aStart, aEnd, {{500, 500}, {2500, 500}, {2500, 2500}}},
        {3, aStart, aEnd, {{500, 500}, {1010, 500}, {1010, 2500}, {2500, 2500}}},
        {4, aStart, aEnd, {{500, 500}, {500, 1010}, {2500, 1010}, {2500, 2500}}},
        {5, bStart, bEnd, {{1500, 1500}, {990, 1500}, {990, 3500}, {3500, 3500}}},
        {6, aStart, aEnd, {{500, 500}, {3010, 500}, {3010, 2500}, {2500, 2500}}},
        {7, bStart, bEnd, {{1500, 1500}, {1500, 990}, {3500, 990}, {3500, 3500}}},
        {8, aStart, aEnd, {{500, 500}, {500, 3010}, {2500, 3010}, {2500, 2500}}},
        {9, VRect(0, 0, 1000, 1000), VRect(0, 2000, 1000, 3000), {{500, 500}, {500, 2500}}},
        {10, aStart, aEnd, {{500, 500}, {2500, 2500}}},
        {11, aStart, aEnd, {{500, 1000}, {2500, 2000}}},
        {12, aStart, aEnd, {{1000, 500}, {2000, 2500}}},
        {13, bStart, bEnd, {{1500, 1000}, {1500, 990}, {990, 990}, {990, 4010}, {3500, 4010}, {3500, 4000}}},
        {14, bStart, bEnd, {{1500, 1000}, {1500, 990}, {4010, 990}, {4010, 4010}, {3500, 4010}, {3500, 4000}}},
        {15, bStart, bEnd, {{1000, 1500}, {990, 1500}, {990, 990}, {4010, 990}, {4010, 3500}, {4000, 3500}}},
        {16, bStart, bEnd, {{1000, 1500}, {990, 1500}, {990, 4010}, {4010, 4010}, {4010, 3500}, {4000, 3500}}},
        {17, bStart, bEnd, {{1500, 1000}, {1500, 990}, {2500, 990}, {2500, 4010}, {3500, 4010}, {3500, 4000}}},
        {18, bStart, bEnd, {{1500, 1000}, {1500, 990}, {2500, 990}, {2500, 4010}, {3500, 4010}, {3500, 4000}}},
        {19, bStart, bEnd, {{1000, 1500}, {990, 1500}, {990, 2500}, {4010, 2500}, {4010, 3500}, {4000, 3500}}},
        {20, bStart, bEnd, {{1000, 1500}, {990, 1500}, {990, 2500}, {4010, 2500}, {4010, 3500}, {4000, 3500}}},
        // Outside 1..20, and numbers whose low 16 bits say otherwise.
        {0, aStart, aEnd, {{500, 500}, {2500, 2500}}},
        {21, aStart, aEnd, {{500, 500}, {2500, 2500}}},
        {-1, aStart, aEnd, {{500, 500}, {2500, 2500}}},
        {0x10003, aStart, aEnd, {{500, 500}, {1010, 500}, {1010, 2500}, {2500, 2500}}},
    };
    for (const Case& c : cases) {
        OVLinePathTemplate path;
        // Filling the template with garbage first makes the later zero check meaningful: slots
        // beyond the count can only be zero if the call wrote them.
        std::memset(static_cast<void*>(&path), 0xCC, sizeof(path));
        ASSERT_TRUE(GetLinePathTemplate(&path, c.path, 10));
        EXPECT_EQ(path.startBox, c.start) << c.path;
        EXPECT_EQ(path.endBox, c.end) << c.path;
        EXPECT_EQ(TemplatePoints(path), c.points) << c.path;
        // A two-point path leaves all slots from index 2 up to the maximum to be checked, and a
        // six-point path those from index 6.
        for (int i = path.count; i < OVLinePathTemplate::kMaxPoints; ++i)
            EXPECT_EQ(path.points[i], OVLinePoint()) << c.path << ": points beyond the count are 0";
    }
    // A missing destination is reported through the return value.
    EXPECT_FALSE(GetLinePathTemplate(nullptr, 1, 0));
}

TEST(LinePathTemplate, BendDistancesOfZeroAndBelow)
{
    OVLinePathTemplate path;
    GetLinePathTemplate(&path, 3, 0);
    EXPECT_EQ(path.points[1], OVLinePoint(1000, 500)) << "bends on the start box's edge";
    GetLinePathTemplate(&path, 4, 0);
    EXPECT_EQ(path.points[1], OVLinePoint(500, 1000));
    // Path 5 bends at the left edge minus the distance, so -20 gives 1000 - (-20) = 1020, a bend
    // inside the start box.
    GetLinePathTemplate(&path, 5, -20);
    EXPECT_EQ(path.points[1], OVLinePoint(1020, 1500)) << "a negative distance enters unchanged";
    GetLinePathTemplate(&path, 7, -20);
    EXPECT_EQ(path.points[2], OVLinePoint(3500, 1020));
    // 0x10000 - 20 is 65516, whose low 16 bits read as -20 when signed. The fourth point of path
    // 13 lies left of the start box and below the end box: x is 1000 + 20 = 1020 and y is 4000 -
    // 20 = 3980.
    GetLinePathTemplate(&path, 13, 0x10000 - 20); // only the low 16 bits: -20
    EXPECT_EQ(path.points[3], OVLinePoint(1020, 3980));
    // Each coordinate is limited on its own. The x would be 4000 + 30000 = 34000 and stops at
    // 32767, while y is 1000 - 30000 = -29000 and fits.
    GetLinePathTemplate(&path, 14, 30000);
    EXPECT_EQ(path.points[2], OVLinePoint(32767, -29000)) << "held within 16 bits";
}

// ---- The line-point command ---------------------------------------------------------

class LinePointsCommandTest : public ::testing::Test, public SymbolFixture {
protected:
    // A failed assertion here keeps the test body from running, but TearDown still runs. The
    // recording queue has to be in place before a command is done, because the tests read from it
    // which lines were queued for routing.
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        RecordingRouteQueue::Install();
        lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
        ASSERT_TRUE(lines->IsKindOf(LineSymbolManager::ClassName()));
    }
    void TearDown() override { RecordingRouteQueue::Uninstall(); }

    // A connecting line from `from` to `to` with a two-point path.
    OVObjectId ConnectedLine(OVObjectId from, OVObjectId to)
    {
        // The setting and bend distance are filled in before the line is connected. The distance
        // of 12 shows up later as the bend at 1000 + 12 = 1012 in path 4. The checks in this
        // helper are EXPECT, since ASSERT can't be used in a function that returns a value.
        const OVObjectId line = Place(kKindConnectingLine, VRect(20, 40, 120, 140));
        Record(line)->lineSetting = 2;
        Record(line)->firstBendDistance = 12;
        EXPECT_TRUE(TopDrawing()->ConnectLine(line, from, Record(from)->bounds, to, Record(to)->bounds));
        // These are the centres of the two rectangles most tests place, (0, 0, 50, 80) and (100,
        // 100, 150, 180). The path stays the same whichever symbols are passed, so a line from b
        // to a or a loop gets it too.
        const OVLinePoint path[] = {{25, 40}, {125, 140}};
        EXPECT_TRUE(lines->SetPathPoints(Record(line)->fieldsRecord, path, 2));
        return line;
    }
    Points PathOf(OVObjectId line)
    {
        // A path that can't be read comes back as an empty list, so comparing with a non-empty
        // expectation fails instead of crashing.
        OVLinePointBlock path;
        return lines->GetPathPoints(Record(line)->fieldsRecord, &path) ? path.points : Points();
    }
    OVLineConnection ConnectionOf(OVObjectId line)
    {
        OVLineConnection connection;
        OVLineConnection::ReadField(*document, Record(line)->fieldsRecord, &connection);
        return connection;
    }
    std::unique_ptr<OVModifyLinePoints> NewCommand()
    {
        auto command = std::make_unique<OVModifyLinePoints>();
        EXPECT_TRUE(command->Init(document.get(), Top()));
        return command;
    }

    // Borrowed from the document in SetUp and valid only while the fixture's document lives; the
    // tests never delete it.
    LineSymbolManager* lines = nullptr;
};

// A fresh command doesn't match even its own number when asked with these arguments, and it holds
// no entries until AddLine puts one in.
TEST_F(LinePointsCommandTest, InitGivesTheEditPolygonCommandThatCanBeUndone)
{
    auto command = NewCommand();
    EXPECT_EQ(command->CommandId(), 32120);
    EXPECT_TRUE(command->CanUndo());
    EXPECT_TRUE(command->RecordsDoneState());
    EXPECT_FALSE(command->MatchesCommandId(nullptr, 32120, 0));
    EXPECT_EQ(command->EntryCount(), 0u);
}

// With a path number from 1 to 20 and no points, AddLine takes the points from the template. The
// return value and the entry count are separate results: a loop, a free line, a plain symbol or an
// unconnected line is accepted but adds nothing, so it doesn't stop a command built from a mixed
// selection.
TEST_F(LinePointsCommandTest, TemplateModeJoinsOnlyTwoDifferentSymbols)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId joined = ConnectedLine(a, b);
    const OVObjectId loop = ConnectedLine(a, a);
    const OVObjectId unconnected = Place(kKindConnectingLine, VRect(0, 0, 10, 10));
    const OVObjectId freeLine = Place(kKindLine, VRect(0, 0, 10, 10));
    const OVObjectId rectangle = Place(kKindRectangle, VRect(0, 0, 10, 10));
    struct Case {
        const char* name;
        OVObjectId line;
        int16_t path;
        bool added;
        uint32_t entries;
    };
    // Path 21 is no template, so the call needs explicit points, and with a count of 0 it fails. A
    // line that doesn't exist fails too, unlike one that is merely unsuitable.
    const Case cases[] = {
        {"a line between two symbols", joined, 3, true, 1},
        {"a loop", loop, 3, true, 0},
        {"a line of kind 6", freeLine, 1, true, 0},
        {"a symbol", rectangle, 1, true, 0},
        {"a connecting line without connection", unconnected, 1, true, 0},
        {"a path number beyond 20 with nothing given", joined, 21, false, 0},
        {"a missing line", 999, 1, false, 0},
    };
    // A new command for each case keeps the counts from adding up.
    for (const Case& c : cases) {
        auto command = NewCommand();
        EXPECT_EQ(command->AddLine(c.line, c.path, 0, nullptr, nullptr, nullptr), c.added) << c.name;
        EXPECT_EQ(command->EntryCount(), c.entries) << c.name;
    }
}

TEST_F(LinePointsCommandTest, ACurvedLineGetsItsTemplateWithEveryPointCurved)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId line = ConnectedLine(a, b);
    // The style is set before AddLine. The template's coordinates don't change; the third value of
    // each point becomes 1, where the plain templates above leave it at its default.
    Record(line)->lineStyle = 1;
    auto command = NewCommand();
    ASSERT_TRUE(command->AddLine(line, 1, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(command->Do(document.get()));
    EXPECT_EQ(PathOf(line), (Points{{500, 500, 1}, {500, 2500, 1}, {2500, 2500, 1}}));
}

// Do exchanges the stored state with the line's current one, so the same call serves as do, undo
// and redo. The bytes are saved before the first call and must match exactly after the second.
TEST_F(LinePointsCommandTest, DoInstallsThePathAndDoingItAgainRestoresEveryByte)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId line = ConnectedLine(a, b);
    // Computed points that the new path must empty.
    OVLinePointBlock computed;
    ASSERT_TRUE(lines->GetLinePoints(Record(line)->fieldsRecord, &Record(line)->bounds, &computed));
    const std::vector<uint8_t> pathBefore = KeyField(line, kKeyLinePathInfo);
    const std::vector<uint8_t> connectionBefore = KeyField(line, kKeySymConnInfo);

    auto command = NewCommand();
    ASSERT_TRUE(command->AddLine(line, 4, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(command->Do(document.get()));
    EXPECT_EQ(PathOf(line), (Points{{500, 500}, {500, 1012}, {2500, 1012}, {2500, 2500}}));
    const OVLineConnection connection = ConnectionOf(line);
    // The connection takes over the template's boxes, not the bounds of the symbols, because the
    // new points are given in the template's coordinates and have meaning only relative to those
    // boxes.
    EXPECT_EQ(connection.startRect, VRect(0, 0, 1000, 1000));
    EXPECT_EQ(connection.endRect, VRect(2000, 2000, 3000, 3000));
    EXPECT_EQ(connection.pathNumber, 4);
    EXPECT_EQ(connection.startId, a) << "the ends stay";
    EXPECT_EQ(connection.endId, b);
    const std::vector<uint8_t> emptied = KeyField(line, kKeyLinePts);
    // Guards the next line, which would read past the end of a shorter field. Only the first four
    // bytes have to be zero; nothing is required of the rest.
    ASSERT_GE(emptied.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(emptied.begin(), emptied.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}))
        << "the computed points are to be rebuilt";
    // Checked before the undo, so it shows that a single Do queues the line exactly once.
    EXPECT_EQ(RecordingRouteQueue::Queued(), (std::vector<QueuedLine>{{Top(), line}}));

    ASSERT_TRUE(command->Do(document.get())) << "undo";
    EXPECT_EQ(KeyField(line, kKeyLinePathInfo), pathBefore);
    EXPECT_EQ(KeyField(line, kKeySymConnInfo), connectionBefore);
    ASSERT_TRUE(command->Do(document.get())) << "redo";
    EXPECT_EQ(PathOf(line).size(), 4u);
    EXPECT_EQ(ConnectionOf(line).pathNumber, 4);
}

TEST_F(LinePointsCommandTest, ExplicitPointsOfAPolygonSetItsRectangle)
{
    const OVObjectId polygon = Place(kKindPolygon, VRect(0, 0, 40, 40));
    const OVLinePoint before[] = {{0, 0}, {40, 0}, {40, 40}};
    ASSERT_TRUE(lines->SetPathPoints(Record(polygon)->fieldsRecord, before, 3));
    const OVLinePoint after[] = {{10, 20}, {60, 20}, {60, 90}, {10, 90}};
    auto command = NewCommand();
    // Path number 0 with a count of 4 selects explicit points. Both end rectangles are left out,
    // which a polygon accepts because it has no symbols at its ends.
    ASSERT_TRUE(command->AddLine(polygon, 0, 4, after, nullptr, nullptr));
    // Entries are counted from 1, so this is the first one.
    const OVModifyLinePoints::Entry* entry = command->EntryAt(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->startRect, VRect()) << "a missing end of a polygon is a zero rectangle";
    EXPECT_EQ(entry->count, 4);

    ASSERT_TRUE(command->Do(document.get()));
    EXPECT_EQ(PathOf(polygon), Points(after, after + 4));
    // The bounds are the extent of the new points: x runs from 10 to 60 and y from 20 to 90. Undo
    // has to bring back the old bounds together with the old points.
    EXPECT_EQ(Record(polygon)->bounds, VRect(10, 20, 60, 90));
    ASSERT_TRUE(command->Do(document.get()));
    EXPECT_EQ(PathOf(polygon), Points(before, before + 3));
    EXPECT_EQ(Record(polygon)->bounds, VRect(0, 0, 40, 40));
}

TEST_F(LinePointsCommandTest, AMissingEndOfAConnectingLineIsItsSymbolsRectangle)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId line = ConnectedLine(a, b);
    // The line was connected with the bounds b had then. Expecting the moved rectangle below
    // proves that the missing end is read from the symbol as it is now, not from what the
    // connection stored.
    Record(b)->bounds = VRect(200, 210, 260, 290); // moved since it was connected
    const OVLinePoint points[] = {{25, 40}, {230, 250}};
    const VRect start(1, 2, 3, 4);
    auto command = NewCommand();
    ASSERT_TRUE(command->AddLine(line, 0, 2, points, &start, nullptr));
    EXPECT_EQ(command->EntryAt(1)->startRect, start);
    EXPECT_EQ(command->EntryAt(1)->endRect, VRect(200, 210, 260, 290));

    const OVObjectId unconnected = Place(kKindConnectingLine, VRect(0, 0, 10, 10));
    EXPECT_FALSE(command->AddLine(unconnected, 0, 2, points, &start, nullptr))
        << "no connection to take the rectangle from";
    // With both rectangles given, nothing has to be looked up, so even an unconnected line is
    // accepted. The refused calls around it leave no entry behind, which is why the final count is
    // 2.
    EXPECT_TRUE(command->AddLine(unconnected, 0, 2, points, &start, &start));
    EXPECT_FALSE(command->AddLine(line, 0, 0, nullptr, &start, &start)) << "no points";
    EXPECT_EQ(command->EntryCount(), 2u);
}

// The bad line sits between two good ones, so a command that applied its entries one by one
// without checking them all first would already have changed the first line.
TEST_F(LinePointsCommandTest, ACommandWithOneBadEntryChangesNothing)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId first = ConnectedLine(a, b);
    const OVObjectId second = ConnectedLine(b, a);
    const OVObjectId third = ConnectedLine(a, b);
    auto command = NewCommand();
    for (OVObjectId line : {first, second, third})
        ASSERT_TRUE(command->AddLine(line, 1, 0, nullptr, nullptr, nullptr));
    // The second line loses its path after the command was built.
    SetKeyField(second, kKeyLinePathInfo, {});
    // Taken after the second line's path was emptied, so it holds the state just before Do. It has
    // nine fields, three per line in order, and index 0 is the first line's path.
    std::vector<std::vector<uint8_t>> before;
    for (OVObjectId line : {first, second, third})
        for (int key : {kKeyLinePathInfo, kKeySymConnInfo, kKeyLinePts})
            before.push_back(KeyField(line, key));

    EXPECT_FALSE(command->Do(document.get()));
    std::vector<std::vector<uint8_t>> after;
    for (OVObjectId line : {first, second, third})
        for (int key : {kKeyLinePathInfo, kKeySymConnInfo, kKeyLinePts})
            after.push_back(KeyField(line, key));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(RecordingRouteQueue::Queued().empty());

    // A line that is gone stops it the same way.
    auto other = NewCommand();
    // Here the failing entry comes last. The first line's path can still be compared with the
    // earlier snapshot because the failed command above left it alone.
    ASSERT_TRUE(other->AddLine(first, 2, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(other->AddLine(third, 2, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(TopDrawing()->DeleteObject(third));
    EXPECT_FALSE(other->Do(document.get()));
    EXPECT_EQ(KeyField(first, kKeyLinePathInfo), before[0]);
}

// ---- The Line Path commands ------------------------------------------------------------

TEST_F(LinePointsCommandTest, ALinePathCommandTakesTheSelectedUnlockedConnectingLines)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    const OVObjectId b = Place(kKindRectangle, VRect(100, 100, 150, 180));
    const OVObjectId chosen = ConnectedLine(a, b);
    const OVObjectId locked = ConnectedLine(a, b);
    const OVObjectId unselected = ConnectedLine(b, a);
    const OVObjectId polygon = Place(kKindPolygon, VRect(0, 0, 40, 40));
    Record(locked)->flags |= OVObjectRecord::kLocked;
    // Of these four only one qualifies: a and the polygon are not connecting lines, and the locked
    // line is passed over despite being selected.
    for (OVObjectId id : {a, chosen, locked, polygon})
        TopDrawing()->SelectObject(true, id);
    BoundsRecordingWindow window(*document, Top());

    // The path number is the command number minus 32091, so this asks for path 7. The caller owns
    // the returned command.
    std::unique_ptr<OVModifyLinePoints> command(CreateLinePathCmd(&window, 32091 + 7));
    ASSERT_TRUE(command);
    ASSERT_EQ(command->EntryCount(), 1u);
    EXPECT_EQ(command->EntryAt(1)->line, chosen);
    EXPECT_EQ(command->EntryAt(1)->pathNumber, 7);
    ASSERT_TRUE(command->Do(document.get()));
    EXPECT_EQ(ConnectionOf(chosen).pathNumber, 7);
    EXPECT_EQ(ConnectionOf(unselected).pathNumber, 2);

    // The accepted range is 32092 to 32111, paths 1 to 20. The numbers on either side would mean
    // paths 0 and 21 and give no command.
    EXPECT_EQ(CreateLinePathCmd(&window, 32091), nullptr);
    EXPECT_EQ(CreateLinePathCmd(&window, 32112), nullptr);
    EXPECT_EQ(CreateLinePathCmd(nullptr, 32092), nullptr);
    struct NotecardWindow : BoundsRecordingWindow {
        using BoundsRecordingWindow::BoundsRecordingWindow;
        // Differs from the window above only in this answer, so the null result can come from
        // nothing but the window's type.
        bool IsChartWindow() const override { return false; }
    } notecard(*document, Top());
    EXPECT_EQ(CreateLinePathCmd(&notecard, 32092), nullptr);
    std::unique_ptr<OVModifyLinePoints> last(CreateLinePathCmd(&window, 32111));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->EntryAt(1)->pathNumber, 20);
}

// Finding no suitable line is not an error: the result is a real command with no entries, unlike
// the null given for a wrong window or number. Doing it succeeds and queues nothing.
TEST_F(LinePointsCommandTest, ASelectionWithoutConnectingLinesGivesAnEmptyCommand)
{
    const OVObjectId a = Place(kKindRectangle, VRect(0, 0, 50, 80));
    TopDrawing()->SelectObject(true, a);
    BoundsRecordingWindow window(*document, Top());
    std::unique_ptr<OVModifyLinePoints> command(CreateLinePathCmd(&window, 32092));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->EntryCount(), 0u);
    const std::vector<uint8_t> before = KeyField(a, kKeyLineConnInfo);
    EXPECT_TRUE(command->Do(document.get()));
    EXPECT_TRUE(RecordingRouteQueue::Queued().empty());
}

} // namespace
