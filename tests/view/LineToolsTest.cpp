// The line tools in a real hidden document window: mouse messages are sent to
// the view, the loop is pumped until the command centre is idle, and the new
// line's points, connections and lists are read back, through undo and redo.
#include "LineToolsFixture.h"

#include "commands/ZGroupCmd.h"
#include "framework/CStatusBar.h"
#include "support/LoopInput.h"
#include "symbols/SymbolManagerInstall.h"
#include "support/LoopInput.h"
#include "view/OVObjectConnecter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// ---- Line creator ----------------------------------------------------------------

TEST_F(LineTools, ADragOrTwoClicksMakeALineAndAClickThatNeverMovedKeepsTracking)
{
    // The fixture's mouse helpers do not settle by themselves, so the tests call Settle before
    // they read anything back.
    Drag(VPoint(100, 100), VPoint(150, 300));
    Settle();
    std::vector<OVObjectId> lines = Listed(kKindLine);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(150, 300)}), PointsOf(lines[0]));
    // The rectangle is exactly the span of the two points, with no margin for the line's width.
    EXPECT_EQ(VRect(100, 100, 150, 300), Drawing()->GetObject(lines[0])->bounds);

    // Press and release at one spot give no second point yet, so the creator goes on tracking and
    // the line count stays at one.
    Click(VPoint(200, 100));
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(1u, Listed(kKindLine).size());
    // Now the pointer has moved, so the next click fixes the end and completes the line.
    Move(VPoint(260, 180));
    Click(VPoint(260, 180));
    Settle();
    lines = Listed(kKindLine);
    ASSERT_EQ(2u, lines.size());
    // The new line is listed last.
    EXPECT_EQ((Points{VPoint(200, 100), VPoint(260, 180)}), PointsOf(lines[1]));
    EXPECT_FALSE(Tracking());

    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(1u, Listed(kKindLine).size());
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_EQ(2u, Listed(kKindLine).size());
}

TEST_F(LineTools, APolygonNeedsThreeCornersAndNeverFixesTheSamePointTwice)
{
    defaults->paletteTool = kKindPolygon;
    Click(VPoint(100, 100));
    Move(VPoint(100, 300));
    Click(VPoint(100, 300));
    // The double click begins with an ordinary click on the corner just fixed. That must not add a
    // second (100, 300), or the polygon would seem to have three corners and be completed.
    DoubleClick(VPoint(100, 300)); // two corners only
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(Listed(kKindPolygon).empty());

    Move(VPoint(250, 200));
    // The first press of the double click fixes the third corner and the double click message
    // completes the polygon without adding the corner again. Three points are stored, not four.
    DoubleClick(VPoint(250, 200));
    Settle();
    const std::vector<OVObjectId> polygons = Listed(kKindPolygon);
    ASSERT_EQ(1u, polygons.size());
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(100, 300), VPoint(250, 200)}), PointsOf(polygons[0]));
    EXPECT_FALSE(Tracking());
}

TEST_F(LineTools, ShiftKeepsTheSegmentHorizontalOrVerticalWithTiesVertical)
{
    struct Case {
        const char* name;
        VPoint from;
        VPoint to;
        VPoint made;
    };
    // The larger of the two distances wins, whatever its sign. From (100, 100) to (130, 300) it is
    // 30 against 200, so v stays 100. From (400, 300) to (380, 200) it is 20 against 100, so v
    // stays 400. At 150 against 150 the line is vertical and h stays.
    const Case cases[] = {
        {"wider than high: horizontal", VPoint(100, 100), VPoint(130, 300), VPoint(100, 300)},
        {"higher than wide: vertical", VPoint(100, 400), VPoint(300, 430), VPoint(300, 400)},
        {"a tie: vertical", VPoint(300, 100), VPoint(450, 250), VPoint(450, 100)},
        {"upwards and left alike", VPoint(400, 300), VPoint(380, 200), VPoint(400, 200)},
    };
    size_t made = 0;
    for (const Case& c : cases) {
        Drag(c.from, c.to, MK_SHIFT);
        Settle();
        const std::vector<OVObjectId> lines = Listed(kKindLine);
        // Lines of earlier cases stay in the drawing, so the expected count grows by one per case
        // and the newest line is the last one.
        ASSERT_EQ(++made, lines.size()) << c.name;
        EXPECT_EQ((Points{c.from, c.made}), PointsOf(lines.back())) << c.name;
    }
}

