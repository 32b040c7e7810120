// Editing the points of lines in a real hidden document window: presses,
// moves and releases are sent to the view with the arrow tool, the loop is
// pumped until the command centre is idle, and the line's points are read
// back, then undone and redone. The polygon editor is started as Edit
// Polygon starts it.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "model/OVDataKey.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVObjectKind.h"
#include "view/OVPointMover.h"
#include "view/OVPolygonEditer.h"
#include "view/OVShapeSizer.h"

#include <vector>

namespace {

using Points = std::vector<VPoint>;

// Fixture for the point tests. It opens a window with known defaults, a clock and an Alt key that
// the test controls. The mouse helpers send messages and then settle, so a test can read the
// line's points as soon as a helper returns. Points are written (v, h), vertical first, and
// rectangles top, left, bottom, right.
class LinePoints : public ChartViewTest {
protected:
    LinePoints() { recording = false; }

    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_TRUE(NewView());
        SizeFrame(700, 600);
        // The defaults come from the document, so this has to follow NewView. Tools, snapping and
        // line style are then fixed, so that a press acts with the arrow tool and lands ungridded.
        defaults = Document()->GetDefaults();
        defaults->paletteTool = kKindSelectionTool;
        defaults->contextCursor = 0;
        defaults->snapToGrid = 0;
        defaults->markersShown = 0;
        defaults->lineStyle = 0;
        defaults->askDrawingTitle = 0;
        // Time stands still unless a test raises `ticks`, so whether a press counts as a drag does
        // not depend on how fast the test runs.
        Clock::FixTickCount([this] { return ticks; });
        // Only Alt is answered here, from `alt`; every other key reads as up. Shift and Ctrl
        // travel in the key flags of the mouse messages instead.
        KeyState::Fix([this](int key) { return key == VK_MENU && alt; });
        // This one manager stores the points for everything MakeLine makes, polygons and
        // connecting lines included.
        lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindLine));
        ASSERT_TRUE(lines);
    }

    void TearDown() override
    {
        // The clock and key overrides captured `this`, so they must be gone before the fixture
        // object is destroyed.
        Clock::Reset();
        KeyState::Reset();
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // Two passes: what the first pass's commands queue runs in the second.
    void Settle()
    {
        ChartViewTest::Settle();
        ChartViewTest::Settle();
    }
    void Click(VPoint at, WPARAM keys = 0)
    {
        // The clock is not advanced between press and release, so the pair stays a click.
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        Send(WM_LBUTTONUP, keys, at);
        Settle();
    }
    // A press, two moves after enough time for a drag, and a release.
    void Drag(VPoint from, VPoint to, WPARAM keys = 0)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, from);
        // From 1000 the first drag goes on to 1600. The press keeps the old time and both moves
        // see the new one.
        ticks += 600;
        // The first move goes halfway: from (150, 250) to (180, 230) it is (165, 240). The sums
        // are made in int and narrowed only after the division, so two large coordinates cannot
        // overflow.
        Send(WM_MOUSEMOVE, MK_LBUTTON | keys, VPoint(int16_t((from.v + to.v) / 2), int16_t((from.h + to.h) / 2)));
        Send(WM_MOUSEMOVE, MK_LBUTTON | keys, to);
        Send(WM_LBUTTONUP, keys, to);
        Settle();
    }

    // A free line, polygon or unconnected line of `kind` through the points.
    OVObjectId MakeLine(int32_t kind, const Points& at)
    {
        std::vector<OVLinePoint> points;
        for (VPoint p : at)
            points.emplace_back(p.v, p.h);
        // The object's rectangle is computed from the same points that are stored below, so bounds
        // and path agree from the start.
        const OVObjectId line = AddObject(kind, GetLinePointsBounds(points.data(), int32_t(points.size())));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(lines->SetPathPoints(Drawing()->GetObject(line)->fieldsRecord, points.data(),
                                         int32_t(points.size())));
        return line;
    }
    // A connecting line from symbol a to symbol b along the points, routed.
    OVObjectId Connect(OVObjectId a, OVObjectId b, const Points& at)
    {
        const OVObjectId line = MakeLine(kKindConnectingLine, at);
        // Both ends must be connected before the route is queued. Routing runs inside Settle and
        // may change the points passed in, so callers read the result back instead of relying on
        // `at`.
        EXPECT_TRUE(Drawing()->ConnectLine(line, a, Drawing()->GetObject(a)->bounds, b, Drawing()->GetObject(b)->bounds));
        Document()->QueueLineRoute(view_->GetDrawingNumber(), line);
        Settle();
        return line;
    }
    Points PointsOf(OVObjectId line)
    {
        // These are the control points without their flags. Tests about curve points read PathOf
        // or ControlPoints directly.
        Points points;
        for (const OVLinePoint& point : ControlPoints(line))
            points.push_back(point.Point());
        return points;
    }
    // Each lets the route queue run after it, as the next idle pass does.
    bool Undo()
    {
        // The result is kept from before Settle, so it tells whether the undo itself was done,
        // whatever the idle passes do afterwards.
        const bool done = GetCommandCenter().Undo(view_);
        Settle();
        return done;
    }
    bool Redo()
    {
        const bool done = GetCommandCenter().Redo(view_);
        Settle();
        return done;
    }
    bool CanUndo() { return GetCommandCenter().CanUndo(view_); }
    // A tracker object alone is not enough: it must also have an owner to count as tracking.
    bool Tracking() const { return view_->GetTracker() && view_->GetTracker()->Owner(); }
    OVPolygonEditer* Editor() const { return view_->GetPolygonEditor(); }

    OVDocDefaults* defaults = nullptr;
    LineSymbolManager* lines = nullptr;
    DWORD ticks = 1000;
    bool alt = false;
};

