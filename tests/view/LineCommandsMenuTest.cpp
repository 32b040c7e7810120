// The chart view's line commands: Swap Arrows, Copy and Apply Line Path
// through the program's line-path clipboard, and Auto Nodes.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "foundation/VUndoCmdList.h"
#include "support/LoopInput.h"
#include "framework/CCmdUI.h"
#include "model/OVDataKey.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePathClipboard.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "view/OVCommandMakers.h"

#include <vector>

namespace {

constexpr UINT kSwapArrows = 50911, kCopyLinePath = 50912, kApplyLinePath = 50913, kAutoNodes = 35695;

using Points = std::vector<OVLinePoint>;

// Fixture for commands that lean on program-wide state: the command center, the command makers,
// the line-path clipboard and the remembered node style. Resetting these in SetUp keeps one test's
// held path or style from deciding what the next test sees.
class LineCommandsMenu : public ChartViewTest {
protected:
    LineCommandsMenu() { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        OVCommandMakers::Reset();
        OVLinePathClipboard::Get().Clear();
        OVChartWindow::ForgetRememberedNodeStyle();
        ASSERT_TRUE(NewView());
        Prepare();
    }
    void TearDown() override
    {
        // The shared state is emptied while the fixture's documents and views are still there,
        // before the base class tears them down.
        GetCommandCenter().Init();
        OVLinePathClipboard::Get().Clear();
        OVChartWindow::ForgetRememberedNodeStyle();
        ChartViewTest::TearDown();
    }
    // Switches off three defaults of the current document. It acts only on that one, so a test
    // that opens a second view has to call it again.
    void Prepare()
    {
        OVDocDefaults* defaults = Document()->GetDefaults();
        defaults->autoChart = 0;
        defaults->starBurst = 0;
        defaults->askDrawingTitle = 0;
    }
    LineSymbolManager* Lines() const
    {
        // The cast is unchecked and relies on the manager registered for connecting lines being a
        // LineSymbolManager.
        return static_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindConnectingLine));
    }
    // Makes a line bounded by its path, attaches it to both symbols and then stores the points in
    // its fields record. Passing the same symbol twice makes a loop. Failures are reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    OVObjectId ConnectedLine(OVObjectId from, OVObjectId to, const Points& path)
    {
        const OVObjectId line = AddObject(kKindConnectingLine, GetLinePointsBounds(path.data(), int32_t(path.size())));
        EXPECT_TRUE(Drawing()->ConnectLine(line, from, Record(from)->bounds, to, Record(to)->bounds));
        EXPECT_TRUE(Lines()->SetPathPoints(Record(line)->fieldsRecord, path.data(), int32_t(path.size())));
        return line;
    }
    // Ctrl and the key, through the loop and the frames' accelerators.
    void PressKey(UINT key)
    {
        PressKeyThroughLoop(app, view_->m_hWnd, key, kLoopControl);
        GetCommandCenter().RunPendingCommands();
    }
    // Returns an empty list when the line has no path to read, so a comparison with expected
    // points fails instead of using stale ones.
    Points PathOf(OVObjectId line)
    {
        OVLinePointBlock path;
        return Lines()->GetPathPoints(Record(line)->fieldsRecord, &path) ? path.points : Points();
    }
};

TEST_F(LineCommandsMenu, SwapArrowsOnlyWhenEverySelectedObjectIsALine)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindRectangle, VRect(10, 200, 50, 290));
    const OVObjectId line = ConnectedLine(a, b, {{30, 90}, {30, 200}});
    const OVObjectId polyline = AddObject(kKindLine, VRect(100, 10, 140, 90));
    // The two ends get different values, since a swap of equal ones would not show.
    Record(line)->beginLineEnd = 0;
    Record(line)->endLineEnd = 5;

    // An empty selection does not count as all lines. A plain kKindLine object qualifies just as a
    // connecting line does, while one rectangle among the lines greys the item.
    const struct {
        std::vector<OVObjectId> selection;
        bool enabled;
    } cases[] = {{{}, false}, {{line}, true}, {{line, polyline}, true}, {{line, a}, false}, {{a}, false}};
    for (const auto& c : cases) {
        // SelectObject adds to the selection, so the objects of the previous case are dropped
        // first.
        Drawing()->SelectAll(false);
        for (OVObjectId id : c.selection)
            Drawing()->SelectObject(true, id);
        EXPECT_EQ(Enabled(kSwapArrows), c.enabled) << c.selection.size();
    }

    Select({line});
    Command(kSwapArrows);
    EXPECT_EQ(Record(line)->beginLineEnd, 5);
    EXPECT_EQ(Record(line)->endLineEnd, 0);
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_EQ(Record(line)->beginLineEnd, 0);
    EXPECT_EQ(Record(line)->endLineEnd, 5);
}