TEST_F(LineTools, CurvedLineModeMarksEveryPoint)
{
    defaults->paletteTool = kKindPolygon;
    // The fixture sets the line style to 0; here it must be changed before the first click.
    defaults->lineStyle = 1;
    Click(VPoint(100, 100));
    Move(VPoint(100, 300));
    Click(VPoint(100, 300));
    Move(VPoint(250, 200));
    DoubleClick(VPoint(250, 200));
    Settle();
    const std::vector<OVObjectId> polygons = Listed(kKindPolygon);
    ASSERT_EQ(1u, polygons.size());
    // PathOf and not PointsOf, which would drop the curve flags.
    const std::vector<OVLinePoint> path = PathOf(polygons[0]);
    ASSERT_EQ(3u, path.size());
    for (const OVLinePoint& point : path)
        EXPECT_TRUE(point.IsCurve());
}

TEST_F(LineTools, EscapeAndAMenuCommandEndTheLineWithoutPostingAnything)
{
    defaults->paletteTool = kKindPolygon;
    // Both messages meet a polygon with two fixed corners. The same drawing is used twice, so the
    // first round must leave nothing that the second would trip over.
    for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_COMMAND)}) {
        Click(VPoint(100, 100));
        Move(VPoint(100, 300));
        Click(VPoint(100, 300));
        ASSERT_TRUE(Tracking());
        ::SendMessageA(view_->m_hWnd, message, message == WM_KEYDOWN ? VK_ESCAPE : 0, message == WM_KEYDOWN ? 1 : 0);
        // If ending the line had posted a command, it would run here and show in the checks below.
        Settle();
        EXPECT_FALSE(Tracking());
        EXPECT_TRUE(Listed(kKindPolygon).empty());
        EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
    }
}

