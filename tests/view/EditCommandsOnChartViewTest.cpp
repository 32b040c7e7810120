// The edit commands with a real, hidden chart view as their target: Clear
// offered and made for the view's selection, undone and redone through the
// view, and a deleted lower level's own document window hidden, shown again
// and closed when the deletion commits.
#include "ChartViewFixture.h"

#include "commands/CreateSymbolCmd.h"
#include "commands/DeleteObjectCmd.h"
#include "foundation/VCommandCenter.h"
#include "symbols/OVObjectKind.h"

namespace {

// Commands wait in a command centre shared by the tests. It is initialised before and after each
// one, so that no command is carried over into the next.
class EditCommandsOnChartView : public ChartViewTest {
protected:
    EditCommandsOnChartView() { recording = false; }
    void SetUp() override
    {
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_TRUE(NewView());
        Document()->GetDefaults()->autoChart = 0;
        Document()->GetDefaults()->askDrawingTitle = 0;
    }
    void TearDown() override
    {
        // Goes before the base TearDown, while the document that the commands work on still
        // exists.
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }
    // PostCommand only queues a command. Its effect can be checked after this call, not before.
    void RunPending() { GetCommandCenter().RunPendingCommands(); }
};

TEST_F(EditCommandsOnChartView, ClearIsMadeForTheViewsSelectionAndUndoneThroughTheView)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    // The prototype is not run itself. It tells whether the command applies to the view, and
    // CreateForCommand makes the command that is posted.
    DeleteObjectCmd prototype;
    EXPECT_FALSE(prototype.MatchesCommandId(view_, DeleteObjectCmd::kClearCommand, 0)) << "nothing selected";
    Drawing()->SelectObject(true, id);
    ASSERT_TRUE(prototype.MatchesCommandId(view_, DeleteObjectCmd::kClearCommand, 0));
    VCommand* clear = prototype.CreateForCommand(view_, DeleteObjectCmd::kClearCommand, 0);
    ASSERT_NE(nullptr, clear);
    ASSERT_TRUE(view_->PostCommand(clear));
    RunPending();
    // A deleted object can still be fetched but is no longer listed, which is what lets Undo bring
    // it back under the same id.
    EXPECT_FALSE(Drawing()->GetObject(id)->IsListed());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(Drawing()->GetObject(id)->IsListed());
    EXPECT_TRUE(Drawing()->IsSelected(id)) << "back with its selection";
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_FALSE(Drawing()->GetObject(id)->IsListed());
}

TEST_F(EditCommandsOnChartView, ADeletedLowerLevelsWindowIsHiddenShownAgainAndClosedOnCommit)
{
    const OVObjectId symbol = AddObject(kKindRectangle, VRect(20, 20, 60, 120));
    const int32_t lower = Document()->NewDrawing(Drawing()->GetNumber(), symbol, false);
    ASSERT_NE(0, lower);
    // The symbol must point to the lower drawing, since the deletion follows from the symbol to
    // that drawing and its window.
    Drawing()->GetObject(symbol)->lowerDrawing = lower;
    HWND frame = nullptr;
    ASSERT_NE(nullptr, Document()->GetDrawing(lower)->ShowWindow(&frame));
    ASSERT_TRUE(frame && ::IsWindowVisible(frame));

    Drawing()->SelectObject(true, symbol);
    auto* deletion = new DeleteObjectCmd;
    ASSERT_TRUE(deletion->Init(Drawing(), true));
    ASSERT_TRUE(view_->PostCommand(deletion));
    RunPending();
    // Deleting hides the frame without destroying it, so Undo can show the same window handle
    // again.
    EXPECT_FALSE(::IsWindowVisible(frame));
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(::IsWindowVisible(frame));
    ASSERT_TRUE(GetCommandCenter().Redo(view_));
    EXPECT_FALSE(::IsWindowVisible(frame));

    VCommandCenter& center = GetCommandCenter();
    // Flushing the undo list commits the redone deletion. From here it cannot be undone, so the
    // lower drawing, its window and the symbol itself are really gone, not merely unlisted.
    center.FlushCommands(center.UndoList(), view_);
    EXPECT_EQ(nullptr, Document()->GetDrawing(lower));
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(nullptr, Drawing()->GetObject(symbol));
}

TEST_F(EditCommandsOnChartView, APaletteCreationInTheViewIsUndoneThroughIt)
{
    auto* creation = new CreateSymbolCmd;
    ASSERT_TRUE(creation->Init(Drawing(), true));
    // The symbol is made before the command is posted, so its id is known early. Running the
    // command leaves it listed and last selected.
    const OVObjectId made = creation->AddNewSymbol(kKindOval, VRect(30, 30, 80, 130));
    ASSERT_NE(0, made);
    ASSERT_TRUE(view_->PostCommand(creation));
    RunPending();
    EXPECT_TRUE(Drawing()->GetObject(made)->IsListed());
    EXPECT_EQ(made, Drawing()->lastSelected);
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_FALSE(Drawing()->GetObject(made)->IsListed());
    // Zero means that no object is last selected; Undo must not leave the id of the unlisted oval
    // there.
    EXPECT_EQ(0, Drawing()->lastSelected);
}

} // namespace
