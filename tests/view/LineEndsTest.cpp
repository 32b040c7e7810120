// Re-attaching a connecting line's end by dragging it in a real view: the
// line's path, connection and every symbol's list of connected lines are
// compared with snapshots after do, undo and redo.
#include "LineToolsFixture.h"

#include "view/ChangeConnsForLine.h"
#include "view/OVChangeConnTracker.h"
#include "view/OVConnEndOutline.h"
#include "view/SwapConnectionForLink.h"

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
        // A bend below, so that the line stays a loop when both ends come to A.
        line = ConnectedLine(a, b, {VPoint(130, 200), VPoint(250, 300), VPoint(130, 400)});
        ASSERT_NE(0, line);
    }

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

} // namespace