TEST_F(LineTools, ALineWhosePathCannotBeStoredLeavesNothingBehind)
{
    // A key table that names no path field: no line can keep its points.
    auto* keys = static_cast<int32_t*>(Document()->LockBlock(Document()->GetKeyTableHandle()));
    ASSERT_TRUE(keys);
    // The key table is changed in place while its block is locked; the check after the unlock
    // confirms that the lookup now answers 0.
    keys[kKeyLinePathInfo] = 0;
    Document()->UnlockBlock(Document()->GetKeyTableHandle());
    ASSERT_EQ(0, Document()->GetDataKeyField(kKeyLinePathInfo));
    // Taken before the drag, to show later that a fields record made for the failed line has been
    // given back.
    const uint32_t records = Document()->GetFieldsDatabase()->GetRecordCount();
    Drag(VPoint(100, 100), VPoint(150, 300));
    Settle();
    EXPECT_FALSE(Tracking());
    // The filter that takes every object is used, so a leftover that is not listed would be found
    // too.
    EXPECT_EQ(0u, Drawing()->FirstObject(kFilterEvery));
    EXPECT_EQ(records, Document()->GetFieldsDatabase()->GetRecordCount());
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

// ---- Connecter ------------------------------------------------------------------

class Connecter : public LineTools {
protected:
    // Two rectangles to connect. Tests press near their centres, (130, 150) in a and (330, 450) in
    // b; points such as (250, 300) lie in neither.
    void SetUp() override
    {
        LineTools::SetUp();
        // Set after the base class, which chooses the plain line tool.
        defaults->paletteTool = kKindConnectingLine;
        a = AddObject(kKindRectangle, VRect(100, 100, 160, 200));
        b = AddObject(kKindRectangle, VRect(300, 400, 360, 500));
    }
    OVObjectId a = 0;
    OVObjectId b = 0;
};

TEST_F(Connecter, InDragModeAReleaseAddsABendAndADoubleClickOnASymbolCompletes)
{
    Press(VPoint(130, 150));
    // Moving with the button down before the release puts the connecter in drag mode. From then on
    // a release only adds a bend, even over a symbol.
    Move(VPoint(250, 150), MK_LBUTTON);
    Release(VPoint(250, 150));
    Move(VPoint(250, 300), MK_LBUTTON);
    Move(VPoint(330, 450), MK_LBUTTON);
    Release(VPoint(330, 450)); // over the target: only a bend point
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(Listed(kKindConnectingLine).empty());
    // In drag mode only the double click completes the line, and it has to be on a symbol.
    DoubleClick(VPoint(330, 450));
    Settle();
    const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    const OVLineConnection ends = ConnectionOf(lines[0]);
    EXPECT_EQ(a, ends.startId);
    EXPECT_EQ(b, ends.endId);
    // A connection is kept in three places: the line names both ends, and each symbol lists the
    // line. All three have to agree.
    EXPECT_EQ(std::vector<int32_t>{lines[0]}, LinesOf(a));
    EXPECT_EQ(std::vector<int32_t>{lines[0]}, LinesOf(b));

    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(Listed(kKindConnectingLine).empty());
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_EQ(1u, Listed(kKindConnectingLine).size());
}

TEST_F(Connecter, ClickModeCompletesOnASymbolAndADoubleClickOnEmptySpaceCancels)
{
    Click(VPoint(130, 150)); // released before the rubber line: click mode
    Settle();
    auto* connecter = dynamic_cast<OVObjectConnecter*>(view_->GetTracker());
    ASSERT_TRUE(connecter);
    EXPECT_TRUE(connecter->InClickMode());
    // No button flag from here on: in click mode the rubber line follows the free pointer, and the
    // prompt tells what a click at that place would do.
    Move(VPoint(250, 250));
    EXPECT_EQ(UINT(OVObjectConnecter::kPromptCancel), view_->GetPromptId());
    Click(VPoint(250, 250)); // a bend point, not used
    Move(VPoint(330, 450));
    EXPECT_EQ(UINT(OVObjectConnecter::kPromptComplete), view_->GetPromptId());
    // A single click on a symbol is enough in click mode, unlike the double click that drag mode
    // needs.
    Click(VPoint(330, 450));
    Settle();
    std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(a, ConnectionOf(lines[0]).startId);
    EXPECT_EQ(b, ConnectionOf(lines[0]).endId);
    EXPECT_FALSE(Tracking());

    Click(VPoint(130, 150));
    Move(VPoint(250, 250));
    // Over empty space the double click gives the line up. The first line must still be the only
    // one, both in the drawing and in a's list.
    DoubleClick(VPoint(250, 250));
    Settle();
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(1u, Listed(kKindConnectingLine).size());
    EXPECT_EQ(std::vector<int32_t>{lines[0]}, LinesOf(a));
}

// Escape comes through the frame's accelerators as a command: the line
// tools give up in either mode, zoomed and scrolled, and nothing is made.
TEST_F(Connecter, EscapeThroughTheFrameCancelsInDragAndInClickMode)
{
    Drawing()->SetSize(VPoint(2000, 2000));
    view_->SetZoom(150);
    // The scroll range has to match the new size and zoom before the view can be scrolled.
    view_->SetScrollSizeForZoom();
    view_->ScrollToDevicePoint(POINT{120, 90});
    // At 150 percent, 120 pixels across are 80 units and 90 pixels down are 60, so the client's
    // corner shows document point (60, 80), v first.
    ASSERT_EQ(VPoint(60, 80), view_->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument));
    for (bool clickMode : {false, true}) {
        SCOPED_TRACE(clickMode ? "click mode" : "drag mode");
        if (clickMode) {
            Click(VPoint(130, 150));
            Move(VPoint(250, 300));
            Click(VPoint(250, 300)); // a bend point
        } else {
            Press(VPoint(130, 150));
            Move(VPoint(250, 150), MK_LBUTTON);
            Release(VPoint(250, 150)); // a bend point
        }
        Move(VPoint(330, 450), clickMode ? 0 : MK_LBUTTON);
        ASSERT_TRUE(Tracking());
        ASSERT_EQ(clickMode, dynamic_cast<OVObjectConnecter*>(view_->GetTracker())->InClickMode());
        // The key goes through the message loop and not straight to the view, so that the frame's
        // accelerators can turn it into a command.
        PressKeyThroughLoop(app, view_->m_hWnd, VK_ESCAPE);
        EXPECT_FALSE(Tracking());
        // A cancelled line must also let go of the mouse, or the window would go on receiving
        // every mouse message.
        EXPECT_EQ(nullptr, ::GetCapture());
        DoubleClick(VPoint(330, 450)); // would have completed the line
        Settle();
        EXPECT_TRUE(Listed(kKindConnectingLine).empty());
        EXPECT_TRUE(LinesOf(a).empty());
        EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
        // Otherwise the next round would begin with a tracker still running.
        if (Tracking()) // the double click started another line: give it up
            view_->GetTracker()->Abort();
    }
}

