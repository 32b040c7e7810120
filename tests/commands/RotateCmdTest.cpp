// Turning and mirroring the selection about each object's centre.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/RotateCmd.h"

namespace {

// The fixture reads results straight from the object records of the top drawing, so the tests see
// what a command stored and not what it reported.
class RotateCmdTest : public EditCommandsTest {
protected:
    // Returns true once a command has been made and run. It does not tell whether the command
    // changed anything, so callers check the records afterwards. The probe is a temporary used to
    // match the id and build the real command, which is handed over to the window and not deleted
    // here.
    bool Post(int32_t commandId)
    {
        RotateCmd probe;
        if (!probe.MatchesCommandId(window.get(), commandId, 0))
            return false;
        VCommand* command = probe.CreateForCommand(window.get(), commandId, 0);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    VRect Rect(OVObjectId id) { return Top()->GetObject(id)->bounds; }
    // The low three bits of the flags hold the orientation: 1 after a quarter turn, 4 after a
    // horizontal flip, 6 after a vertical one.
    uint32_t Turn(OVObjectId id) { return Top()->GetObject(id)->flags & 7u; }
};

TEST_F(RotateCmdTest, AQuarterTurnOnTheBottomEdgeIsMovedUpAndUndoneExactly)
{
    const VPoint size = Top()->GetSize();
    // VRect takes top, left, bottom, right, so this is 100 wide and 40 high. Turned about its
    // centre it would reach from size.v - 70 to size.v + 30, so it has to move up by 30 to stay on
    // the drawing.
    const VRect before(int16_t(size.v - 40), 100, size.v, 200);
    const OVObjectId a = fixture.Place(kKindRectangle, before);
    Top()->SelectObject(true, a);
    ASSERT_TRUE(Post(RotateCmd::kRotate));
    const VRect turned = Rect(a);
    EXPECT_EQ(40, turned.right - turned.left);
    EXPECT_EQ(100, turned.bottom - turned.top);
    EXPECT_EQ(size.v, turned.bottom) << "moved up to the drawing's edge";
    EXPECT_EQ(150, turned.left + (turned.right - turned.left) / 2) << "about the same centre across";
    EXPECT_EQ(1u, Turn(a));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(before, Rect(a));
    EXPECT_EQ(0u, Turn(a));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(turned, Rect(a));
    EXPECT_EQ(1u, Turn(a));
}

TEST_F(RotateCmdTest, OddSizesTurnFlipAndUndoWithoutCreeping)
{
    struct Case {
        int32_t command;
        uint32_t turn;
    } cases[] = {{RotateCmd::kRotate, 1}, {RotateCmd::kFlipHorizontal, 4}, {RotateCmd::kFlipVertical, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // With a height of 41 the centre falls between two units, so rounding on every turn could
        // shift the rectangle. The rounds below compare exact bounds to catch that.
        const VRect before(201, 101, 242, 201); // 100 x 41
        const OVObjectId a = fixture.Place(kKindRectangle, before);
        Top()->SelectAll(false);
        Top()->SelectObject(true, a);
        ASSERT_TRUE(Post(c.command));
        const VRect after = Rect(a);
        if (c.command != RotateCmd::kRotate) {
            EXPECT_EQ(before, after) << "a flip leaves the rectangle where it was";
        }
        EXPECT_EQ(c.turn, Turn(a));
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(Undo());
            EXPECT_EQ(before, Rect(a));
            EXPECT_EQ(0u, Turn(a));
            ASSERT_TRUE(Redo());
            EXPECT_EQ(after, Rect(a));
        }
        // Each case starts with an empty history.
        FlushHistory();
    }
}

TEST_F(RotateCmdTest, FlipTwiceIsTheIdentityAndLockedObjectsStay)
{
    const OVObjectId a = fixture.Place(kKindRectangle, VRect(10, 10, 51, 91));
    const OVObjectId locked = fixture.Place(kKindRectangle, VRect(100, 100, 140, 200));
    Top()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    Top()->SelectObject(true, a);
    Top()->SelectObject(true, locked);
    ASSERT_TRUE(Post(RotateCmd::kFlipHorizontal));
    ASSERT_TRUE(Post(RotateCmd::kFlipHorizontal));
    EXPECT_EQ(VRect(10, 10, 51, 91), Rect(a));
    EXPECT_EQ(0u, Turn(a));
    ASSERT_TRUE(Post(RotateCmd::kRotate));
    EXPECT_EQ(VRect(100, 100, 140, 200), Rect(locked));
    // The mask spans the turn bits and the lock bit, so this proves both that the lock is still
    // set and that no turn was recorded.
    EXPECT_EQ(OVObjectRecord::kLocked, Top()->GetObject(locked)->flags & 0xFu);
    RotateCmd command;
    EXPECT_FALSE(command.Init(Top(), 32116));
}

TEST_F(RotateCmdTest, AGroupTurnsItsMembersOnceAndAMemberIsNeverTurnedAlone)
{
    const VRect aBefore(100, 100, 140, 200), bBefore(160, 120, 180, 150);
    const OVObjectId a = fixture.Place(kKindRectangle, aBefore);
    const OVObjectId b = fixture.Place(kKindRectangle, bBefore);
    const OVObjectId group = Group({a, b});
    ASSERT_NE(0, group);
    ASSERT_TRUE(Top()->GetObject(a)->IsSelected()) << "the members are selected with their group";
    const VRect groupBefore = Rect(group);

    // Group and members are all selected here. Turning each selected object separately would turn
    // a member twice and leave 2 in its turn bits.
    ASSERT_TRUE(Post(RotateCmd::kRotate));
    EXPECT_EQ(1u, Turn(a)) << "turned once, through its group";
    EXPECT_EQ(1u, Turn(b));
    EXPECT_EQ(100, Rect(a).bottom - Rect(a).top);
    EXPECT_EQ(40, Rect(a).right - Rect(a).left);
    EXPECT_EQ(groupBefore.bottom - groupBefore.top, Rect(group).right - Rect(group).left);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(aBefore, Rect(a));
    EXPECT_EQ(bBefore, Rect(b));
    EXPECT_EQ(0u, Turn(a));
    EXPECT_EQ(groupBefore, Rect(group));

    // A member selected by itself stays as it is.
    Top()->SelectAll(false);
    // Set directly in the record, so the member is marked while its group stays unselected. A
    // command is still made and run, but it changes nothing.
    Top()->GetObject(a)->selected = 1;
    ASSERT_TRUE(Post(RotateCmd::kFlipVertical));
    EXPECT_EQ(aBefore, Rect(a));
    EXPECT_EQ(0u, Turn(a));
    EXPECT_EQ(groupBefore, Rect(group));
}

} // namespace
