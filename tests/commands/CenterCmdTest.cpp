// Centring the selection on the drawing's centre lines.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/CenterCmd.h"

#include <algorithm>

namespace {

// Centres a selection on a drawing of known size and checks where the symbols and their lines end
// up, with undo and redo, and when the command is offered at all. SetUp fixes the size at 792 high
// and 612 wide, so the centre lines lie at 396 and 306 and the expected offsets can be worked out
// by hand. Post runs a command to its end before returning, and Queued tells whether a line was
// handed to the route queue. That record is shared, so a test clears it just before the command it
// watches.
class CenterCmdTest : public EditCommandsTest {
protected:
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        Top()->SetSize(VPoint(792, 612));
    }
    bool Post(int32_t commandId)
    {
        auto* command = new CenterCmd;
        // False means that Init refused and nothing was posted. True says only that the command
        // ran: with a locked selection it still moves nothing.
        if (!command->Init(window.get(), commandId)) {
            delete command;
            return false;
        }
        window->PostCommand(command);
        RunPending();
        return true;
    }
    VRect Rect(OVObjectId id) { return Top()->GetObject(id)->bounds; }
    bool Queued(OVObjectId line)
    {
        const auto& queued = RecordingRouteQueue::Queued();
        return std::any_of(queued.begin(), queued.end(), [&](const QueuedLine& q) { return q.object == line; });
    }
};

TEST_F(CenterCmdTest, CenterHorizontalMovesTheBlockAndItsInnerLineUndoMovesBack)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(100, 100, 150, 150));
    const OVObjectId b = fixture.Place(kKindRectangle, VRect(200, 250, 260, 300));
    const OVObjectId outside = fixture.Place(kKindRectangle, VRect(500, 400, 540, 450));
    const OVObjectId inner = Connect(a, b);
    const OVObjectId toOutside = Connect(b, outside);
    // Known bounds for both lines, set after connecting, so that the inner line's shift can be
    // checked exactly.
    Top()->GetObject(inner)->bounds = VRect(150, 120, 230, 270);
    Top()->GetObject(toOutside)->bounds = VRect(260, 270, 520, 420);
    Top()->SelectObject(true, a);
    Top()->SelectObject(true, b);
    // Drops whatever was queued while the symbols were placed and connected.
    RecordingRouteQueue::Queued().clear();

    ASSERT_TRUE(Post(CenterCmd::kCenterHorizontal));
    EXPECT_EQ(VRect(100, 206, 150, 256), Rect(a)) << "306 - 200";
    EXPECT_EQ(VRect(200, 356, 260, 406), Rect(b));
    // The inner line is not selected, but both its ends are, so it shifts by the same 106 as the
    // symbols: 120 to 226 and 270 to 376.
    EXPECT_EQ(VRect(150, 226, 230, 376), Rect(inner));
    EXPECT_EQ(VRect(500, 400, 540, 450), Rect(outside));
    EXPECT_TRUE(Queued(toOutside)) << "the line to the unselected symbol is re-routed";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(100, 100, 150, 150), Rect(a));
    EXPECT_EQ(VRect(200, 250, 260, 300), Rect(b));
    EXPECT_EQ(VRect(150, 120, 230, 270), Rect(inner));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(VRect(100, 206, 150, 256), Rect(a));

    // Vertically: 396 - (100 + 260) / 2 = 216.
    ASSERT_TRUE(Undo());
    // Starts from the undone state. Only the tops and bottoms change now, and the lefts are back
    // at 100.
    ASSERT_TRUE(Post(CenterCmd::kCenterVertical));
    EXPECT_EQ(VRect(316, 100, 366, 150), Rect(a));
}

TEST_F(CenterCmdTest, ACentredBlockRecordsAZeroOffset)
{
    // Left 206 and right 406 have their middle at 306 already, so the offset is 0. The command
    // still leaves an undo entry, and undoing it moves nothing.
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(100, 206, 150, 406));
    Top()->SelectObject(true, a);
    auto* command = new CenterCmd;
    ASSERT_TRUE(command->Init(window.get(), CenterCmd::kCenterHorizontal));
    window->PostCommand(command);
    RunPending();
    EXPECT_EQ(VRect(100, 206, 150, 406), Rect(a));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(100, 206, 150, 406), Rect(a));
}

TEST_F(CenterCmdTest, TheItemsNeedAnUnlockedObjectThatIsNotOneLineAlone)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(100, 100, 150, 150));
    const OVObjectId b = fixture.Place(kKindRectangle, VRect(200, 250, 260, 300));
    const OVObjectId line = Connect(a, b);
    EXPECT_FALSE(CenterCmd::CanCenter(Top())) << "nothing selected";
    Top()->SelectObject(true, line);
    EXPECT_FALSE(CenterCmd::CanCenter(Top())) << "one line alone";
    Top()->SelectObject(true, a);
    // The same line no longer stands in the way once a symbol is selected with it.
    EXPECT_TRUE(CenterCmd::CanCenter(Top()));
    Top()->SelectAll(false);
    Top()->GetObject(a)->flags |= OVObjectRecord::kLocked;
    Top()->SelectObject(true, a);
    EXPECT_FALSE(CenterCmd::CanCenter(Top())) << "only locked objects";
    // Init accepts the locked selection and the command runs, but it leaves no undo entry, unlike
    // the zero offset of a centred symbol.
    EXPECT_TRUE(Post(CenterCmd::kCenterHorizontal));
    EXPECT_EQ(VRect(100, 100, 150, 150), Rect(a));
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
}

} // namespace