TEST_F(Connecter, TrimmingKeepsTheLastPointInTheStartAndTheFirstInTheEnd)
{
    struct Case {
        const char* name;
        Points points;
        Points kept;
    };
    const VPoint inA1(120, 120), inA2(140, 180), out1(250, 250), out2(250, 450), inB1(320, 420), inB2(340, 480);
    // inA1 and inA2 lie in a, inB1 and inB2 in b, the other two in neither. In the case "both",
    // inA1 goes because inA2 is still inside a, and inB2 goes because inB1 is already inside b:
    // five points become three. In the last case the path ends outside b, so nothing is cut.
    const Case cases[] = {
        {"nothing to trim", {inA1, out1, inB1}, {inA1, out1, inB1}},
        {"wandered in the start symbol", {inA1, inA2, out1, inB1}, {inA2, out1, inB1}},
        {"deep in the end symbol", {inA1, out1, out2, inB1, inB2}, {inA1, out1, out2, inB1}},
        {"both", {inA1, inA2, out1, inB1, inB2}, {inA2, out1, inB1}},
        {"never below two points", {inA1, inA2, inB1}, {inA2, inB1}},
        {"an end outside the end symbol keeps all", {inA1, out1, inB1, out2}, {inA1, out1, inB1, out2}},
    };
    for (const Case& c : cases) {
        std::vector<OVLinePoint> points;
        for (VPoint p : c.points)
            points.emplace_back(p.v, p.h);
        // The array is trimmed in place and the new count returned; entries from that count on are
        // no longer part of the line.
        const int32_t count =
            OVObjectConnecter::TrimConnectionPoints(view_, points.data(), int32_t(points.size()), a, b);
        Points kept;
        for (int32_t i = 0; i < count; ++i)
            kept.push_back(points[size_t(i)].Point());
        EXPECT_EQ(c.kept, kept) << c.name;
    }
}

TEST_F(Connecter, OnAGroupOnlyAMemberStartsALineAndTheGroupsEmptyAreaBeeps)
{
    const OVObjectId left = AddObject(kKindRectangle, VRect(400, 100, 460, 160));
    const OVObjectId right = AddObject(kKindRectangle, VRect(400, 220, 460, 280));
    Drawing()->SelectObject(true, left);
    Drawing()->SelectObject(true, right);
    // The command belongs to the unique_ptr until it has been initialised. release() then hands it
    // to PostCommand, so it is not deleted here as well.
    std::unique_ptr<ZGroupCmd> group(new ZGroupCmd);
    ASSERT_TRUE(group->Init(Drawing(), ZGroupCmd::kGroupCommand));
    ASSERT_TRUE(view_->PostCommand(group.release()));
    Settle();
    ASSERT_NE(0, Drawing()->GetObject(left)->groupId);

    // The members end at h 160 and begin again at 220, so h 190 hits the group's rectangle but no
    // member.
    Press(VPoint(430, 190)); // between the members, inside the group's rectangle
    Release(VPoint(430, 190));
    Settle();
    EXPECT_EQ(1, beeps);
    EXPECT_FALSE(Tracking());

    Press(VPoint(430, 130));
    Move(VPoint(330, 450), MK_LBUTTON);
    Release(VPoint(330, 450));
    DoubleClick(VPoint(330, 450));
    Settle();
    const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    // The line starts at the member itself, not at the group, and the member's own list holds it.
    // The beep count below is still the one from the empty area.
    EXPECT_EQ(left, ConnectionOf(lines[0]).startId);
    EXPECT_EQ(b, ConnectionOf(lines[0]).endId);
    EXPECT_EQ(std::vector<int32_t>{lines[0]}, LinesOf(left));
    EXPECT_EQ(1, beeps);
}

