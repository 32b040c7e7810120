// Curved and dashed lines on the selection, and the default line modes and
// automatic modes with the main window's menu checks.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/DCharModeCmd.h"
#include "commands/LineStyleCmd.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "model/OVDataKey.h"
#include "symbols/OVLinePointBlock.h"

#include <array>
#include <cstring>

namespace {

using Defaults = std::array<uint8_t, sizeof(OVDocDefaults)>;

// Builds lines whose style bit and per-point curve flags agree, sends a command through the
// window's queue and reads both back. A line keeps its look in two places, the record's lineStyle
// and the point lists, so the tests check them together. The later tests select nothing and work
// on the document's defaults instead.
class LineStyleCmdTest : public EditCommandsTest {
protected:
    // A line of three points with path and computed points, curved or not.
    OVObjectId Line(int32_t kind, bool curved)
    {
        // Bounds are top, left, bottom, right, and the three points below span them exactly, from
        // (10, 10) to (50, 90).
        const OVObjectId id = fixture.Place(kind, VRect(10, 10, 50, 90));
        OVObjectRecord* record = Top()->GetObject(id);
        record->lineStyle = curved ? LineStyleCmd::kCurved : 0;
        const uint16_t flags = curved ? OVLinePoint::kCurve : 0;
        OVLinePointBlock block;
        block.points = {OVLinePoint(10, 10, flags), OVLinePoint(30, 50, flags), OVLinePoint(50, 90, flags)};
        block.bounds = VRect(10, 10, 50, 90);
        // The same points go into the path field and the computed points field, so a command that
        // changes only one of them is noticed.
        block.WriteField(*fixture.document, record->fieldsRecord, fixture.document->GetDataKeyField(kKeyLinePathInfo));
        block.WriteField(*fixture.document, record->fieldsRecord, fixture.document->GetDataKeyField(kKeyLinePts));
        // The line stays selected, so every call adds one more line to the selection that Run acts
        // on.
        Top()->SelectObject(true, id);
        return id;
    }
    OVLinePointBlock Points(OVObjectId id, int key)
    {
        OVLinePointBlock block;
        OVLinePointBlock::ReadField(*fixture.document, Top()->GetObject(id)->fieldsRecord,
                                    fixture.document->GetDataKeyField(key), &block);
        return block;
    }
    // Every point of the block has the curve bit as asked.
    static bool AllCurved(const OVLinePointBlock& block, bool curved)
    {
        // The flag is reduced to a bool before the comparison: with curved false, a single point
        // that still has kCurve ends the loop with false.
        for (const OVLinePoint& p : block.points)
            if (((p.flags & OVLinePoint::kCurve) != 0) != curved)
                return false;
        // An empty list fails for either value of curved, so lost points cannot pass as straight
        // ones.
        return !block.points.empty();
    }
    bool Run(int32_t id)
    {
        Top()->summaryStale = 1; // as after an accelerator, with no update query before
        // The selection decides what is tested: with objects selected the line command changes
        // them, with none the mode command changes the document's defaults.
        VCommand* command = Top()->CountSelected() > 0 ? LineStyleCmd().CreateForCommand(window.get(), id, 0)
                                                       : DCharModeCmd().CreateForCommand(window.get(), id, 0);
        if (!command)
            return false;
        // Posting only queues the command. It has to be run here, or the caller would look at the
        // state before it.
        window->PostCommand(command);
        RunPending();
        return true;
    }
    Defaults DefaultsSnapshot() const
    {
        // The whole structure is copied as raw bytes, so comparing two snapshots also shows a
        // change in a default that the test does not name.
        Defaults bytes;
        std::memcpy(bytes.data(), fixture.document->GetDefaults(), bytes.size());
        return bytes;
    }
};

TEST_F(LineStyleCmdTest, CurvedLineStraightensAllCurvedLinesAndCurvesAMix)
{
    // The command looks at the selection as a whole. Two curved lines become straight; later the
    // same two with a straight one are a mix, and all three become curved.
    const OVObjectId a = Line(kKindConnectingLine, true);
    const OVObjectId b = Line(kKindLine, true);
    // Drops what was logged while the lines were placed. Removed() is not cleared, so the check
    // below also requires that placing them removed no crossings.
    CrossingLog::Updated().clear();
    ASSERT_TRUE(Run(LineStyleCmd::kCurvedLine));
    for (OVObjectId id : {a, b}) {
        EXPECT_EQ(0, Top()->GetObject(id)->lineStyle & LineStyleCmd::kCurved);
        EXPECT_TRUE(AllCurved(Points(id, kKeyLinePathInfo), false));
        EXPECT_TRUE(AllCurved(Points(id, kKeyLinePts), false));
    }
    EXPECT_EQ(std::vector<OVObjectId>{a}, CrossingLog::Updated()) << "only the connecting line has crossings";
    EXPECT_EQ(std::vector<OVObjectId>{a}, CrossingLog::Removed());

    ASSERT_TRUE(Undo());
    for (OVObjectId id : {a, b}) {
        // Compares the whole style word, not just the curve bit, so undo may not leave any other
        // style behind.
        EXPECT_EQ(LineStyleCmd::kCurved, Top()->GetObject(id)->lineStyle);
        EXPECT_TRUE(AllCurved(Points(id, kKeyLinePathInfo), true));
        EXPECT_EQ(0, Points(id, kKeyLinePts).Count()) << "computed points are rebuilt from the path";
    }
    ASSERT_TRUE(Redo());
    EXPECT_EQ(0, Top()->GetObject(a)->lineStyle);
    // Leaves a and b curved again for the second half, and the flush then empties the redo list,
    // which still holds the undone command.
    ASSERT_TRUE(Undo());
    FlushHistory();

    const OVObjectId straight = Line(kKindLine, false);
    ASSERT_TRUE(Run(LineStyleCmd::kCurvedLine));
    for (OVObjectId id : {a, b, straight}) {
        EXPECT_EQ(LineStyleCmd::kCurved, Top()->GetObject(id)->lineStyle & LineStyleCmd::kCurved);
        EXPECT_TRUE(AllCurved(Points(id, kKeyLinePathInfo), true));
    }
    // Only the straight line's computed points are checked: AllCurved fails on an empty list, and
    // undo was seen above to leave a and b without theirs.
    EXPECT_TRUE(AllCurved(Points(straight, kKeyLinePts), true));
}

TEST_F(LineStyleCmdTest, DashedLineTogglesTheDashOfTheSelectionAndAPathIdClearsBoth)
{
    // Starts curved to show that the dash toggles on its own: curved, curved and dashed, curved
    // again, and then no style at all.
    const OVObjectId a = Line(kKindLine, true);
    ASSERT_TRUE(Run(LineStyleCmd::kDashedLine));
    EXPECT_EQ(LineStyleCmd::kCurved | LineStyleCmd::kDashed, Top()->GetObject(a)->lineStyle);
    ASSERT_TRUE(Run(LineStyleCmd::kDashedLine));
    EXPECT_EQ(LineStyleCmd::kCurved, Top()->GetObject(a)->lineStyle);
    // The dash is already off here, so the curve bit and the path's curve flags are what this id
    // visibly clears. One undo brings the curve back.
    ASSERT_TRUE(Run(32095));
    EXPECT_EQ(0, Top()->GetObject(a)->lineStyle);
    EXPECT_TRUE(AllCurved(Points(a, kKeyLinePathInfo), false));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(LineStyleCmd::kCurved, Top()->GetObject(a)->lineStyle);
    // The line is still selected, so it is the id that is refused here, not an empty selection.
    EXPECT_EQ(nullptr, LineStyleCmd().CreateForCommand(window.get(), 32063, 0));
}

// An application whose main window has a Lines menu with the four modes.
struct MenuProgram {
    MenuProgram() : app("Test")
    {
        menu = ::CreateMenu();
        // Relies on the mode ids being consecutive from kCurvedLine to kStarBurst.
        for (UINT id = DCharModeCmd::kCurvedLine; id <= DCharModeCmd::kStarBurst; ++id)
            ::AppendMenuA(menu, MF_STRING, id, "Mode");
        // The menu is given to the window, and Windows destroys a window's menu along with it.
        // That is why the destructor does not destroy the menu itself.
        HWND handle = ::CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                                        ::GetModuleHandleA(nullptr), nullptr);
        main.Attach(handle);
        // Run passes only the chart window, whose frame has no menu, so the menu with the checks
        // has to be reached through the application's main window.
        app.m_pMainWnd = &main;
    }
    ~MenuProgram()
    {
        // The application lets go of the window first. Detach then takes the handle out of the
        // wrapper, so main does not keep the handle of a destroyed window.
        app.m_pMainWnd = nullptr;
        HWND handle = main.Detach();
        ::DestroyWindow(handle);
    }
    // Ask only for ids the constructor added: GetMenuState answers -1 for an unknown item, and
    // that value has the checked bit set too.
    bool Checked(UINT id) const { return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

    CWinApp app;
    CWnd main;
    HMENU menu = nullptr;
};

TEST_F(LineStyleCmdTest, DefaultLineModesToggleWithTheirMenuChecks)
{
    MenuProgram program;
    OVDocDefaults& d = *fixture.document->GetDefaults();
    // Dashed is on beforehand, so switching Curved must add its bit and keep the other.
    d.lineStyle = LineStyleCmd::kDashed;
    const Defaults before = DefaultsSnapshot();
    ASSERT_TRUE(Run(DCharModeCmd::kCurvedLine));
    EXPECT_EQ(LineStyleCmd::kCurved | LineStyleCmd::kDashed, d.lineStyle);
    EXPECT_TRUE(program.Checked(DCharModeCmd::kCurvedLine));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(before, DefaultsSnapshot());
    EXPECT_FALSE(program.Checked(DCharModeCmd::kCurvedLine));
    // The test never checked this item itself. Undo must therefore set the checks from the
    // restored defaults, also for the mode that the command did not switch.
    EXPECT_TRUE(program.Checked(DCharModeCmd::kDashedLine));
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(program.Checked(DCharModeCmd::kCurvedLine));
    ASSERT_TRUE(Run(DCharModeCmd::kDashedLine));
    // Redo had brought back curved and dashed together, so switching the dash off leaves only the
    // curve.
    EXPECT_EQ(LineStyleCmd::kCurved, d.lineStyle);
    EXPECT_FALSE(program.Checked(DCharModeCmd::kDashedLine));
}

TEST_F(LineStyleCmdTest, AutoChartOnSwitchesStarBurstOffAndUndoSwitchesItBack)
{
    MenuProgram program;
    OVDocDefaults& d = *fixture.document->GetDefaults();
    // The default and its menu check are both set by hand, so the menu agrees with the document
    // before the command has to clear both.
    d.starBurst = 1;
    ::CheckMenuItem(program.menu, DCharModeCmd::kStarBurst, MF_BYCOMMAND | MF_CHECKED);
    ASSERT_TRUE(Run(DCharModeCmd::kAutoChart));
    EXPECT_EQ(1, d.autoChart);
    EXPECT_EQ(0, d.starBurst);
    EXPECT_TRUE(program.Checked(DCharModeCmd::kAutoChart));
    EXPECT_FALSE(program.Checked(DCharModeCmd::kStarBurst));
    // One undo has to restore both modes, because switching one on and the other off was a single
    // command.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(0, d.autoChart);
    EXPECT_EQ(1, d.starBurst);
    EXPECT_FALSE(program.Checked(DCharModeCmd::kAutoChart));
    EXPECT_TRUE(program.Checked(DCharModeCmd::kStarBurst));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(1, d.autoChart);
    EXPECT_EQ(0, d.starBurst);
    ASSERT_TRUE(Run(DCharModeCmd::kAutoChart));
    // Star Burst was on before the first run, but this run starts from the redone state, where it
    // is off, and must not bring it back.
    EXPECT_EQ(0, d.autoChart);
    EXPECT_EQ(0, d.starBurst) << "switching off leaves the other off";
    EXPECT_FALSE(program.Checked(DCharModeCmd::kAutoChart));
}

} // namespace
