// The line tools in a real hidden document window: mouse messages are sent to
// the view, the loop is pumped until the command centre is idle, and the new
// line's points, connections and lists are read back, through undo and redo.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "framework/ShellSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVObjectKind.h"
#include "view/OVLineCreater.h"
#include "view/OVObjectConnecter.h"


#include <vector>

namespace {

using Points = std::vector<VPoint>;

class LineTools : public ChartViewTest {
protected:
    LineTools() { recording = false; }

    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_TRUE(NewView());
        SizeFrame(700, 600);
        defaults = Document()->GetDefaults();
        defaults->paletteTool = kKindLine;
        defaults->contextCursor = 0;
        defaults->snapToGrid = 0;
        defaults->markersShown = 0;
        defaults->lineStyle = 0;
        defaults->askDrawingTitle = 0;
        Clock::FixTickCount([this] { return ticks; });
        previousBeep = ShellSeam::SetBeepHandler([this](UINT) { ++beeps; });
    }

    void TearDown() override
    {
        ShellSeam::SetBeepHandler(previousBeep);
        Clock::Reset();
        KeyState::Reset();
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    LPARAM At(VPoint document) const
    {
        const VPoint client = view_->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
        return MAKELPARAM(uint16_t(client.h), uint16_t(client.v));
    }
    void Send(UINT message, WPARAM keys, VPoint document)
    {
        ::SendMessageA(view_->m_hWnd, message, keys, At(document));
    }
    void Settle()
    {
        PumpMessages();
        GetCommandCenter().RunPendingCommands();
    }
    // A move after enough time for the press to count as a drag.
    void Move(VPoint to, WPARAM keys = 0)
    {
        ticks += 600;
        Send(WM_MOUSEMOVE, keys, to);
    }
    void Press(VPoint at, WPARAM keys = 0) { Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at); }
    void Release(VPoint at, WPARAM keys = 0) { Send(WM_LBUTTONUP, keys, at); }
    void Click(VPoint at, WPARAM keys = 0)
    {
        Press(at, keys);
        Release(at, keys);
    }
    // What Windows sends for a double click: press, release, double click,
    // release.
    void DoubleClick(VPoint at, WPARAM keys = 0)
    {
        Click(at, keys);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON | keys, at);
        Release(at, keys);
    }
    void Drag(VPoint from, VPoint to, WPARAM keys = 0)
    {
        Press(from, keys);
        Move(to, MK_LBUTTON | keys);
        Release(to, keys);
    }

    std::vector<OVObjectId> Listed(int32_t kind)
    {
        std::vector<OVObjectId> ids;
        for (OVObjectId id = Drawing()->FirstObject(kFilterListed); id != 0;
             id = Drawing()->NextObject(id, kFilterListed))
            if (Drawing()->GetObject(id)->kind == kind)
                ids.push_back(id);
        return ids;
    }
    std::vector<OVLinePoint> PathOf(OVObjectId line)
    {
        auto* lines = dynamic_cast<LineSymbolManager*>(Drawing()->GetObjectManager(line));
        OVLinePointBlock block;
        if (!lines || !lines->GetPathPoints(Drawing()->GetObject(line)->fieldsRecord, &block))
            return {};
        return block.points;
    }
    Points PointsOf(OVObjectId line)
    {
        Points points;
        for (const OVLinePoint& point : PathOf(line))
            points.push_back(point.Point());
        return points;
    }
    OVLineConnection ConnectionOf(OVObjectId line)
    {
        OVLineConnection ends;
        OVLineConnection::ReadField(*Document(), Drawing()->GetObject(line)->fieldsRecord, &ends);
        return ends;
    }
    // The non-zero slots of a symbol's list of connected lines.
    std::vector<int32_t> LinesOf(OVObjectId symbol)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t record = Drawing()->GetObject(symbol)->fieldsRecord;
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeyLineConnInfo));
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (!bytes.empty())
            fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        std::vector<int32_t> ids;
        for (int32_t id : OVIdList::ReadSlots(bytes.data(), uint32_t(bytes.size())))
            if (id != 0)
                ids.push_back(id);
        return ids;
    }
    bool Tracking() const { return dynamic_cast<OVLineCreater*>(view_->GetTracker()) && view_->GetTracker()->Owner(); }

    OVDocDefaults* defaults = nullptr;
    DWORD ticks = 1000;
    int beeps = 0;
    ShellSeam::BeepHandler previousBeep;
};

// ---- Line creator ----------------------------------------------------------------

