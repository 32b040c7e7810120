// Re-attaching a connecting line's end by dragging it in a real view: the
// line's path, connection and every symbol's list of connected lines are
// compared with snapshots after do, undo and redo.
#include "LineToolsFixture.h"

#include "view/ChangeConnsForLine.h"
#include "view/OVChangeConnTracker.h"
#include "view/OVConnEndOutline.h"
#include "view/SwapConnectionForLink.h"

#include <algorithm>
#include <memory>

namespace {

class LineEnds : public LineTools {
protected:
    void SetUp() override
    {
        LineTools::SetUp();
        defaults->paletteTool = kKindSelectionTool;
        a = AddObject(kKindRectangle, VRect(100, 100, 160, 200));
        b = AddObject(kKindRectangle, VRect(100, 400, 160, 500));
        c = AddObject(kKindRectangle, VRect(300, 400, 360, 500));
        line = ConnectedLine(a, b, LinePath());
        ASSERT_NE(0, line);
    }
    // A bend below, so that the line stays a loop when both ends come to A.
    virtual Points LinePath() const { return {VPoint(130, 200), VPoint(250, 300), VPoint(130, 400)}; }

    struct Snapshot {
        std::vector<OVLinePoint> path;
        OVLineConnection ends;
        std::vector<int32_t> inA, inB, inC;
    };
    Snapshot Take()
    {
        return Snapshot{PathOf(line), ConnectionOf(line), LinesOf(a), LinesOf(b), LinesOf(c)};
    }
    void ExpectSame(const Snapshot& expected, const char* when)
    {
        const Snapshot now = Take();
        EXPECT_EQ(expected.path, now.path) << when;
        EXPECT_EQ(expected.ends, now.ends) << when;
        EXPECT_EQ(expected.inA, now.inA) << when;
        EXPECT_EQ(expected.inB, now.inB) << when;
        EXPECT_EQ(expected.inC, now.inC) << when;
    }
    // Drags point `number` (1 the start, 2 the end) of the line to `to`
    // with the arrow tool.
    void DragEnd(int32_t number, VPoint to)
    {
        const std::vector<OVLinePoint> points = ControlPoints(line);
        ASSERT_GE(points.size(), 2u);
        const VPoint from = (number == 1 ? points.front() : points.back()).Point();
        Press(from); // the arrow on the end point
        ASSERT_TRUE(dynamic_cast<OVChangeConnTracker*>(view_->GetTracker()));
        Move(VPoint(int16_t((from.v + to.v) / 2), int16_t((from.h + to.h) / 2)), MK_LBUTTON);
        Move(to, MK_LBUTTON);
        Release(to);
        Settle();
    }
    // Do, undo and redo of the command the drag posted.
    void ExpectUndoAndRedo(const Snapshot& before, const Snapshot& after)
    {
        ASSERT_TRUE(GetCommandCenter().Undo(view_));
        Settle();
        ExpectSame(before, "undone");
        ASSERT_TRUE(GetCommandCenter().Redo(view_));
        Settle();
        ExpectSame(after, "redone");
    }
    VPoint LastPoint() { return ControlPoints(line).back().Point(); }
    static bool Inside(VPoint p, const VRect& r)
    {
        return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
    }