// Pictures are served by a manager that takes no connecting line.
class RefusingManager : public SymbolManager {
public:
    // Both arguments are ignored: the answer is no for whatever symbol and end is asked about.
    bool CanConnect(int32_t, OVObjectId) override { return false; }
};

bool MakeManagersRefusingPictures(OVDocument& document, SymbolManager* slots[kManagerSlotCount])
{
    // The usual managers are made first, so only the picture slot differs from a normal document.
    if (!MakeDocumentManagers(document, slots))
        return false;
    // The manager being replaced is released before its slot is overwritten, since nothing would
    // point to it afterwards.
    ReleaseDocumentManager(slots[kPictureManagerSlot]);
    slots[kPictureManagerSlot] = new RefusingManager;
    // The new manager must know its document like the others, and if it cannot be attached the
    // whole hook reports failure.
    return slots[kPictureManagerSlot]->AttachDocument(&document);
}

class ConnecterWithRefusingSymbol : public Connecter {
protected:
    // The hooks have to be in place before NewView makes the document, which is why this is not
    // done in SetUp.
    void BeforeView() override
    {
        OVDocument::SymbolManagerHooks hooks;
        hooks.make = MakeManagersRefusingPictures;
        hooks.destroy = ReleaseDocumentManager;
        hooks.showsSymbolNumber = ManagerShowsSymbolNumber;
        OVDocument::SetSymbolManagerHooks(hooks);
    }
    void SetUp() override
    {
        Connecter::SetUp();
        // Placed straight below a, with its centre at (330, 150) and clear of b.
        refusing = AddObject(kKindMetafile, VRect(300, 100, 360, 200));
    }
    OVObjectId refusing = 0;
};

TEST_F(ConnecterWithRefusingSymbol, ASymbolThatRefusesBeepsOnThePressAndInClickMode)
{
    // The symbol refuses to be the start, so the press beeps and no line is begun.
    Click(VPoint(330, 150));
    Settle();
    EXPECT_EQ(1, beeps);
    EXPECT_FALSE(Tracking());

    Click(VPoint(130, 150)); // click mode from A
    Move(VPoint(330, 150));
    EXPECT_EQ(UINT(OVObjectConnecter::kPromptOtherSymbol), view_->GetPromptId());
    // Refusing to be the end is milder: a beep, but the line goes on and can still be completed on
    // b below.
    Click(VPoint(330, 150));
    Settle();
    EXPECT_EQ(2, beeps);
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(Listed(kKindConnectingLine).empty());

    Move(VPoint(330, 450));
    Click(VPoint(330, 450));
    Settle();
    const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(b, ConnectionOf(lines[0]).endId);
    EXPECT_TRUE(LinesOf(refusing).empty());
}