// ---- Point mover -------------------------------------------------------------------

TEST_F(LinePoints, DraggingAMiddlePointMovesItWithUndoAndShiftMakesAnLCorner)
{
    const VPoint a(100, 100), b(150, 250), c(300, 300);
    struct Case {
        const char* name;
        VPoint to;
        WPARAM keys;
        VPoint made;
    };
    // The straight line from a to c passes (200, 200): below it the corner
    // takes the larger v (c's) with a's h, above it the smaller (a's) with c's h.
    const Case cases[] = {
        {"plain", VPoint(180, 230), 0, VPoint(180, 230)},
        {"shift, the mouse below the line", VPoint(260, 160), MK_SHIFT, VPoint(300, 100)},
        {"shift, the mouse above the line", VPoint(130, 260), MK_SHIFT, VPoint(100, 300)},
    };
    // Every case draws its own line, so the undo in it must lead back to exactly a, b, c and the
    // redo to the moved point.
    for (const Case& test : cases) {
        const OVObjectId line = MakeLine(kKindLine, {a, b, c});
        Drag(b, test.to, test.keys);
        EXPECT_FALSE(Tracking()) << test.name;
        EXPECT_EQ((Points{a, test.made, c}), PointsOf(line)) << test.name;
        ASSERT_TRUE(Undo()) << test.name;
        EXPECT_EQ((Points{a, b, c}), PointsOf(line)) << test.name;
        ASSERT_TRUE(Redo()) << test.name;
        EXPECT_EQ((Points{a, test.made, c}), PointsOf(line)) << test.name;
        // The next case presses at b again, where only its own new line should be found.
        Drawing()->DeleteObject(line);
    }
}

TEST_F(LinePoints, AFreeLinesEndPointMovesAndItsSegmentMovesTheWholeLine)
{
    const OVObjectId line = MakeLine(kKindLine, {VPoint(100, 100), VPoint(100, 300)});
    // The end point follows the mouse exactly while the other end stays. The line now runs from
    // (100, 100) to (200, 350).
    Drag(VPoint(100, 300), VPoint(200, 350));
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(200, 350)}), PointsOf(line));
    EXPECT_TRUE(Drawing()->IsSelected(line));

    // (150, 225) is the exact middle of the moved line: (100 + 200) / 2 and (100 + 350) / 2. It is
    // far from both ends, so the press hits the segment and not a point.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(150, 225)); // on the segment
    // The tracker's type shows which way the press went: a free line's segment is handed to the
    // tracker that handles whole shapes, not to the point mover.
    EXPECT_TRUE(dynamic_cast<OVShapeSizer*>(view_->GetTracker()));
    Send(WM_LBUTTONUP, 0, VPoint(150, 225));
    Settle();
}