TEST_F(LineCommandsMenu, CopyLinePathOfALoopKeepsTheHeldPath)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindRectangle, VRect(10, 200, 50, 290));
    // Points are given as v, h: the path leaves the right edge of a at h 90, halfway down at v 30,
    // and reaches the left edge of b at h 200.
    const Points path = {{30, 90}, {30, 140}, {30, 200}};
    const OVObjectId line = ConnectedLine(a, b, path);
    // Both ends lie on the top edge of a (v 10), and the path runs through v 0 above it.
    const OVObjectId loop = ConnectedLine(a, a, {{10, 30}, {0, 30}, {0, 60}, {10, 60}});

    Select({line, loop});
    EXPECT_FALSE(Enabled(kCopyLinePath)) << "two lines";
    Select({a});
    EXPECT_FALSE(Enabled(kCopyLinePath));
    Select({line});
    ASSERT_TRUE(Enabled(kCopyLinePath));
    EXPECT_FALSE(Enabled(kApplyLinePath)) << "nothing held yet";
    Command(kCopyLinePath);
    OVLinePathClipboard& clipboard = OVLinePathClipboard::Get();
    ASSERT_TRUE(clipboard.IsHeld());
    EXPECT_EQ(clipboard.GetStartRect(), Record(a)->bounds);
    EXPECT_EQ(clipboard.GetEndRect(), Record(b)->bounds);

    Select({loop});
    // The command is sent with the loop selected while the clipboard still holds the first line's
    // path, so a copy that went through would show as different points and a different end
    // rectangle.
    Command(kCopyLinePath);
    OVLinePointBlock held;
    ASSERT_TRUE(clipboard.GetPath(&held));
    EXPECT_EQ(held.points, path) << "the loop's path is not taken";
    EXPECT_EQ(clipboard.GetEndRect(), Record(b)->bounds);
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_)) << "copying a path changes nothing";
}

TEST_F(LineCommandsMenu, APathCopiedInOneDocumentAppliesInAnotherWithUndo)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindRectangle, VRect(110, 200, 150, 290));
    // The path leaves the right edge of a at h 90, runs to h 245, the middle of b's 200 to 290,
    // and drops to b's top edge at v 110.
    const Points path = {{30, 90}, {30, 245}, {110, 245}};
    const OVObjectId line = ConnectedLine(a, b, path);
    Select({line});
    Command(kCopyLinePath);
    ASSERT_TRUE(OVLinePathClipboard::Get().IsHeld());
    OVChartWindow* first = view_;

    // NewView makes view_, and with it Document() and Drawing(), refer to the new document. The
    // copied path has to survive this in the program-wide clipboard.
    ASSERT_TRUE(NewView());
    ASSERT_NE(view_, first);
    Prepare();
    // These rectangles repeat the bounds of a and b, so the held path fits without any adjustment
    // and can be compared point for point.
    const OVObjectId c = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId d = AddObject(kKindRectangle, VRect(110, 200, 150, 290));
    const Points straight = {{50, 50}, {110, 245}};
    const OVObjectId other = ConnectedLine(c, d, straight);
    const OVObjectId box = AddObject(kKindOval, VRect(300, 300, 340, 380));

    Select({other, box});
    EXPECT_FALSE(Enabled(kApplyLinePath)) << "a line and an oval";
    Select({other});
    ASSERT_TRUE(Enabled(kApplyLinePath));
    Command(kApplyLinePath);
    EXPECT_EQ(PathOf(other), path) << "the same symbols: the same path";
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    GetCommandCenter().RunPendingCommands();
    EXPECT_EQ(PathOf(other), straight);
}