TEST_F(ConnecterWithRefusingSymbol, InClickModeTheStatusBarSaysWhatTheNextClickDoes)
{
    CStatusBar status;
    ASSERT_TRUE(status.Create(mainFrame));
    const UINT panes[] = {0};
    status.SetIndicators(panes, 1);
    Command(OVChartWindow::kZoom200Command);
    // The view is zoomed and scrolled so that document and client coordinates differ; a hit test
    // that mixed them up would show the wrong text.
    view_->ScrollToDevicePoint(POINT{60, 45});
    ASSERT_NE(0, view_->GetScrollPosition().x);

    Click(VPoint(130, 150)); // click mode from A
    const struct {
        const char* name;
        VPoint at;
        const char* text;
    } cases[] = {
        {"empty space", VPoint(250, 300), "Double click to cancel this link."},
        {"a symbol that accepts", VPoint(330, 450), "Click in the symbol to complete connection."},
        {"a symbol that refuses", VPoint(330, 150), "Click in a different symbol to complete connection."},
        {"empty space again", VPoint(230, 300), "Double click to cancel this link."},
    };
    // The cases run within one unfinished line, in this order, so each text has to replace the one
    // before it. The last case shows that the text changes back when the pointer leaves a symbol.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.at);
        EXPECT_EQ(c.text, status.GetPaneText(0));
    }
    // Gives the line up while the status bar, a local variable, still exists.
    Send(WM_KEYDOWN, VK_ESCAPE, VPoint(0, 0));
    Settle();
}

// Whether some point of either line, at its corners or along its
// segments, lies 4 or more units from every point of the other.
double DistanceToLine(double v, double h, const Points& line)
{
    // Stands for "very far"; it is also the answer for a line with fewer than two points, which
    // has no segments.
    double nearest = 1e9;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const double dv = line[i + 1].v - line[i].v, dh = line[i + 1].h - line[i].h;
        const double length = dv * dv + dh * dh;
        // `length` is the squared length. t is how far along the segment the foot of the
        // perpendicular lies, held between 0 and 1 so that it stays on the segment. For (3, 4) and
        // the segment from (0, 0) to (0, 10), t is 40 / 100 = 0.4, the foot is (0, 4) and the
        // distance 3. A segment of no length gives t 0 and avoids dividing by zero.
        const double t = length > 0 ? std::clamp(((v - line[i].v) * dv + (h - line[i].h) * dh) / length, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(line[i].v + t * dv - v, line[i].h + t * dh - h));
    }
    return nearest;
}
// Tests 21 places on every segment of a, both ends included, and answers true as soon as one is at
// least 4 units away from b.
bool Reaches(const Points& a, const Points& b)
{
    for (size_t i = 0; i + 1 < a.size(); ++i)
        for (int step = 0; step <= 20; ++step) {
            const double v = a[i].v + (a[i + 1].v - a[i].v) * step / 20.0;
            const double h = a[i].h + (a[i + 1].h - a[i].h) * step / 20.0;
            if (DistanceToLine(v, h, b) >= 4)
                return true;
        }
    return false;
}
// Both directions are needed. A short line lying on part of a longer one reaches nowhere away from
// it, but the longer one does reach away from the short one.
bool SeenApart(const Points& a, const Points& b) { return Reaches(a, b) || Reaches(b, a); }

// True on the four edges, corners included, and false inside. For a's rectangle (160, 150) is on
// the bottom edge, while (130, 150), its centre, is not on the outline.
bool OnOutline(VPoint p, VRect r)
{
    const bool acrossV = p.v >= r.top && p.v <= r.bottom, acrossH = p.h >= r.left && p.h <= r.right;
    return ((p.v == r.top || p.v == r.bottom) && acrossH) || ((p.h == r.left || p.h == r.right) && acrossV);
}

TEST_F(Connecter, ALineCompletedByClicksIsRoutedOntoBothOutlines)
{
    Command(OVChartWindow::kZoom75Command);
    // A small window at 75 percent, scrolled, so that the clicks are converted with both a scale
    // and an offset.
    SizeFrame(300, 250);
    view_->ScrollToDevicePoint(POINT{40, 30});
    ASSERT_NE(0, view_->GetScrollPosition().y);
    for (int32_t path : {1, 2, 3, 10}) {
        SCOPED_TRACE(path);
        defaults->pathTemplate = path;
        // The lines of earlier paths are kept, so the count is taken anew in each round.
        const size_t before = Listed(kKindConnectingLine).size();
        Click(VPoint(130, 150));
        Move(VPoint(250, 300));
        Click(VPoint(250, 300)); // a bend point, not used
        Move(VPoint(320, 430));
        Click(VPoint(320, 430));
        Settle();
        const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
        ASSERT_EQ(before + 1, lines.size());
        // The control points are what is drawn. The clicks were inside the symbols, so ends on the
        // outlines can come only from routing.
        const std::vector<OVLinePoint> drawn = ControlPoints(lines.back());
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_TRUE(OnOutline(drawn.front().Point(), Record(a)->bounds))
            << drawn.front().v << "," << drawn.front().h;
        EXPECT_TRUE(OnOutline(drawn.back().Point(), Record(b)->bounds)) << drawn.back().v << "," << drawn.back().h;
    }
}