// A connecting line from a to b with a Z: the segments are from the start
// down, across and down into the end.
class ConnectingLinePoints : public LinePoints {
protected:
    void SetUp() override
    {
        LinePoints::SetUp();
        a = AddObject(kKindRectangle, VRect(100, 100, 160, 200));
        b = AddObject(kKindRectangle, VRect(300, 300, 360, 400));
        // The path leaves the middle of a's bottom edge, (160, 150), and enters the middle of b's
        // top edge, (300, 350). The crossing lies at v 230, halfway between the two edges.
        line = Connect(a, b, {VPoint(160, 150), VPoint(230, 150), VPoint(230, 350), VPoint(300, 350)});
        // The tests compare with what routing really produced, not with the points given above.
        routed = PointsOf(line);
    }
    OVObjectId a = 0, b = 0, line = 0;
    Points routed;
};

TEST_F(ConnectingLinePoints, AMiddleSegmentMovesParallelAndWithShiftItsNeighboursStayAtRightAngles)
{
    // ASSERT, because the lines below index four points.
    ASSERT_EQ(4u, routed.size());
    ASSERT_EQ(routed[1].v, routed[2].v) << "a horizontal middle segment";
    // The press is in the middle of the crossing, away from both bends, so it takes the segment.
    // With the points as given in SetUp this is (230, 250).
    const VPoint press(routed[1].v, int16_t((routed[1].h + routed[2].h) / 2));
    struct Case {
        const char* name;
        VPoint by;
        WPARAM keys;
        Points made;
    };
    const VPoint p0 = routed[0], p1 = routed[1], p2 = routed[2], p3 = routed[3];
    // With the points of SetUp and a drag by (20, 15), the plain move gives (250, 165) and (250,
    // 365). With Shift only the 20 counts: the bends become (250, 150) and (250, 350), straight
    // below p0 and above p3. The outer points stay in both cases.
    const Case cases[] = {
        {"plain: both ends move by the drag", VPoint(20, 15), 0,
         {p0, VPoint(p1.v + 20, p1.h + 15), VPoint(p2.v + 20, p2.h + 15), p3}},
        {"shift: at the mouse's height between the neighbours' fixed ends", VPoint(20, 15), MK_SHIFT,
         {p0, VPoint(p1.v + 20, p0.h), VPoint(p2.v + 20, p3.h), p3}},
    };
    for (const Case& test : cases) {
        Drag(press, VPoint(int16_t(press.v + test.by.v), int16_t(press.h + test.by.h)), test.keys);
        EXPECT_EQ(test.made, PointsOf(line)) << test.name;
        // The undo also puts the line back for the next case, whose press point and expected
        // points are measured from `routed`.
        ASSERT_TRUE(Undo()) << test.name;
        EXPECT_EQ(routed, PointsOf(line)) << test.name;
    }
}

TEST_F(ConnectingLinePoints, CtrlClicksRemoveAPointOrAddOneAndACtrlDragStillMoves)
{
    // A spot on the segment between points 1 and 2, so the new point must get index 2 and the
    // later ones move up by one.
    const VPoint onMiddle(routed[1].v, int16_t((routed[1].h + routed[2].h) / 2));
    Click(onMiddle, MK_CONTROL);
    Points added = routed;
    added.insert(added.begin() + 2, onMiddle);
    EXPECT_EQ(added, PointsOf(line)) << "a point at the press";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(routed, PointsOf(line));

    // The same Ctrl click on an existing point removes it. The neighbours then join directly,
    // which leaves three points.
    Click(routed[1], MK_CONTROL);
    Points removed = routed;
    removed.erase(removed.begin() + 1);
    EXPECT_EQ(removed, PointsOf(line));
    ASSERT_TRUE(Undo());

    // Ctrl also turns snapping on for the drag: on a grid of single points
    // the point lands where the mouse does.
    defaults->gridHeight = defaults->gridWidth = 1;
    // The move after the press turns the Ctrl press into a drag, so the point is moved and not
    // removed. From (230, 150) it would go to (240, 120).
    Drag(routed[1], VPoint(int16_t(routed[1].v + 10), int16_t(routed[1].h - 30)), MK_CONTROL);
    Points moved = routed;
    moved[1] = VPoint(int16_t(routed[1].v + 10), int16_t(routed[1].h - 30));
    EXPECT_EQ(moved, PointsOf(line));
}