    OVObjectId a = 0, b = 0, c = 0, line = 0;
};

TEST_F(LineEnds, DroppedInItsOwnSymbolOnlyTheEndPointMoves)
{
    const Snapshot before = Take();
    std::vector<OVLinePoint> expected = ControlPoints(line);
    DragEnd(2, VPoint(150, 450));
    Snapshot after = Take();
    expected.back().SetPoint(VPoint(150, 450));
    EXPECT_EQ(expected, after.path);
    EXPECT_EQ(before.ends.startId, after.ends.startId);
    EXPECT_EQ(before.ends.endId, after.ends.endId);
    EXPECT_EQ(before.inA, after.inA);
    EXPECT_EQ(before.inB, after.inB);
    ExpectUndoAndRedo(before, after);
}

TEST_F(LineEnds, AnEndMovedToAnotherSymbolIsRoutedThereAndUndoGivesTheOldSymbolBack)
{
    const Snapshot before = Take();
    DragEnd(2, VPoint(330, 450));
    const Snapshot after = Take();
    EXPECT_EQ(a, after.ends.startId);
    EXPECT_EQ(c, after.ends.endId);
    // The attachments, path number and first bend stay those of the line.
    EXPECT_EQ(before.ends.startRect, after.ends.startRect);
    EXPECT_EQ(before.ends.endRect, after.ends.endRect);
    EXPECT_EQ(before.ends.pathNumber, after.ends.pathNumber);
    EXPECT_EQ(before.ends.firstBendDistance, after.ends.firstBendDistance);
    EXPECT_EQ(std::vector<int32_t>{line}, after.inA);
    EXPECT_TRUE(after.inB.empty());
    EXPECT_EQ(std::vector<int32_t>{line}, after.inC);
    EXPECT_TRUE(Inside(LastPoint(), VRect(297, 397, 363, 503))) << LastPoint().v << "," << LastPoint().h;
    ExpectUndoAndRedo(before, after);

    // The start moves the same way.
    const Snapshot second = Take();
    DragEnd(1, VPoint(130, 450));
    EXPECT_EQ(b, ConnectionOf(line).startId);
    EXPECT_EQ(c, ConnectionOf(line).endId);
    EXPECT_TRUE(LinesOf(a).empty());
    ExpectUndoAndRedo(second, Take());
}

TEST_F(LineEnds, AnEndDroppedOnTheOtherEndsSymbolMakesALoopAndAwayFromItAgain)
{
    const Snapshot before = Take();
    DragEnd(2, VPoint(150, 150));
    const Snapshot loop = Take();
    EXPECT_EQ(a, loop.ends.startId);
    EXPECT_EQ(a, loop.ends.endId);
    EXPECT_EQ(Drawing()->GetObject(a)->bounds, loop.ends.endRect);
    EXPECT_EQ(0, loop.ends.pathNumber);
    EXPECT_EQ((std::vector<int32_t>{line, line}), loop.inA);
    EXPECT_TRUE(loop.inB.empty());
    ExpectUndoAndRedo(before, loop);

    // Away from a loop to C: C lists the line, A once.
    DragEnd(2, VPoint(330, 450));
    const Snapshot toC = Take();
    EXPECT_EQ(a, toC.ends.startId);
    EXPECT_EQ(c, toC.ends.endId);
    EXPECT_EQ(std::vector<int32_t>{line}, toC.inA);
    EXPECT_EQ(std::vector<int32_t>{line}, toC.inC);
    ExpectUndoAndRedo(loop, toC);

    // C lists it, so moving C takes the line's end along.
    const VPoint end = LastPoint();
    Drawing()->SelectObject(true, c);
    ASSERT_TRUE(view_->MoveSelectionBy(VPoint(40, 0)));
    Settle();
    const VRect& moved = Drawing()->GetObject(c)->bounds;
    EXPECT_NE(end, LastPoint());
    EXPECT_TRUE(Inside(LastPoint(), VRect(int16_t(moved.top - 3), int16_t(moved.left - 3), int16_t(moved.bottom + 3),
                                          int16_t(moved.right + 3))));
    // And deleting C takes the line with it.
    view_->OnEditClear();
    Settle();
    EXPECT_FALSE(Drawing()->GetObject(line) && Drawing()->GetObject(line)->IsListed());
}

TEST_F(LineEnds, DroppedWhereThereIsNoSymbolOrAfterAClickNothingChanges)
{
    const Snapshot before = Take();
    DragEnd(2, VPoint(450, 300));
    ExpectSame(before, "dropped on nothing");
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));

    const VPoint end = LastPoint();
    ASSERT_TRUE(view_->StartConnectionChange(end, line, 2));
    Release(end);
    Settle();
    ExpectSame(before, "clicked");
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

TEST_F(LineEnds, AConnectionThatCannotBeMadeLeavesTheLineOnItsSymbols)
{
    const std::vector<uint8_t> damaged = {5, 0, 0, 0};
    SetFieldBytes(c, kKeyLineConnInfo, damaged);
    const Snapshot before = Take();
    std::unique_ptr<ChangeConnsForLine> command(new ChangeConnsForLine);
    ASSERT_TRUE(command->Init(Document(), Drawing()->GetNumber(), line, a, c));
    EXPECT_FALSE(command->Do(view_));
    ExpectSame(before, "refused");
    EXPECT_EQ(damaged, FieldBytes(c, kKeyLineConnInfo));

    DragEnd(2, VPoint(330, 450));
    ExpectSame(before, "dragged");
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_)); // the failed command was dropped
}