TEST_F(LineCommandsMenu, ALinePathForASelectionWithoutConnectingLinesLeavesNoUndoStep)
{
    const OVObjectId a = AddObject(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId b = AddObject(kKindRectangle, VRect(110, 200, 150, 290));
    const OVObjectId line = ConnectedLine(a, b, {{30, 90}, {30, 245}, {110, 245}});
    Select({a, b});
    Command(32837); // a pen width: the step that Undo must still reach
    VUndoCmdList* undo = GetCommandCenter().UndoList();
    // Counted after the pen width command, so that any step added by the path commands below
    // raises the number.
    const uint32_t steps = undo->GetCount();
    ASSERT_EQ(3, Record(a)->penWidth);

    // Two path keys and a path menu command go to a selection of rectangles only. An empty step
    // posted by any of them would be what Undo takes back, and the pen width would stay 3.
    PressKey('1');
    PressKey('5');
    Command(32103);
    EXPECT_EQ(steps, undo->GetCount()) << "nothing was made: nothing is posted";
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_NE(3, Record(a)->penWidth) << "Undo undoes the pen width";
    // Puts the pen width step back in force, so that the next command follows it and the count
    // becomes steps + 1.
    ASSERT_TRUE(GetCommandCenter().Redo(view_));

    // With the line among them the key gives it its path, as one step.
    Select({a, line});
    PressKey('2');
    EXPECT_EQ(steps + 1, undo->GetCount());
    // The key 2 arrives as lineSetting 2 on the line; the rectangle selected with it does not
    // prevent the change.
    EXPECT_EQ(2, Record(line)->lineSetting);
}

TEST_F(LineCommandsMenu, AutoNodesSwitchesTheNodeStyleOffAndBackOn)
{
    OVDocDefaults* defaults = Document()->GetDefaults();
    defaults->lineCrossings = 0;
    // 30 lies outside the accepted 2 to 24, so switching on has to replace it with 8.
    defaults->crossingNodeSize = 30;
    // Cleared so that the modified flag seen later can come only from the command.
    Document()->SetModifiedFlag(false);

    RecordingUI ui = Update(kAutoNodes);
    EXPECT_EQ(ui.enabled, 1);
    EXPECT_EQ(ui.checked, 0);
    Command(kAutoNodes);
    EXPECT_EQ(defaults->lineCrossings, OVDocument::kNodeJump) << "jumps the first time";
    EXPECT_EQ(defaults->crossingNodeSize, 8) << "a size outside 2..24";
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(Update(kAutoNodes).checked, 1);
    // The node style changes the document's defaults and marks it modified, but posts no undo
    // step.
    EXPECT_FALSE(GetCommandCenter().CanUndo(view_));

    // Writing the defaults directly puts another style in force. The next command switches it off
    // and must remember kNodeSkip, not the jump style used earlier; size 5 is within range and is
    // kept.
    defaults->lineCrossings = OVDocument::kNodeSkip;
    defaults->crossingNodeSize = 5;
    Command(kAutoNodes);
    // Off is stored as 1, not as the 0 the test began with; the item is unchecked for both values.
    EXPECT_EQ(defaults->lineCrossings, 1) << "off";
    EXPECT_EQ(Update(kAutoNodes).checked, 0);
    Command(kAutoNodes);
    EXPECT_EQ(defaults->lineCrossings, OVDocument::kNodeSkip) << "the style in force before";
    EXPECT_EQ(defaults->crossingNodeSize, 5);
}

TEST_F(LineCommandsMenu, AutoNodesIsGreyedInTheMasterPage)
{
    const int32_t master = Document()->MakeMasterPage();
    ASSERT_NE(master, 0);
    ASSERT_TRUE(view_->SetDrawing(Document(), master));
    // With 0 in the defaults, a command that ran would store a node style, so the value shows
    // whether the master page really refused it.
    Document()->GetDefaults()->lineCrossings = 0;
    EXPECT_EQ(Update(kAutoNodes).enabled, 0);
    Command(kAutoNodes);
    EXPECT_EQ(Document()->GetDefaults()->lineCrossings, 0);
}

// A chart to look at the menus with, written only when asked for: two
// joined symbols, a line crossing their line, a polygon and a lone symbol.
TEST_F(LineCommandsMenu, WritesTheChartForLooking)
{
    // The variable holds the path of the file to write. Without it the test is skipped, so
    // ordinary runs leave no file behind.
    char target[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ORVANTA_LOOK_DOCUMENT", target, sizeof target) == 0)
        GTEST_SKIP() << "no chart asked for";
    const OVObjectId a = AddObject(kKindRectangle, VRect(60, 60, 110, 180));
    const OVObjectId b = AddObject(kKindRectangle, VRect(60, 300, 110, 420));
    const OVObjectId line = ConnectedLine(a, b, {{85, 180}, {85, 300}});
    Record(line)->endLineEnd = 2;
    const OVObjectId d = AddObject(kKindOval, VRect(5, 200, 35, 280));
    const OVObjectId e = AddObject(kKindOval, VRect(150, 200, 190, 280));
    // This line runs down h 240 from v 35 to v 150 and crosses the first line, which runs along v
    // 85 from h 180 to 300, at (85, 240).
    ConnectedLine(d, e, {{35, 240}, {150, 240}});
    const OVObjectId polygon = AddObject(kKindPolygon, VRect(250, 60, 330, 180));
    // A triangle that fills the polygon's bounds: the middle of the top edge, then the bottom
    // right and bottom left corners.
    const OVLinePoint corners[] = {{250, 120}, {330, 180}, {330, 60}};
    ASSERT_TRUE(Lines()->SetPathPoints(Record(polygon)->fieldsRecord, corners, 3));
    AddObject(kKindRoundRect, VRect(250, 300, 300, 420));
    ::DeleteFileA(target);
    Document()->SetModifiedFlag(true);
    ASSERT_TRUE(Document()->DoSave(target));
}

} // namespace