TEST_F(ConnectingLinePoints, AnEndSegmentSwallowsAPlainPressAndTakesAPointWithCtrl)
{
    // The middle of the segment that leaves a, (195, 150) with the points of SetUp.
    const VPoint onFirst(int16_t((routed[0].v + routed[1].v) / 2), routed[0].h);
    // PressOnLine is called directly to see its answer: true means the line has taken the press,
    // even though no tracker starts and nothing becomes undoable.
    EXPECT_TRUE(view_->PressOnLine(line, onFirst, 0, 0));
    EXPECT_FALSE(Tracking());
    Settle();
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(routed, PointsOf(line));

    // With Ctrl the press alone adds the point; no release is sent.
    EXPECT_TRUE(view_->PressOnLine(line, onFirst, OVChartWindow::kControl, 0));
    Settle();
    Points added = routed;
    added.insert(added.begin() + 1, onFirst);
    EXPECT_EQ(added, PointsOf(line));
}

TEST_F(LinePoints, ALineKeepsTwoPointsAndAPointTakesTheFlagsOfItsNeighbours)
{
    const OVObjectId two = MakeLine(kKindLine, {VPoint(100, 100), VPoint(100, 300)});
    // Removing an end of a two-point line would leave a single point, so the click changes nothing
    // and leaves nothing to undo.
    Click(VPoint(100, 300), MK_CONTROL);
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(100, 300)}), PointsOf(two));
    EXPECT_FALSE(CanUndo());

    struct Case {
        const char* name;
        uint16_t flags[3];
        int32_t after;
        uint16_t added;
    };
    // The new point's flags are those of the point before it ORed with those of the point after
    // it. In the second case 0 | 1 gives 1. In the third both neighbours are 0, and the 1 further
    // on does not count. After the last point there is no next one to add.
    const Case cases[] = {
        {"the previous point's", {1, 0, 0}, 0, 1},
        {"ORed with the next point's", {0, 1, 0}, 0, 1},
        {"neither", {0, 0, 1}, 0, 0},
        {"after the last point: only its own", {0, 0, 1}, 2, 1},
    };
    for (const Case& test : cases) {
        std::vector<OVLinePoint> points = {{10, 10, test.flags[0]}, {20, 20, test.flags[1]}, {30, 30, test.flags[2]}};
        // InsertPoint works on a plain vector, so the flag rule is checked without the window.
        OVPointMover::InsertPoint(points, test.after, VPoint(15, 15));
        ASSERT_EQ(4u, points.size()) << test.name;
        EXPECT_EQ(test.added, points[size_t(test.after) + 1].flags) << test.name;
        EXPECT_EQ(VPoint(15, 15), points[size_t(test.after) + 1].Point()) << test.name;
    }
}

TEST_F(LinePoints, AltTurnsAnInnerPointIntoACurvePointAndBackNotUndoableButModified)
{
    const OVObjectId line = MakeLine(kKindLine, {VPoint(100, 100), VPoint(150, 250), VPoint(300, 300)});
    // Cleared after the line is made, so that a set flag further down can come only from the Alt
    // click.
    Document()->SetModifiedFlag(false);
    alt = true;
    Click(VPoint(150, 250));
    // The flag must show both in the stored path and in the control points.
    EXPECT_TRUE(PathOf(line)[1].IsCurve());
    EXPECT_TRUE(ControlPoints(line)[1].IsCurve());
    // The change posts no undoable command, so the modified flag is the only trace that the
    // document differs.
    EXPECT_FALSE(CanUndo());
    EXPECT_TRUE(Document()->IsModified()) << "closing must ask to save the change";
    Click(VPoint(150, 250));
    EXPECT_FALSE(PathOf(line)[1].IsCurve());

    // On an end point Alt is a plain press: the point moves.
    Drag(VPoint(300, 300), VPoint(320, 280));
    alt = false;
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(150, 250), VPoint(320, 280)}), PointsOf(line));
    EXPECT_FALSE(PathOf(line)[2].IsCurve());
}

TEST_F(LinePoints, ALockedLineSwallowsPresses)
{
    const OVObjectId line = MakeLine(kKindLine, {VPoint(100, 100), VPoint(150, 250), VPoint(300, 300)});
    Drawing()->GetObject(line)->flags |= OVObjectRecord::kLocked;
    // An inner point and an end point are pressed, plain and with Ctrl and Alt together. Each
    // press must report itself as taken, so that nothing else handles it, yet no move, removal or
    // curve change may follow.
    for (VPoint at : {VPoint(150, 250), VPoint(100, 100)}) {
        EXPECT_TRUE(view_->PressOnLine(line, at, 0, 0));
        EXPECT_TRUE(view_->PressOnLine(line, at, OVChartWindow::kControl | OVChartWindow::kAlt, 0));
    }
    EXPECT_FALSE(Tracking());
    Settle();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(PathOf(line)[1].IsCurve());
}