// ---- A second line between the same two symbols ----------------------------------

class JoinedByAutoChart : public LineTools {
protected:
    void SetUp() override
    {
        LineTools::SetUp();
        Command(OVChartWindow::kZoom200Command);
        view_->ScrollToDevicePoint(POINT{100, 80});
    }
    // Two rectangles made with the palette, which Auto Chart joins; the
    // second one where `second` says.
    void MakeJoinedPair(VRect second)
    {
        // Auto Chart is on just while the pair is made. It is switched off below, so that the
        // tests alone add further connections.
        defaults->autoChart = 1;
        defaults->paletteTool = kKindRectangle;
        Drag(VPoint(100, 100), VPoint(160, 200));
        Settle();
        // Text editing is ended before the next drag, so that the drag goes to the palette tool.
        view_->EndTextEdit(true);
        Drag(second.TopLeft(), second.BottomRight());
        Settle();
        view_->EndTextEdit(true);
        Settle();
        const std::vector<OVObjectId> rects = Listed(kKindRectangle);
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_EQ(2u, rects.size());
        a = rects[0];
        b = rects[1];
        ASSERT_EQ(1u, Listed(kKindConnectingLine).size()) << "Auto Chart joined them";
        defaults->autoChart = 0;
        defaults->paletteTool = kKindConnectingLine;
    }
    VPoint Centre(OVObjectId id)
    {
        const VRect r = Record(id)->bounds;
        return VPoint(int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2));
    }
    void ConnectByClicks()
    {
        // Released without a move, this click starts click mode, so one more click on b completes
        // the line.
        Click(Centre(a));
        Move(VPoint(250, 300));
        Move(Centre(b));
        Click(Centre(b));
        Settle();
    }
    void ConnectByDrag()
    {
        Press(Centre(a));
        Move(Centre(b), MK_LBUTTON);
        // The release over b adds a bend only; the double click after it completes the line.
        Release(Centre(b));
        DoubleClick(Centre(b));
        Settle();
    }
    Points Drawn(OVObjectId line)
    {
        // Reads the control points, where the fixture's PointsOf reads the stored path. Whether
        // two lines can be told apart depends on what is drawn.
        Points points;
        for (const OVLinePoint& point : ControlPoints(line))
            points.push_back(point.Point());
        return points;
    }
    OVObjectId a = 0;
    OVObjectId b = 0;
};