TEST_F(LineTools, ADragOrTwoClicksMakeALineAndAClickThatNeverMovedKeepsTracking)
{
    Drag(VPoint(100, 100), VPoint(150, 300));
    Settle();
    std::vector<OVObjectId> lines = Listed(kKindLine);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ((Points{VPoint(100, 100), VPoint(150, 300)}), PointsOf(lines[0]));
    EXPECT_EQ(VRect(100, 100, 150, 300), Drawing()->GetObject(lines[0])->bounds);

    Click(VPoint(200, 100));
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_EQ(1u, Listed(kKindLine).size());
    Move(VPoint(260, 180));
    Click(VPoint(260, 180));
    Settle();
    lines = Listed(kKindLine);
    ASSERT_EQ(2u, lines.size());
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
    DoubleClick(VPoint(100, 300)); // two corners only
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(Listed(kKindPolygon).empty());

    Move(VPoint(250, 200));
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
        ASSERT_EQ(++made, lines.size()) << c.name;
        EXPECT_EQ((Points{c.from, c.made}), PointsOf(lines.back())) << c.name;
    }
}

TEST_F(LineTools, CurvedLineModeMarksEveryPoint)
{
    defaults->paletteTool = kKindPolygon;
    defaults->lineStyle = 1;
    Click(VPoint(100, 100));
    Move(VPoint(100, 300));
    Click(VPoint(100, 300));
    Move(VPoint(250, 200));
    DoubleClick(VPoint(250, 200));
    Settle();
    const std::vector<OVObjectId> polygons = Listed(kKindPolygon);
    ASSERT_EQ(1u, polygons.size());
    const std::vector<OVLinePoint> path = PathOf(polygons[0]);
    ASSERT_EQ(3u, path.size());
    for (const OVLinePoint& point : path)
        EXPECT_TRUE(point.IsCurve());
}

TEST_F(LineTools, EscapeAndAMenuCommandEndTheLineWithoutPostingAnything)
{
    defaults->paletteTool = kKindPolygon;
    for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_COMMAND)}) {
        Click(VPoint(100, 100));
        Move(VPoint(100, 300));
        Click(VPoint(100, 300));
        ASSERT_TRUE(Tracking());
        ::SendMessageA(view_->m_hWnd, message, message == WM_KEYDOWN ? VK_ESCAPE : 0, message == WM_KEYDOWN ? 1 : 0);
        Settle();
        EXPECT_FALSE(Tracking());
        EXPECT_TRUE(Listed(kKindPolygon).empty());
        EXPECT_FALSE(GetCommandCenter().CanUndo(view_));
    }
}

// ---- Connecter ------------------------------------------------------------------

class Connecter : public LineTools {
protected:
    void SetUp() override
    {
        LineTools::SetUp();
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
    Move(VPoint(250, 150), MK_LBUTTON);
    Release(VPoint(250, 150));
    Move(VPoint(250, 300), MK_LBUTTON);
    Move(VPoint(330, 450), MK_LBUTTON);
    Release(VPoint(330, 450)); // over the target: only a bend point
    Settle();
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(Listed(kKindConnectingLine).empty());
    DoubleClick(VPoint(330, 450));
    Settle();
    const std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    const OVLineConnection ends = ConnectionOf(lines[0]);
    EXPECT_EQ(a, ends.startId);
    EXPECT_EQ(b, ends.endId);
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
    Move(VPoint(250, 250));
    EXPECT_EQ(UINT(OVObjectConnecter::kPromptCancel), view_->GetPromptId());
    Click(VPoint(250, 250)); // a bend point, not used
    Move(VPoint(330, 450));
    EXPECT_EQ(UINT(OVObjectConnecter::kPromptComplete), view_->GetPromptId());
    Click(VPoint(330, 450));
    Settle();
    std::vector<OVObjectId> lines = Listed(kKindConnectingLine);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(a, ConnectionOf(lines[0]).startId);
    EXPECT_EQ(b, ConnectionOf(lines[0]).endId);
    EXPECT_FALSE(Tracking());

    Click(VPoint(130, 150));
    Move(VPoint(250, 250));
    DoubleClick(VPoint(250, 250));
    Settle();
    EXPECT_FALSE(Tracking());
    EXPECT_EQ(1u, Listed(kKindConnectingLine).size());
    EXPECT_EQ(std::vector<int32_t>{lines[0]}, LinesOf(a));
}

TEST_F(Connecter, TrimmingKeepsTheLastPointInTheStartAndTheFirstInTheEnd)
{
    struct Case {
        const char* name;
        Points points;
        Points kept;
    };
    const VPoint inA1(120, 120), inA2(140, 180), out1(250, 250), out2(250, 450), inB1(320, 420), inB2(340, 480);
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
        const int32_t count =
            OVObjectConnecter::TrimConnectionPoints(view_, points.data(), int32_t(points.size()), a, b);
        Points kept;
        for (int32_t i = 0; i < count; ++i)
            kept.push_back(points[size_t(i)].Point());
        EXPECT_EQ(c.kept, kept) << c.name;
    }
}

} // namespace