// ---- Polygon editor --------------------------------------------------------------------

class PolygonEditing : public LinePoints {
protected:
    void SetUp() override
    {
        LinePoints::SetUp();
        polygon = MakeLine(kKindPolygon, corners);
        // EditPolygon works on the selection, so the polygon has to be selected first.
        view_->SelectObject(true, polygon);
        ASSERT_TRUE(view_->EditPolygon());
        ASSERT_TRUE(Editor());
    }
    // Clockwise from the top left: 200 wide and 150 high. The edge from the last corner back to
    // the first is not stored as a point of its own; it is the closing edge that some tests press
    // on.
    const Points corners = {VPoint(100, 100), VPoint(100, 300), VPoint(250, 300), VPoint(250, 100)};
    OVObjectId polygon = 0;
};

TEST_F(PolygonEditing, TheEditorTakesOnlyAPolygonAndShowsVertexHandlesInsteadOfSelectionHandles)
{
    EXPECT_FALSE(view_->DrawsSelection());
    EXPECT_TRUE(Drawing()->IsSelected(polygon));
    EXPECT_EQ(1, Drawing()->CountSelected());
    // Above the top edge: a vertex handle's frame at the first corner, and
    // where the selection's handle in the middle of the top edge would be.
    auto darkAbove = [this](int16_t h) {
        // The view is painted into a bitmap and a small patch just above the top edge is examined
        // there.
        DibSurface surface(700, 600);
        Paint(surface);
        // v 97 is three units above the polygon's top edge at 100, inside a handle but clear of
        // the outline. The document point is converted to client coordinates because the bitmap
        // holds the client area.
        const VPoint at = view_->ConvertPoint(VPoint(97, h), VModalityHost::kDocument, VModalityHost::kClient);
        // RECT takes left, top, right, bottom, so h comes first here. The patch is 5 by 3 pixels.
        const RECT row = {at.h - 2, at.v - 1, at.h + 3, at.v + 2};
        // An empty patch has 15 white pixels; one pixel of another colour is enough to count as
        // drawn.
        return surface.CountPixels(row, RGB(255, 255, 255)) < 15;
    };
    EXPECT_TRUE(darkAbove(100)) << "the vertex handle";
    EXPECT_FALSE(darkAbove(200)) << "no selection handle";

    view_->EndPolygonEdit();
    EXPECT_FALSE(Editor());
    EXPECT_TRUE(view_->DrawsSelection());
    EXPECT_TRUE(darkAbove(200)) << "the selection handle is back";
    const OVObjectId line = MakeLine(kKindLine, {VPoint(400, 100), VPoint(400, 300)});
    // The polygon is deselected first, so that the refusal below is about the line alone. The last
    // call then shows the refusal with nothing selected.
    view_->SelectAll(false);
    view_->SelectObject(true, line);
    EXPECT_FALSE(view_->EditPolygon());
    view_->SelectAll(false);
    EXPECT_FALSE(view_->EditPolygon());
}

TEST_F(PolygonEditing, VerticesAndEdgesAreDraggedIncludingTheClosingEdge)
{
    Drag(VPoint(100, 300), VPoint(80, 340));
    EXPECT_EQ((Points{corners[0], VPoint(80, 340), corners[2], corners[3]}), PointsOf(polygon));
    EXPECT_TRUE(Editor()) << "the editor resumes after the drag";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(corners, PointsOf(polygon));

    // The closing edge, from the last corner back to the first.
    Drag(VPoint(175, 100), VPoint(175, 60));
    EXPECT_EQ((Points{VPoint(100, 60), corners[1], corners[2], VPoint(250, 60)}), PointsOf(polygon));
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(Editor());
}