TEST_F(LineEnds, TheRubberLineStartsAtTheNeighbourOverItsOwnSymbolsElseAtTheOtherEnd)
{
    const std::vector<OVLinePoint> points = ControlPoints(line);
    const VPoint first = points.front().Point(), neighbour = points[points.size() - 2].Point();
    ASSERT_TRUE(view_->StartConnectionChange(points.back().Point(), line, 2));
    auto* tracker = dynamic_cast<OVChangeConnTracker*>(view_->GetTracker());
    ASSERT_TRUE(tracker && tracker->EndOutline());
    struct Case {
        const char* over;
        VPoint at;
        VPoint fixed;
    };
    const Case cases[] = {
        {"empty space", VPoint(450, 300), first},
        {"another symbol", VPoint(330, 450), first},
        {"its own end symbol", VPoint(150, 450), neighbour},
        {"its start symbol", VPoint(150, 150), neighbour},
    };
    for (const Case& test : cases) {
        Move(test.at, MK_LBUTTON);
        EXPECT_EQ(test.at, tracker->EndOutline()->Current().BottomRight()) << test.over;
        EXPECT_EQ(test.fixed, tracker->EndOutline()->FixedPoint()) << test.over;
    }
    ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    Settle();
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

// A straight line from A to B.
class StraightLineEnds : public LineEnds {
protected:
    Points LinePath() const override { return {VPoint(130, 200), VPoint(130, 400)}; }

    // The black pixels (the line's pen; the grid is grey) in a band round A,
    // outside A and its outline's width.
    int DrawnRoundA()
    {
        Drawing()->SelectAll(false);
        Settle();
        DibSurface surface(700, 600);
        Paint(surface);
        const VRect& r = Drawing()->GetObject(a)->bounds;
        auto client = [this](int v, int h) {
            return view_->ConvertPoint(VPoint(int16_t(v), int16_t(h)), VModalityHost::kDocument,
                                       VModalityHost::kClient);
        };
        const VPoint outer0 = client(r.top - 40, r.left - 40), outer1 = client(r.bottom + 40, r.right + 40);
        const VPoint inner0 = client(r.top - 4, r.left - 4), inner1 = client(r.bottom + 4, r.right + 4);
        const RECT bands[] = {
            {outer0.h, outer0.v, outer1.h, inner0.v}, // above
            {outer0.h, inner1.v, outer1.h, outer1.v}, // below
            {outer0.h, inner0.v, inner0.h, inner1.v}, // left
            {inner1.h, inner0.v, outer1.h, inner1.v}, // right
        };
        int drawn = 0;
        for (const RECT& band : bands)
            drawn += surface.CountPixels(band, RGB(0, 0, 0));
        return drawn;
    }
    // Both ends of the drawn line on A's outline, and some of it well away.
    void ExpectLoopOnA(const char* when)
    {
        const std::vector<OVLinePoint> drawn = ControlPoints(line);
        ASSERT_GE(drawn.size(), 2u) << when;
        const VRect& r = Drawing()->GetObject(a)->bounds;
        const VRect outline(int16_t(r.top - 1), int16_t(r.left - 1), int16_t(r.bottom + 1), int16_t(r.right + 1));
        const VRect inner(int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1));
        for (VPoint end : {drawn.front().Point(), drawn.back().Point()})
            EXPECT_TRUE(Inside(end, outline) && !Inside(end, inner)) << when << ": " << end.v << "," << end.h;
        const VRect closeBy(int16_t(r.top - 10), int16_t(r.left - 10), int16_t(r.bottom + 10), int16_t(r.right + 10));
        const auto away = [&](const OVLinePoint& p) { return !Inside(p.Point(), closeBy); };
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), away)) << when << ": the loop leaves its symbol";
        EXPECT_GT(DrawnRoundA(), 20) << when << ": the loop is drawn";
    }
};

// A line without bends whose end is dropped on its start symbol has both
// ends on one symbol: it stays a loop that leaves the symbol and comes
// back, drawn and following the symbol, and undo gives the line back.
TEST_F(StraightLineEnds, AnEndDroppedOnItsStartSymbolMakesAVisibleLoop)
{
    const Snapshot before = Take();
    const std::vector<OVLinePoint> drawnBefore = ControlPoints(line);
    ASSERT_EQ(2u, drawnBefore.size());
    DragEnd(2, VPoint(150, 150));
    const Snapshot loop = Take();
    ASSERT_EQ(a, loop.ends.startId);
    ASSERT_EQ(a, loop.ends.endId);
    EXPECT_EQ((std::vector<int32_t>{line, line}), loop.inA);
    ExpectLoopOnA("made");
    const std::vector<OVLinePoint> drawnLoop = ControlPoints(line);

    ExpectUndoAndRedo(before, loop);
    EXPECT_EQ(drawnLoop, ControlPoints(line)) << "redone";
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    Settle();
    EXPECT_EQ(drawnBefore, ControlPoints(line)) << "undone";
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    Settle();

    // Moving the symbol takes the loop along, still a loop.
    Drawing()->SelectAll(false);
    Drawing()->SelectObject(true, a);
    ASSERT_TRUE(view_->MoveSelectionBy(VPoint(40, 30)));
    Settle();
    ExpectLoopOnA("moved");
    // Its start dragged on round the outline keeps it a loop.
    DragEnd(1, VPoint(150, 180));
    ExpectLoopOnA("start dragged");
}

} // namespace