TEST_F(JoinedByAutoChart, ASecondConnectionIsDrawnBesideTheFirstForEveryPathAndPlace)
{
    const struct {
        const char* name;
        VRect second;
    } places[] = {{"below right", VRect(300, 400, 360, 500)}, {"beside", VRect(100, 400, 160, 500)},
                  {"below", VRect(300, 100, 360, 200)}};
    for (const auto& place : places)
        for (int32_t path : {1, 2, 3, 4, 9, 10, 11, 12, 13})
            for (bool byClicks : {true, false}) {
                SCOPED_TRACE(std::string(place.name) + ", path " + std::to_string(path) +
                             (byClicks ? ", by clicks" : ", by a drag"));
                // Set before the pair is made, so the first line and the second both use this
                // path. Three places, nine paths and two ways of connecting make 54 rounds.
                defaults->pathTemplate = path;
                MakeJoinedPair(place.second);
                const OVObjectId first = Listed(kKindConnectingLine)[0];
                byClicks ? ConnectByClicks() : ConnectByDrag();
                const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
                ASSERT_EQ(2u, lines.size()) << "the second connection is made";
                const OVObjectId second = lines[1];
                EXPECT_EQ(a, ConnectionOf(second).startId);
                EXPECT_EQ(b, ConnectionOf(second).endId);
                // Two lines may share stretches; it is enough that one of them somewhere runs 4 or
                // more units away from the other.
                EXPECT_TRUE(SeenApart(Drawn(first), Drawn(second)));
                for (VPoint p : Drawn(second))
                    EXPECT_TRUE(p.v >= 0 && p.h >= 0) << "on the page";
                EXPECT_TRUE(OnOutline(Drawn(second).front(), Record(a)->bounds));
                EXPECT_TRUE(OnOutline(Drawn(second).back(), Record(b)->bounds));
                // MakeJoinedPair insists on exactly two rectangles and one line, so every round
                // has to clear the drawing. Listed returns its own vector, so deleting while going
                // through it does no harm.
                for (OVObjectId id : Listed(kKindConnectingLine))
                    Drawing()->DeleteObject(id);
                for (OVObjectId id : Listed(kKindRectangle))
                    Drawing()->DeleteObject(id);
                // The symbol remembered here may have just been deleted, and the next round must
                // not build on it.
                Drawing()->lastSelected = 0;
                GetCommandCenter().Init();
            }
}

TEST_F(JoinedByAutoChart, EachFurtherConnectionLiesApartAndStaysApartWhenASymbolMoves)
{
    defaults->pathTemplate = 1;
    MakeJoinedPair(VRect(300, 400, 360, 500));
    ConnectByClicks();
    ConnectByClicks();
    std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ((std::vector<int32_t>{lines[0], lines[1], lines[2]}), LinesOf(a)) << "the drawing holds all three";
    // Compares every pair once: 0 with 1, 0 with 2 and 1 with 2. The points are read anew on each
    // call, so the second call sees the lines as routed after the move.
    auto apart = [&] {
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_TRUE(SeenApart(Drawn(lines[i]), Drawn(lines[j]))) << i << " and " << j;
    };
    apart();

    // B nudged a grid step right with Ctrl and the arrow key: all three are
    // routed again and still lie apart.
    Select({b});
    const VRect before = Record(b)->bounds;
    PressKeyThroughLoop(app, view_->m_hWnd, VK_RIGHT, kLoopControl);
    Settle();
    // Without this check the test would pass even if the key had moved nothing.
    ASSERT_GT(Record(b)->bounds.left, before.left);
    apart();
    EXPECT_TRUE(OnOutline(Drawn(lines[2]).back(), Record(b)->bounds));
}

TEST_F(Connecter, ALineThatCannotBeConnectedLeavesNothingBehind)
{
    // B's list claims five slots it does not hold: B cannot list the line.
    const std::vector<uint8_t> damaged = {5, 0, 0, 0};
    SetFieldBytes(b, kKeyLineConnInfo, damaged);
    // Counted after the list was damaged, so only the attempted connection can change it.
    const uint32_t records = Document()->GetFieldsDatabase()->GetRecordCount();

    Press(VPoint(130, 150));
    Move(VPoint(330, 450), MK_LBUTTON);
    Release(VPoint(330, 450));
    DoubleClick(VPoint(330, 450));
    Settle();
    EXPECT_FALSE(Tracking());
    // The two rectangles stay, so the drawing cannot be expected to be empty; every object is
    // looked at for its kind instead.
    for (OVObjectId id = Drawing()->FirstObject(kFilterEvery); id != 0; id = Drawing()->NextObject(id, kFilterEvery))
        EXPECT_NE(kKindConnectingLine, Drawing()->GetObject(id)->kind) << id;
    // a could have listed the line, so an empty list shows that a half-made connection is taken
    // back on the good side too.
    EXPECT_TRUE(LinesOf(a).empty());
    // b's bytes stay as they were: the failed attempt neither repairs nor overwrites them.
    EXPECT_EQ(damaged, FieldBytes(b, kKeyLineConnInfo));
    EXPECT_EQ(records, Document()->GetFieldsDatabase()->GetRecordCount());
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
}

} // namespace