TEST_F(PolygonEditing, CtrlClicksAddAndRemoveCornersAndAPolygonKeepsThree)
{
    Click(VPoint(100, 200), MK_CONTROL); // the first edge
    EXPECT_EQ((Points{corners[0], VPoint(100, 200), corners[1], corners[2], corners[3]}), PointsOf(polygon));
    ASSERT_TRUE(Undo());
    Click(corners[2], MK_CONTROL);
    EXPECT_EQ((Points{corners[0], corners[1], corners[3]}), PointsOf(polygon));
    // There is no undo in between, so this click meets a triangle. Taking another corner would
    // leave two, and the click is ignored.
    Click(corners[1], MK_CONTROL);
    EXPECT_EQ((Points{corners[0], corners[1], corners[3]}), PointsOf(polygon)) << "three corners stay";
    EXPECT_TRUE(Editor());
}

TEST_F(PolygonEditing, PromptsFollowThePointerAndCtrl)
{
    struct Case {
        const char* name;
        VPoint at;
        WPARAM keys;
        UINT prompt;
    };
    const Case cases[] = {
        {"a vertex with Ctrl", corners[1], MK_CONTROL, 35448},
        {"a vertex", corners[1], 0, 35449},
        {"an edge with Ctrl", VPoint(100, 200), MK_CONTROL, 35450},
        {"an edge", VPoint(100, 200), 0, 35451},
        {"the closing edge", VPoint(175, 100), 0, 35451},
        {"inside", VPoint(175, 200), 0, 0},
    };
    for (const Case& test : cases) {
        // No button is down: the prompt follows mere hovering. The closing edge gives the same
        // prompt as a stored edge, and inside the polygon the id falls back to 0.
        Send(WM_MOUSEMOVE, test.keys, test.at);
        EXPECT_EQ(test.prompt, view_->GetPromptId()) << test.name;
        EXPECT_EQ(OVChartWindow::kCursorArrow, view_->GetViewCursor()) << test.name;
    }
}

TEST_F(PolygonEditing, EscapeKeepsItAndAPressOutsideOrACommandEndsIt)
{
    Send(WM_KEYDOWN, VK_ESCAPE, VPoint());
    ::SendMessageA(view_->m_hWnd, WM_CHAR, 'x', 0);
    // Escape, a typed character and this command are all sent before the check; none of them may
    // end the editor.
    view_->OnCmdMsg(OVChartWindow::kCloseInPlaceCommand, CmdCode::Command, nullptr);
    Settle();
    EXPECT_TRUE(Editor());

    // Well below and to the right of the polygon, so the press hits neither a handle nor the
    // inside.
    Click(VPoint(400, 500));
    EXPECT_FALSE(Editor());
    EXPECT_TRUE(view_->DrawsSelection());
    EXPECT_FALSE(Tracking());

    // The editor can be started again without a new selection, so ending it has left the polygon
    // selected.
    ASSERT_TRUE(view_->EditPolygon());
    view_->OnCmdMsg(OVChartWindow::kZoom100Command, CmdCode::Command, nullptr);
    EXPECT_FALSE(Editor());
    ASSERT_TRUE(view_->EditPolygon());
    Send(WM_KEYDOWN, VK_DELETE, VPoint());
    EXPECT_FALSE(Editor());
}

TEST_F(PolygonEditing, APressInsideMovesThePolygonAnywhereInTheDrawingAtHalfSize)
{
    // Called directly, because a zoom command sent through OnCmdMsg would end the editor, as the
    // test above shows.
    view_->OnZoomPreset(OVChartWindow::kZoom50Command);
    ASSERT_EQ(50, view_->GetZoom());
    ASSERT_TRUE(Editor());
    const VPoint size = Drawing()->GetSize();
    const SIZE total = view_->GetTotalSize();
    // At half size the view has far fewer pixels than the drawing has units. A limit taken from
    // the pixels would stop the polygon too early, and this makes the two limits differ clearly.
    ASSERT_LT(total.cx + 200, size.h) << "the drawing is wider than the view's pixels";
    // Far to the right: the polygon stops at the drawing's right edge.
    Drag(VPoint(175, 200), VPoint(175, int16_t(size.h + 500)));
    const VRect moved = Drawing()->GetObject(polygon)->bounds;
    EXPECT_EQ(size.h, moved.right);
    // The polygon keeps its width of 200, so its left side ends at the drawing's width less 200.
    // The drag was level, so top and bottom stay 100 and 250.
    EXPECT_EQ(VRect(100, int16_t(size.h - 200), 250, size.h), moved);
    EXPECT_TRUE(Editor());
}

} // namespace
